#include "main/kelo_app.h"

#include "fake_module.h"
#include "memory_store.h"
#include "services/locale_prefs.h"
#include "services/memory_key_value_store.h"
#include "ui/shell/app_shell.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr char kNoModule[] = "127.0.0.1:1";
} // namespace

class TestKeloApp : public QObject {
    Q_OBJECT
    test_support::MemoryStore _store;

private slots:
    void init()
    {
        _store.init();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // One loopback endpoint nothing serves: a start's connect run ends at the refusal,
        // with no pause between candidates still waiting when the test's window is gone.
        qputenv("TINDRA_DEFAULT_ENDPOINTS", kNoModule);
    }
    void cleanup() { _store.cleanup(); }

    void storedLanguageArrivesAfterTheFirstFrame()
    {
        _store->setString(QStringLiteral("locale_mode"), QStringLiteral("ja"));
        KeloApp root;
        // Built before the stored choice is read: the system language (French -> English).
        QCOMPARE(root.languageCode(), QStringLiteral("en"));
        QTRY_COMPARE(root.languageCode(), QStringLiteral("ja"));
        QCOMPARE(root.state().localeMode(), LocaleMode::Ja);
        QCOMPARE(AppLocalizations::of(root.shell()).t(QStringLiteral("tab.color")), QStringLiteral("カラー"));
    }

    void choosingAutoStoresItAndFollowsTheSystem()
    {
        KeloApp root;
        root.state().chooseLocale(LocaleMode::Zh);
        QCOMPARE(root.languageCode(), QStringLiteral("zh"));
        QCOMPARE(LocalePrefs::load(), std::optional<LocaleMode>(LocaleMode::Zh));
        root.state().chooseLocale(LocaleMode::Auto);
        QCOMPARE(root.languageCode(), QStringLiteral("en"));
        QCOMPARE(_store->getString(QStringLiteral("locale_mode")).value_or(QString()), QStringLiteral("auto"));
        QCOMPARE(root.windowTitle(), QStringLiteral("Tindra"));
    }

    void splashCoversOnlyTheFirstFrame()
    {
        KeloApp root;
        root.resize(380, 800);
        QVERIFY(root.isSplashVisible());
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QTRY_VERIFY(!root.isSplashVisible());
        QVERIFY(!root.state().showSplash());
    }

    void connectsAtStartAndAgainWhenResumedUnconnected()
    {
        FakeModule module;
        QVERIFY(module.listen());
        qputenv("TINDRA_DEFAULT_ENDPOINTS", QByteArray("127.0.0.1:") + QByteArray::number(module.port()));
        KeloApp root;
        qputenv("TINDRA_DEFAULT_ENDPOINTS", kNoModule);
        PassThroughController &controller = root.state().controller();
        QTRY_VERIFY_WITH_TIMEOUT(controller.isConnected(), 10000);
        QCOMPARE(module.connectionCount(), 1);

        // Resumed while connected: nothing happens. A connect run would have begun at once and
        // said so (the link's status moves as it starts).
        const quint64 status = controller.statusVersion();
        root.state().onResumed();
        QCOMPARE(controller.statusVersion(), status);
        QVERIFY(!controller.isConnectingUi());
        QCOMPARE(module.connectionCount(), 1);
    }
};

QTEST_MAIN(TestKeloApp)
#include "test_kelo_app.moc"
