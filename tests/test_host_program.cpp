// The Tindra program as a user starts it: one window per user, --help and --version on a text
// console, and an orderly end on SIGTERM. Every case runs the real program (offscreen, a home
// of its own, a fake module on loopback) and waits for what it does.
#include "fake_module.h"
#include "services/protocol.h"
#include "tindra_process.h"

#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

constexpr int kTimeoutMs = 30000;

int frameCode(const QByteArray &frame) { return quint8(frame[2]); }

} // namespace

class TestHostProgram : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!QFileInfo(TindraProcess::programPath()).isExecutable())
            QSKIP("the Tindra program is not built next to the tests");
        _module = std::make_unique<FakeModule>();
        QVERIFY(_module->listen());
    }
    void cleanup() { _module.reset(); }

    // A second start hands its command line to the running window and ends with 0 at once; it
    // opens no second link. The window then does what the options ask: here, the page it shows
    // sends its state to the module.
    void secondStartHandsOverItsCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expectedCode");
        QTest::newRow("--page channels") << QStringList{QStringLiteral("--page"), QStringLiteral("channels")}
                                         << frameCode(Protocol::channelPwm(1, 0));
        QTest::newRow("--page=mode") << QStringList{QStringLiteral("--page=mode")}
                                     << frameCode(Protocol::rgbMode(1));
    }
    void secondStartHandsOverItsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, expectedCode);

        TindraProcess first(endpoints());
        QVERIFY(first.start());
        QTRY_COMPARE_WITH_TIMEOUT(_module->connectionCount(), 1, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!_module->frames().isEmpty(), kTimeoutMs); // the window is up and sending
        QVERIFY(_module->framesWithCode(expectedCode).isEmpty());

        TindraProcess second(endpoints(), first.home());
        QVERIFY(second.start(arguments));
        QTRY_VERIFY2_WITH_TIMEOUT(!second.isRunning(), "the second start keeps running", kTimeoutMs);
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.process().exitCode() == 0, qPrintable(second.standardError()));

        QTRY_VERIFY_WITH_TIMEOUT(!_module->framesWithCode(expectedCode).isEmpty(), kTimeoutMs);
        QVERIFY(first.isRunning());
        QCOMPARE(_module->connectionCount(), 1);
    }

    // A first instance that was killed leaves a lock and a socket file behind: the next start
    // still becomes the window, and a start after that hands over to it.
    void killedInstanceDoesNotBlockTheNext()
    {
        TindraProcess killed(endpoints());
        QVERIFY(killed.start());
        QTRY_COMPARE_WITH_TIMEOUT(_module->connectionCount(), 1, kTimeoutMs);
        killed.process().kill();
        QVERIFY(killed.waitForFinished());

        TindraProcess next(endpoints(), killed.home());
        QVERIFY(next.start());
        QTRY_COMPARE_WITH_TIMEOUT(_module->connectionCount(), 2, kTimeoutMs);
        QVERIFY2(next.isRunning(), qPrintable(next.standardError()));

        TindraProcess later(endpoints(), killed.home());
        QVERIFY(later.start({QStringLiteral("--page"), QStringLiteral("channels")}));
        QTRY_VERIFY_WITH_TIMEOUT(!later.isRunning(), kTimeoutMs);
        QVERIFY2(later.process().exitCode() == 0, qPrintable(later.standardError()));
        QTRY_VERIFY_WITH_TIMEOUT(!_module->framesWithCode(frameCode(Protocol::channelPwm(1, 0))).isEmpty(), kTimeoutMs);
        QCOMPARE(_module->connectionCount(), 2);
    }

    // Another home is another user's preferences: its start is a window of its own.
    void otherHomeIsAnotherInstance()
    {
        // A module serves one link and drops the older one, so each window gets its own:
        // sharing one, the two would take it from each other again and again.
        FakeModule otherModule;
        QVERIFY(otherModule.listen());
        TindraProcess first(endpoints());
        TindraProcess other(QStringLiteral("127.0.0.1:%1").arg(otherModule.port()));
        QVERIFY(first.start());
        QVERIFY(other.start());
        QTRY_VERIFY_WITH_TIMEOUT(_module->connectionCount() >= 1 && otherModule.connectionCount() >= 1, kTimeoutMs);
        QVERIFY2(first.isRunning(), qPrintable(first.standardError()));
        QVERIFY2(other.isRunning(), qPrintable(other.standardError()));
    }

    // --help and --version answer without a display: a text console, an ssh session.
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--page");
        QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("Usage:");
        QTest::newRow("--help-all") << QStringLiteral("--help-all") << QStringLiteral("--universe");
        QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("Tindra ");
        QTest::newRow("-v") << QStringLiteral("-v") << QStringLiteral("Tindra ");
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        TindraProcess tindra(endpoints());
        tindra.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        tindra.setEnvironment(QStringLiteral("DISPLAY"), QString());
        tindra.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QString());
        QVERIFY(tindra.start({option}));
        QVERIFY(tindra.waitForFinished());
        QCOMPARE(tindra.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(tindra.process().exitCode() == 0, qPrintable(tindra.standardError()));
        QVERIFY2(tindra.standardOutput().contains(expected), qPrintable(tindra.standardOutput()));
        QCOMPARE(_module->connectionCount(), 0);
    }

    // SIGTERM (a logout, systemctl, kill) closes the program as Ctrl+Q does: the window's place
    // is stored, the link is closed, and the exit status is 0, also with the link monitor open.
    void terminateClosesLikeQuit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("window alone") << QStringList{};
        QTest::newRow("link monitor open") << QStringList{QStringLiteral("--monitor")};
    }
    void terminateClosesLikeQuit()
    {
        QFETCH(QStringList, arguments);
        TindraProcess tindra(endpoints());
        QVERIFY(tindra.start(arguments));
        QTRY_VERIFY_WITH_TIMEOUT(!_module->frames().isEmpty(), kTimeoutMs);
        QVERIFY(!QSettings(tindra.settingsFile(), QSettings::IniFormat).contains(QStringLiteral("window/geometry")));

        tindra.process().terminate();
        QTRY_VERIFY_WITH_TIMEOUT(!tindra.isRunning(), kTimeoutMs);
        QCOMPARE(tindra.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(tindra.process().exitCode() == 0, qPrintable(tindra.standardError()));
        QTRY_VERIFY_WITH_TIMEOUT(!_module->hasConnection(), kTimeoutMs);
        QSettings settings(tindra.settingsFile(), QSettings::IniFormat);
        QVERIFY2(settings.contains(QStringLiteral("window/geometry")), qPrintable(tindra.settingsFile()));
    }

private:
    QString endpoints() const { return QStringLiteral("127.0.0.1:%1").arg(_module->port()); }

    std::unique_ptr<FakeModule> _module;
};

QTEST_GUILESS_MAIN(TestHostProgram)
#include "test_host_program.moc"
