#include "live_input/live_input.h"

#include "controllers/pass_through_controller.h"
#include "dmx_packets.h"
#include "fake_module.h"
#include "live_input/live_input_settings.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "ola_daemon.h"
#include "own_network.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

using namespace live_input;
using namespace test_link;

namespace {

QString namespaceFailure; // why the namespace could not be entered, when it could not

constexpr int kUniverse = 1;
// olad's Art-Net input port 0, patched to universe 1, takes port address 1.
constexpr int kArtNetPortAddress = kUniverse;
// Connecting, registering and olad handing the frame on, on a busy machine.
constexpr int kOlaTimeoutMs = 30000;

LiveInputSettings olaSettings(quint16 port = 0)
{
    LiveInputSettings settings;
    settings.protocol = InputProtocol::Ola;
    settings.universe = kUniverse;
    settings.listenPort = port;
    return settings;
}

} // namespace

// OLA input: Tindra follows a universe of a running OLA daemon through libola. The daemon
// tests run in a copy of this program inside a network namespace of its own, with an olad
// whose only plugin is Art-Net on 127.0.0.1; a desk sends it Art-Net there.
class TestLiveInputOla : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

    // Runs the calling test function again in its own namespace; true when this is that copy.
    bool inOwnNamespace(const char *function, const char *doneMark)
    {
        if (qEnvironmentVariableIsSet(own_network::kVariable)) {
            if (!namespaceFailure.isEmpty()) {
                std::printf("NETNS-UNAVAILABLE: %s\n", qPrintable(namespaceFailure));
                std::fflush(stdout);
                return false;
            }
            return true;
        }
        QString output;
        const int exitCode = own_network::runChild(QLatin1String(function), &output, 4 * kOlaTimeoutMs);
        const auto unavailable = QRegularExpression(QStringLiteral("NETNS-UNAVAILABLE: (.*)")).match(output);
        if (unavailable.hasMatch()) {
            QTest::qSkip(qPrintable(QStringLiteral("no network namespace of our own here (%1)")
                                        .arg(unavailable.captured(1).trimmed())),
                         __FILE__, __LINE__);
            return false;
        }
        if (output.contains(QLatin1String("SKIP   :"))) {
            const auto why = QRegularExpression(QStringLiteral("SKIP   : [^\\n]*\\) (.*)")).match(output);
            QTest::qSkip(qPrintable(why.hasMatch() ? why.captured(1).trimmed() : output), __FILE__, __LINE__);
            return false;
        }
        [&] {
            QVERIFY2(exitCode == 0, qPrintable(output));
            QVERIFY2(output.contains(QLatin1String(doneMark)), qPrintable(output));
        }();
        return false;
    }

    // olad up, universe 1 patched to its Art-Net input, the input following the universe.
    bool setUp(OlaDaemon &daemon, LiveInput &input)
    {
        QString why;
        if (!OlaDaemon::installed(&why)) {
            QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
            return false;
        }
        [&] {
            QVERIFY2(daemon.start(&why), qPrintable(why));
            input.configure(olaSettings());
            QVERIFY(input.isListening());
            // The daemon confirmed the universe: nothing to complain about any more.
            QTRY_VERIFY2_WITH_TIMEOUT(input.bindError().isEmpty(), qPrintable(input.bindError()), kOlaTimeoutMs);
            QVERIFY2(daemon.patchArtNetInput(kUniverse, &why), qPrintable(why));
        }();
        return !QTest::currentTestFailed();
    }

    // A desk sends one frame to olad's Art-Net port; waits until the module has its colour.
    static void sendAndSee(FakeModule &module, const std::initializer_list<int> &dimmerRgb)
    {
        dmx_packets::Sender desk(OlaDaemon::kArtNetPort);
        QVERIFY(desk.send(dmx_packets::artDmx(dmx_packets::at(1, dimmerRgb), kArtNetPortAddress)));
        const std::vector<int> values(dimmerRgb);
        const QByteArray expected = Protocol::rawRgb(values[1], values[2], values[3]);
        QTRY_VERIFY2_WITH_TIMEOUT(commandFrames(module).contains(expected), qPrintable(hexList(commandFrames(module))),
                                  kOlaTimeoutMs);
    }

    // A module, olad and an input that follows its universe.
    struct Followed {
        FakeModule module;
        std::unique_ptr<PassThroughController> controller;
        OlaDaemon daemon;
        std::unique_ptr<LiveInput> input;
    };
    // Starts the rig and sees a first frame through it; false when skipped or failed.
    bool startFollowing(Followed &rig, const std::initializer_list<int> &dimmerRgb)
    {
        [&] {
            QVERIFY(rig.module.listen());
            rig.controller = linkedController(rig.module);
            QVERIFY(rig.controller);
            rig.input = std::make_unique<LiveInput>(*rig.controller);
        }();
        if (QTest::currentTestFailed() || !setUp(rig.daemon, *rig.input))
            return false;
        sendAndSee(rig.module, dimmerRgb);
        if (QTest::currentTestFailed())
            return false;
        [&] { QCOMPARE(rig.input->state(), LiveInput::State::Following); }();
        return !QTest::currentTestFailed();
    }

