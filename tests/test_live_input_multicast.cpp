/*
 * Checks that lighting data sent to a multicast group reaches a fake module as a colour command,
 * and that the input notices when the stream ends. The program plays two roles, told apart by an
 * environment variable: without it, the test function starts a child copy and judges that copy's
 * output; with it, main enters a network namespace first and the test function does the real work.
 * The roles share only the exit code and the marker lines printed to stdout, so the printed texts
 * and the strings searched for must stay identical.
 */
#include "live_input/live_input.h"

#include "controllers/pass_through_controller.h"
#include "dmx_packets.h"
#include "fake_module.h"
#include "live_input/sacn_parser.h"
#include "memory_store.h"
#include "own_network.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTest>

using namespace live_input;
using namespace test_link;

namespace {

QString namespaceFailure; // why the namespace could not be entered, when it could not

} // namespace

// sACN multicast: the universe's group joined on one interface. Runs in a copy of this
// program inside a network namespace of its own, where loopback carries the group.
class TestLiveInputMulticast : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    void multicastUniverseDrivesFixture()
    {
        if (!qEnvironmentVariableIsSet(own_network::kVariable)) {
            QString output;
            const int exitCode = own_network::runChild(QStringLiteral("multicastUniverseDrivesFixture"), &output);
            // Looked for before the exit code is judged: a child without a namespace returns from
            // its test normally, so only this marker turns the result into a skip.
            const auto unavailable = QRegularExpression(QStringLiteral("NETNS-UNAVAILABLE: (.*)")).match(output);
            if (unavailable.hasMatch())
                QSKIP(qPrintable(QStringLiteral("no network namespace of our own here (%1)")
                                     .arg(unavailable.captured(1).trimmed())));
            QVERIFY2(exitCode == 0, qPrintable(output));
            // Exit code 0 alone doesn't show that the body ran to its end; the marker is printed
            // after the last check.
            QVERIFY2(output.contains(QStringLiteral("multicast followed")), qPrintable(output));
            return;
        }
        if (!namespaceFailure.isEmpty()) {
            std::printf("NETNS-UNAVAILABLE: %s\n", qPrintable(namespaceFailure));
            std::fflush(stdout);
            return;
        }

        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        LiveInput input(*controller);
        LiveInputSettings settings;
        settings.protocol = InputProtocol::Sacn;
        settings.universe = 258;
        settings.interfaceName = QStringLiteral("lo");
        settings.listenPort = dmx_packets::freeUdpPort();
        input.configure(settings);
        QVERIFY(input.isListening());

        // The group's last two bytes are the universe, high byte first: 258 = 1 * 256 + 2 gives
        // 1.2.
        const QHostAddress group(sacnMulticastGroup(258));
        QCOMPARE(group.toString(), QStringLiteral("239.255.1.2"));
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::AnyIPv4, 0));
        // Sends through the interface the input joined on; otherwise the routing table would
        // choose the way out.
        sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
        sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        dmx_packets::SacnOptions options;
        options.universe = 258;
        options.sequence = 1;
        // Slot 1 is the dimmer, at full 255, so the colour 40, 50, 60 arrives unscaled.
        const QByteArray packet = dmx_packets::sacn(dmx_packets::at(1, {255, 40, 50, 60}), options);
        QCOMPARE(sender.writeDatagram(packet, group, settings.listenPort), packet.size());
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(module).contains(Protocol::rawRgb(40, 50, 60)), kLinkTimeoutMs);
        QCOMPARE(input.state(), LiveInput::State::Following);

        // Every sender ends with stream-terminated packets: the source ends at once.
        options.sequence = 2;
        options.terminated = true;
        const QByteArray end = dmx_packets::sacn(dmx_packets::flat(4, 0), options);
        QCOMPARE(sender.writeDatagram(end, group, settings.listenPort), end.size());
        QTRY_COMPARE_WITH_TIMEOUT(input.state(), LiveInput::State::Lost, kLinkTimeoutMs);
        std::printf("multicast followed\n");
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    // Entered before any socket exists, because a socket stays in the namespace it was created in.
    // No test is running yet to report a failure, so the reason is kept for later.
    if (qEnvironmentVariableIsSet(own_network::kVariable)) {
        QString why;
        // Loopback is changed only once entering has succeeded. An empty reason becomes "unknown",
        // since an empty namespaceFailure means success.
        if (!own_network::enter(&why) || !own_network::setLoopbackMulticast(&why))
            namespaceFailure = why.isEmpty() ? QStringLiteral("unknown") : why;
    }
    QCoreApplication app(argc, argv);
    TestLiveInputMulticast test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_live_input_multicast.moc"
