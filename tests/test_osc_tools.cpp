// The command-line OSC tools as a real surface: oscsend drives the shell's controls, and
// oscdump receives the feedback of a change made in the window.
#include "osc_rig.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/shell/app_shell.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

// Runs the liblo tools as separate processes that exchange real UDP datagrams with an OSC server
// on loopback. One test follows a message from oscsend through the server and the channels page to
// the frame that the module receives. The other goes the opposite way, from page state through the
// server's feedback to the text oscdump prints. Each test builds its own rig, so no state passes
// between them.
class TestOscTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oscsendMovesAFader_data();
    void oscsendMovesAFader();
    void oscdumpReceivesFeedbackOfAChangeInTheWindow();
};

void TestOscTools::initTestCase()
{
    // A missing tool fails the run instead of skipping it, and a failure here keeps the tests from
    // running.
    if (QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty())
        QFAIL("oscsend and oscdump (liblo-tools) are needed: scripts/install-deps.sh installs them");
}

void TestOscTools::oscsendMovesAFader_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("level");
    QTest::newRow("int") << QStringList{QStringLiteral("/tindra/channel/4"), QStringLiteral("i"), QStringLiteral("77")} << 4 << 77;
    // A float is a fraction of full scale: 0.2 * 255 = 51, while the int row's 77 is taken as it
    // is.
    QTest::newRow("float") << QStringList{QStringLiteral("/tindra/channel/9"), QStringLiteral("f"), QStringLiteral("0.2")} << 9 << 51;
}

void TestOscTools::oscsendMovesAFader()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, channel);
    QFETCH(int, level);
    OscRig rig;
    QVERIFY(rig.start());
    QProcess oscsend;
    oscsend.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("127.0.0.1"), QString::number(rig.port())} + arguments);
    QVERIFY(oscsend.waitForFinished(10000));
    QCOMPARE(oscsend.exitCode(), 0);
    // oscsend's exit only shows that the datagram was sent, so this wait has to come before the
    // plain compares below.
    QTRY_COMPARE(rig.server->counters().applied, 1);
    QCOMPARE(rig.shell().currentIndex(), int(AppShell::kChannelsPage));
    // Channels count from 1 and the values from 0: channel 4 is at index 3.
    QCOMPARE(rig.shell().channelsPage()->state().values()[size_t(channel - 1)], level);
    QTRY_VERIFY(rig.harness->module.frames().contains(Protocol::channelPwm(channel, level)));
}

void TestOscTools::oscdumpReceivesFeedbackOfAChangeInTheWindow()
{
    OscRig rig;
    QVERIFY(rig.start());
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port; the probe's scope ends before oscdump starts,
        // which releases the port for it.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    QProcess oscdump;
    // -L buffers by line; otherwise output to a pipe could stay inside oscdump until it exits.
    oscdump.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(port)});
    QVERIFY(oscdump.waitForStarted());
    QByteArray output;
    const auto dumped = [&](const QByteArray &line) {
        // Reading drains the process's buffer, so the text is accumulated and a line that came
        // early or in pieces is still found.
        output += oscdump.readAllStandardOutput();
        return output.contains(line);
    };
    // Listening once a message of ours comes out.
    QUdpSocket sender;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Sent again on each turn, since a datagram that arrives before oscdump has bound its
            // port is lost.
            sender.writeDatagram(oscDatagram("/ready", {}), QHostAddress::LocalHost, port);
            return dumped("/ready");
        },
        10000));
    osc::OscSettings settings = rig.server->settings();
    settings.listenPort = rig.port();
    settings.feedbackHost = QStringLiteral("127.0.0.1");
    settings.feedbackPort = port;
    rig.server->configure(settings);
    // No control has been touched yet: setting the feedback target alone brings out the current
    // values.
    QTRY_VERIFY2(dumped("/tindra/brightness i 100"), output.constData());
    QVERIFY2(dumped("/tindra/link s \"connected\""), output.constData());
    // A change made in the window.
    rig.shell().colorPage()->state().onBrightnessChanged(42);
    QTRY_VERIFY2(dumped("/tindra/brightness i 42"), output.constData());
    oscdump.kill();
    oscdump.waitForFinished();
}

QTEST_MAIN(TestOscTools)
#include "test_osc_tools.moc"
