#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/shell/address_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/color_grid.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_chip.h"
#include "ui/shell/status_strip.h"
#include "ui/theme/theme.h"
#include "ui/shell/top_bar_button.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/square_control.h"
#include "ui/widgets/swatch_tile.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

using namespace test_link;

namespace {

constexpr int kUiTimeoutMs = 5000;

// The colour frames (0x05 with the RGB selector) the module received.
QList<QByteArray> rgbFrames(const FakeModule &module)
{
    QList<QByteArray> frames;
    for (const QByteArray &frame : module.framesWithCode(0x05))
        if (quint8(frame[3]) == 0x03)
            frames << frame;
    return frames;
}

// Every control a keyboard user can reach under `root` whose accessible interface has no
// name, as "Class (objectName)" lines.
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeLast();
        if (!node)
            continue;
        auto *widget = qobject_cast<QWidget *>(node->object());
        const bool reachable = widget && widget->isVisible() && widget->isEnabled()
                               && (widget->focusPolicy() & Qt::TabFocus);
        if (reachable && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(widget->metaObject()->className(), widget->objectName());
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return unnamed;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;
    std::unique_ptr<QTemporaryDir> _home;

    struct Harness {
        FakeModule module;
        std::unique_ptr<PassThroughController> controller;
        std::unique_ptr<QWidget> root;
        AppShell *shell = nullptr;
    };

    std::unique_ptr<Harness> makeHarness(const QString &language = QStringLiteral("en"))
    {
        auto h = std::make_unique<Harness>();
        h->module.answerQueries = false;
        if (!h->module.listen())
            return nullptr;
        h->controller = linkedController(h->module);
        if (!h->controller)
            return nullptr;
        h->root = std::make_unique<QWidget>();
        AppLocalizations::setScope(h->root.get(), language);
        h->shell = new AppShell(*h->controller, LocaleMode::Auto, [](LocaleMode) {}, h->root.get());
        h->root->resize(380, 800);
        h->shell->setGeometry(h->root->rect());
        h->root->show();
        h->root->activateWindow();
        if (!QTest::qWaitForWindowExposed(h->root.get()) || !QTest::qWaitForWindowActive(h->root.get()))
            return nullptr;
        return h;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
    }
    void init()
    {
        // The preference file too starts empty in every test.
        _home = std::make_unique<QTemporaryDir>();
        QVERIFY(_home->isValid());
        qputenv("HOME", _home->path().toLocal8Bit());
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
    }
    void cleanup() { KeyValueStore::registerStore(nullptr); }

    // No control a keyboard user can reach is nameless to a screen reader: on every page,
    // in the settings sheet and in the link monitor, in two languages.
    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ja") << "ja";
    }
    void everyControlHasAName()
    {
        QFETCH(QString, language);
        auto h = makeHarness(language);
        QVERIFY(h);
        // Every colour tab, then every other page.
        for (int tab = 0; tab < color_tabs::ColorTabsState::kTabCount; ++tab) {
            h->shell->colorPage()->state().selectTab(tab);
            auto *shown = h->shell->colorPage()->findChild<QWidget *>(QStringLiteral("colorTabScroll%1").arg(tab));
            QVERIFY(shown);
            QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), kUiTimeoutMs);
            const QStringList unnamed = unnamedControls(h->root.get());
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("colour tab %1: ").arg(tab) + unnamed.join(", ")));
        }
        for (int page = 1; page < AppShell::kPageCount; ++page) {
            h->shell->selectPage(page);
            QCoreApplication::processEvents();
            const QStringList unnamed = unnamedControls(h->root.get());
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + unnamed.join(", ")));
        }
        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QVERIFY2(unnamedControls(h->root.get()).isEmpty(), qPrintable(unnamedControls(h->root.get()).join(", ")));
        h->shell->settingsSheet()->close();
        h->shell->openLinkMonitor();
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->linkMonitor() && h->shell->linkMonitor()->isVisible(), kUiTimeoutMs);
        // The monitor is a window of its own.
        QWidget *monitor = h->shell->linkMonitor();
        QVERIFY2(unnamedControls(monitor).isEmpty(), qPrintable(unnamedControls(monitor).join(", ")));
    }

    // Tab walks the top bar, the page and the navigation and comes round again; the ring
    // follows it and a click hides it.
    void tabReachesTheShellAndTheRingFollows()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QSet<QWidget *> reached;
        QWidget *first = nullptr;
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : h->root.get(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (focused == first)
                break;
            if (!first)
                first = focused;
            reached.insert(focused);
            QCOMPARE(h->shell->focusRing()->target(), focused);
            // The ring is on screen: its top edge, a pixel in from the corner, in the accent colour.
            const QRect ring = h->shell->focusRing()->geometry();
            const QImage shot = h->shell->grab().toImage();
            const QPoint onRing(ring.center().x(), ring.top() + 1);
            QVERIFY2(qAbs(qBlue(shot.pixel(onRing)) - qBlue(theme::kAccent)) < 40
                         && qAbs(qRed(shot.pixel(onRing)) - qRed(theme::kAccent)) < 40,
                     qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(focused->metaObject()->className()).arg(onRing.x()).arg(onRing.y()).arg(shot.pixel(onRing), 8, 16)));
            QVERIFY(h->shell->focusRing()->geometry().contains(
                QRect(focused->mapTo(h->shell, QPoint(0, 0)), focused->size()).intersected(h->shell->rect())));
        }
        QVERIFY(reached.contains(h->shell->powerButton()));
        QVERIFY(reached.contains(h->shell->settingsButton()));
        QVERIFY(reached.contains(h->shell->navigation()));
        const bool pageControl = std::any_of(reached.begin(), reached.end(), [&](QWidget *w) {
            return h->shell->colorPage()->isAncestorOf(w);
        });
        QVERIFY(pageControl);

        QTest::mouseClick(h->shell->navigation(), Qt::LeftButton, {}, h->shell->navigation()->rect().center());
        QVERIFY(!h->shell->focusRing()->target());
    }

    void keysSwitchPages()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kCustomPage));
        QTest::keyClick(h->root.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kColorPage));

        h->shell->navigation()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h->shell->navigation(), Qt::Key_Right);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kModePage));
        QTest::keyClick(h->shell->navigation(), Qt::Key_End);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kChannelsPage));

        // Space on the gear opens the sheet; Escape closes it.
        h->shell->settingsButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h->shell->settingsButton(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QPointer<SettingsSheet> sheet = h->shell->settingsSheet();
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, kUiTimeoutMs);
    }

    // An arrow on the focused colour picker moves its marker and puts the colour on the
    // wire like a tap there.
    void arrowsOnThePickerSendItsColour()
    {
        auto h = makeHarness();
        QVERIFY(h);
        SquareControl *picker = nullptr;
        for (auto *control : h->shell->colorPage()->findChildren<SquareControl *>())
            if (control->isVisible() && !control->inherits("color_tabs::Dial"))
                picker = control;
        QVERIFY(picker);
        picker->setFocus(Qt::TabFocusReason);
        h->module.clear();
        QTest::keyClick(picker, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(!rgbFrames(h->module).isEmpty(), kLinkTimeoutMs);
        const int sent = int(rgbFrames(h->module).size());
        QTest::keyClick(picker, Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(rgbFrames(h->module).size() > sent, kLinkTimeoutMs);
        QVERIFY(rgbFrames(h->module).last() != rgbFrames(h->module).first());
    }

    // Small things: the address field opens selected, so typing replaces it; the language
    // list opens inside the window even when the window sits low on the screen.
    void addressSelectedAndLanguageListInside()
    {
        auto h = makeHarness();
        QVERIFY(h);
        h->module.answerQueries = true;  // the chip shows the fixture's address
        QTRY_VERIFY_WITH_TIMEOUT(h->controller->address().has_value(), kLinkTimeoutMs);
        QTest::mouseClick(h->shell->statusStrip()->addressChip(), Qt::LeftButton);
        QPointer<AddressDialog> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = h->shell->window()->findChild<AddressDialog *>()) && dialog->isVisible(), kUiTimeoutMs);
        QVERIFY(!dialog->field()->text().isEmpty());
        QCOMPARE(dialog->field()->selectedText(), dialog->field()->text());
        dialog->reject();

        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QComboBox *languages = h->shell->settingsSheet()->languageSelector();
        const QRect screen = h->root->screen()->availableGeometry();
        h->root->move(screen.left(), screen.bottom() - h->root->frameGeometry().height() + 1);
        QCoreApplication::processEvents();
        languages->showPopup();
        QWidget *list = languages->view()->window();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kUiTimeoutMs);
        const QRect inside(h->root->mapToGlobal(QPoint(0, 0)), h->root->size());
        QVERIFY2(inside.contains(list->geometry()),
                 qPrintable(QStringLiteral("list %1,%2 %3x%4").arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())));
        languages->hidePopup();
    }

    // On the Custom page the grid, the add-colour dialog and its buttons all work from the
    // keyboard: Down twice to the first empty cell, Enter, a quick colour, OK.
    void aColourAddedFromTheKeyboard()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_3, Qt::ControlModifier);
        // Switching to the page sends its program (eight colours); let that finish first.
        QTRY_VERIFY_WITH_TIMEOUT(h->module.framesWithCode(0x06).size() >= 8, kLinkTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!h->module.framesWithCode(0x02).isEmpty(), kLinkTimeoutMs);
        auto *grid = h->shell->customPage()->findChild<custom_page::ColorGrid *>();
        QVERIFY(grid);
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->keyCursor(), 8);
        QVERIFY(!grid->presets()[8]);
        h->module.clear();
        QTest::keyClick(grid, Qt::Key_Return);
        DialogFrame *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = h->root->findChild<DialogFrame *>(QStringLiteral("addColorDialog"))), kUiTimeoutMs);
        QVERIFY2(unnamedControls(dialog).isEmpty(), qPrintable(unnamedControls(dialog).join(", ")));
        SwatchTile *yellow = dialog->findChild<QuickColorRow *>(QStringLiteral("addColorQuick"))->swatch(4);
        yellow->setFocus(Qt::TabFocusReason);
        QTest::keyClick(yellow, Qt::Key_Space);
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("addColorOk"));
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(grid->presets()[8].value_or(0), QRgb(0xFFFFFF00), kUiTimeoutMs);
        // The program goes out: nine custom-colour frames, the new yellow last.
        QTRY_COMPARE_WITH_TIMEOUT(h->module.framesWithCode(0x06).size(), 9, kLinkTimeoutMs);
        QCOMPARE(h->module.framesWithCode(0x06).last(), Protocol::custom(0, 255, 255, 0, 9));

        // Delete removes the colour under the cursor, as a long press does.
        QTest::keyClick(grid, Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->presets()[8], kUiTimeoutMs);
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