private slots:
    void init()
    {
        _store.init();
        if (!olaAvailable())
            QSKIP("OLA input is not built into this program (no libola at configure time)");
    }
    void cleanup() { _store.cleanup(); }

    // The daemon's port can be another than its usual one; nothing listens on this one.
    void triesTheChosenPort()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        LiveInput input(*controller);
        const quint16 port = closedPort();
        input.configure(olaSettings(port));
        QVERIFY(input.isListening());
        QVERIFY2(input.bindError().contains(QStringLiteral("not reachable on 127.0.0.1:%1").arg(port)),
                 qPrintable(input.bindError()));
    }

    // No daemon yet: the input still listens, says what it waits for, and tries again on
    // its clock, once a second, until the daemon answers; then it registers by itself.
    void waitsForDaemonOnItsClock()
    {
        if (!inOwnNamespace("waitsForDaemonOnItsClock", "ola waited"))
            return;
        QString why;
        if (!OlaDaemon::installed(&why))
            QSKIP(qPrintable(why));
        FakeModule module;
        QVERIFY(module.listen());
        ManualClock clock;
        auto controller = linkedController(module, clock);
        QVERIFY(controller);
        LiveInput input(*controller, clock);
        input.configure(olaSettings());
        QVERIFY(input.isListening());
        QCOMPARE(input.state(), LiveInput::State::Listening);
        const QString unreachable = input.bindError();
        QVERIFY2(unreachable.contains(QStringLiteral("not reachable on 127.0.0.1:%1").arg(OlaDaemon::kClientPort)),
                 qPrintable(unreachable));

        OlaDaemon daemon;
        QVERIFY2(daemon.start(&why), qPrintable(why));
        // The daemon is up, but the next try is due only a second after the last one.
        clock.advanceMs(999);
        QCOMPARE(input.bindError(), unreachable);
        clock.advanceMs(1);
        QVERIFY2(input.bindError().contains(QLatin1String("not confirmed universe 1")), qPrintable(input.bindError()));
        QTRY_VERIFY2_WITH_TIMEOUT(input.bindError().isEmpty(), qPrintable(input.bindError()), kOlaTimeoutMs);
        QCOMPARE(input.state(), LiveInput::State::Listening);

        input.configure(LiveInputSettings{});
        QVERIFY(!input.isListening());
        QVERIFY(input.bindError().isEmpty());
        std::printf("ola waited\n");
        std::fflush(stdout);
    }

    // Art-Net into olad, through libola into Tindra, out to the module.
    void universeFromDaemonDrivesFixture()
    {
        if (!inOwnNamespace("universeFromDaemonDrivesFixture", "ola followed"))
            return;
        Followed rig;
        if (!startFollowing(rig, {255, 40, 50, 60}))
            return;
        LiveInput &input = *rig.input;
        QVERIFY(input.leader());
        QCOMPARE(input.leader()->label, QStringLiteral("olad 127.0.0.1:%1").arg(OlaDaemon::kClientPort));
        // A desk holding a look repeats it: olad hands on every frame, not only changes, so a
        // steady universe is not taken for a lost one.
        const qint64 before = input.datagramsRead();
        dmx_packets::Sender desk(OlaDaemon::kArtNetPort);
        const QByteArray same = dmx_packets::artDmx(dmx_packets::at(1, {255, 40, 50, 60}), kArtNetPortAddress);
        for (int i = 0; i < 3; ++i)
            QVERIFY(desk.send(same));
        QTRY_VERIFY_WITH_TIMEOUT(input.datagramsRead() >= before + 3, kOlaTimeoutMs);
        QCOMPARE(input.state(), LiveInput::State::Following);
        std::printf("ola followed\n");
        std::fflush(stdout);
    }

    // olad stops: the source ends at once and the input says it waits; olad starts again:
    // the input registers again by itself and follows the universe.
    void reconnectsWhenDaemonRestarts()
    {
        if (!inOwnNamespace("reconnectsWhenDaemonRestarts", "ola reconnected"))
            return;
        Followed rig;
        if (!startFollowing(rig, {255, 10, 20, 30}))
            return;
        LiveInput &input = *rig.input;
        OlaDaemon &daemon = rig.daemon;

        daemon.stop();
        QTRY_COMPARE_WITH_TIMEOUT(input.state(), LiveInput::State::Lost, kOlaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(input.bindError().contains(QLatin1String("olad")), kOlaTimeoutMs);
        QVERIFY(input.isListening());

        QString why;
        QVERIFY2(daemon.start(&why), qPrintable(why));
        QTRY_VERIFY2_WITH_TIMEOUT(input.bindError().isEmpty(), qPrintable(input.bindError()), kOlaTimeoutMs);
        QVERIFY2(daemon.patchArtNetInput(kUniverse, &why), qPrintable(why));
        sendAndSee(rig.module, {255, 70, 80, 90});
        QCOMPARE(input.state(), LiveInput::State::Following);
        std::printf("ola reconnected\n");
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(own_network::kVariable)) {
        QString why;
        if (!own_network::enterKeepingUser(&why))
            namespaceFailure = why.isEmpty() ? QStringLiteral("unknown") : why;
    }
    QCoreApplication app(argc, argv);
    TestLiveInputOla test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_live_input_ola.moc"
