#include "live_input/datagram_receiver.h"
#include "live_input/live_input.h"

#include "controllers/pass_through_controller.h"
#include "dmx_packets.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "model/mode_effect.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QTest>

using namespace live_input;
using namespace test_link;

namespace {

constexpr int kWaitMs = 10000;

// A linked controller and a live input listening on a free loopback port.
struct Rig {
    FakeModule module;
    std::unique_ptr<PassThroughController> controller;
    std::unique_ptr<LiveInput> input;
    std::unique_ptr<dmx_packets::Sender> sender;
    std::uint8_t sequence = 0;

    bool start(InputProtocol protocol, Personality personality, int address, int universe = 1,
               Clock *clock = nullptr)
    {
        if (!module.listen())
            return false;
        controller = linkedController(module);
        if (!controller)
            return false;
        input = clock ? std::make_unique<LiveInput>(*controller, *clock) : std::make_unique<LiveInput>(*controller);
        LiveInputSettings settings;
        settings.protocol = protocol;
        settings.universe = universe;
        settings.startAddress = address;
        settings.personality = personality;
        settings.listenAddress = QHostAddress::LocalHost;
        settings.listenPort = dmx_packets::freeUdpPort();
        input->configure(settings);
        sender = std::make_unique<dmx_packets::Sender>(settings.listenPort);
        return input->isListening();
    }
    bool sendSacn(const QByteArray &levels, dmx_packets::SacnOptions options = {})
    {
        options.sequence = ++sequence;
        return sender->send(dmx_packets::sacn(levels, options));
    }
};

QByteArray rgb(int r, int g, int b) { return Protocol::rawRgb(r, g, b); }

} // namespace

class TestLiveInputUdp : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // The first packet after quiet: its frames leave before the banner hears of the new
    // state or the monitor of the packet, on the same turn of the loop.
    void firstFramesLeaveBeforeAnyoneHears()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1));
        drainToMarker(rig.module, *rig.controller);
        QSignalSpy written(rig.controller.get(), &PassThroughController::frameWritten);
        QList<qsizetype> writtenWhenHeard;
        const auto heard = [&] { writtenWhenHeard << written.size(); };
        connect(rig.input.get(), &LiveInput::stateChanged, this, heard);
        connect(rig.input.get(), &LiveInput::packetTaken, this, heard);
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 10, 20, 30})));
        QTRY_COMPARE_WITH_TIMEOUT(rig.input->state(), LiveInput::State::Following, kWaitMs);
        QCOMPARE(writtenWhenHeard.size(), 2);
        for (const qsizetype count : std::as_const(writtenWhenHeard))
            QVERIFY2(count >= 1, "a listener ran before the first frame was written");
    }

    // Datagrams waiting in the kernel are read many to one turn of the event loop (up to
    // the receiver's batch), and each keeps its own sender when two desks interleave.
    void oneTurnReadsAWholeBurstFromTwoSenders()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1));
        QUdpSocket second;
        QVERIFY(second.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        const quint16 port = rig.input->boundPort();
        constexpr int kPairs = 100;
        static_assert(2 * kPairs <= DatagramReceiver::kBatch);
        dmx_packets::SacnOptions first;
        first.cid = QByteArray(16, '\x01');
        dmx_packets::SacnOptions other;
        other.cid = QByteArray(16, '\x02');
        other.priority = 50;
        for (int i = 1; i <= kPairs; ++i) {
            first.sequence = other.sequence = std::uint8_t(i);
            QVERIFY(rig.sender->send(dmx_packets::sacn(dmx_packets::at(1, {255, i, 0, 0}), first)));
            const QByteArray datagram = dmx_packets::sacn(dmx_packets::at(1, {255, 0, i, 0}), other);
            QCOMPARE(second.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
        }
        QElapsedTimer waited;
        waited.start();
        // One turn at a time, each waiting for something to happen.
        while (rig.input->datagramsRead() == 0 && waited.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCOMPARE(rig.input->datagramsRead(), qint64(2 * kPairs));
        const QList<SourceMerger::SourceInfo> sources = rig.input->merger().sources();
        QCOMPARE(sources.size(), 2);
        for (const SourceMerger::SourceInfo &source : sources)
            QCOMPARE(source.label, source.id == first.cid ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2"));
        QCOMPARE(rig.input->merger().levels()[1], std::uint8_t(kPairs));
    }

    // One universe drives the fixture in each personality; the module gets exactly the
    // frames a page would have sent.
    void personalityDrivesFixture_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("personality");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("levels");
        QTest::addColumn<QList<QByteArray>>("expected");
        const auto sacn = int(InputProtocol::Sacn);
        const auto artNet = int(InputProtocol::ArtNet);
        QTest::newRow("sACN colour at 1") << sacn << int(Personality::Colour) << 1
                                          << dmx_packets::at(1, {255, 10, 20, 30})
                                          << QList<QByteArray>{Protocol::brightness(100), rgb(10, 20, 30)};
        QTest::newRow("sACN colour at 509, dimmer half") << sacn << int(Personality::Colour) << 509
                                                         << dmx_packets::at(509, {128, 1, 2, 3})
                                                         << QList<QByteArray>{Protocol::brightness(50), rgb(1, 2, 3)};
        QList<QByteArray> channels;
        for (int channel = 1; channel <= 20; ++channel)
            channels << Protocol::channelPwm(channel, channel == 1 ? 7 : channel == 20 ? 255 : 0);
        QList<QByteArray> channelsAt100{Protocol::channelPwm(1, 7)};
        for (int channel = 2; channel <= 20; ++channel)
            channelsAt100 << Protocol::channelPwm(channel, 0);
        QTest::newRow("sACN channels at 100") << sacn << int(Personality::Channels) << 100
                                              << dmx_packets::at(100, {7}) << channelsAt100;
        QTest::newRow("Art-Net channels at 1") << artNet << int(Personality::Channels) << 1
                                               << [] {
                                                      QByteArray levels = dmx_packets::at(1, {7}, 20);
                                                      levels[19] = char(255);
                                                      return levels;
                                                  }()
                                               << channels;
        const model::ModeEffect &last = model::catalogue().back();
        QTest::newRow("sACN effect at 10, last entry")
            << sacn << int(Personality::Effect) << 10 << dmx_packets::at(10, {255, 255, 0})
            << QList<QByteArray>{Protocol::rgbMode(last.code), Protocol::speed(100), Protocol::brightness(0)};
        const model::ModeEffect &first = model::catalogue().front();
        QTest::newRow("Art-Net effect at 1, first entry")
            << artNet << int(Personality::Effect) << 1 << dmx_packets::at(1, {0, 0, 255}, 4)
            << QList<QByteArray>{Protocol::rgbMode(first.code), Protocol::speed(1), Protocol::brightness(100)};
    }
    void personalityDrivesFixture()
    {
        QFETCH(int, protocol);
        QFETCH(int, personality);
        QFETCH(int, address);
        QFETCH(QByteArray, levels);
        QFETCH(QList<QByteArray>, expected);
        Rig rig;
        QVERIFY(rig.start(InputProtocol(protocol), Personality(personality), address));
        drainToMarker(rig.module, *rig.controller);
        if (InputProtocol(protocol) == InputProtocol::Sacn)
            QVERIFY(rig.sendSacn(levels));
        else
            QVERIFY(rig.sender->send(dmx_packets::artDmx(levels, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(commandFrames(rig.module).size(), expected.size(), kWaitMs);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        // The same levels again change nothing at the module.
        if (InputProtocol(protocol) == InputProtocol::Sacn)
            QVERIFY(rig.sendSacn(levels));
        else
            QVERIFY(rig.sender->send(dmx_packets::artDmx(levels, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.input->datagramsRead() >= 2, kWaitMs);
        QCOMPARE(hexList(drainToMarker(rig.module, *rig.controller)), hexList(expected));
    }

    // Only what changed is sent; the dimmer goes alone when the colour stays.
    void onlyChangesAreSent()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 10, 20, 30})));
        QTRY_COMPARE_WITH_TIMEOUT(commandFrames(rig.module).size(), 2, kWaitMs);
        drainToMarker(rig.module, *rig.controller);
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {0, 10, 20, 30, 99})));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {0, 10, 20, 31})));
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(rgb(10, 20, 31)), kWaitMs);
        QCOMPARE(hexList(drainToMarker(rig.module, *rig.controller)),
                 hexList({Protocol::brightness(0), rgb(10, 20, 31)}));
    }

    // A burst faster than the pacing: the newest colour is the last one written, and no
    // older colour follows a newer one.
    void newestValueWins()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1));
        constexpr int kSteps = 200;
        // Ten packets a millisecond or so: far faster than any pacing, and slow enough for
        // the socket's buffer to hold them.
        for (int step = 1; step <= kSteps; ++step) {
            QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, step, 0, 0})));
            if (step % 10 == 0)
                QCoreApplication::processEvents(); // the receiver reads what has arrived
        }
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(rgb(kSteps, 0, 0)), kWaitMs);
        const QList<QByteArray> frames = drainToMarker(rig.module, *rig.controller);
        int lastRed = 0;
        for (const QByteArray &frame : frames) {
            if (!frame.startsWith(Protocol::rawRgb(0, 0, 0).left(4)))
                continue;
            const int red = quint8(frame[4]);
            QVERIFY2(red > lastRed, qPrintable(hexList(frames)));
            lastRed = red;
        }
        QCOMPARE(lastRed, kSteps);
    }

    // Stream terminated ends the source at once: the banner's state turns to lost, the
    // fixture keeps its look, and a later packet is followed again.
    void terminatedEndsSourceAtOnce()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 1, 2, 3})));
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(rgb(1, 2, 3)), kWaitMs);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        QVERIFY(rig.sendSacn(dmx_packets::flat(4, 0), {.terminated = true}));
        QTRY_COMPARE_WITH_TIMEOUT(rig.input->state(), LiveInput::State::Lost, kWaitMs);
        QVERIFY(!rig.input->merger().hasSources());
        QCOMPARE(hexList(drainToMarker(rig.module, *rig.controller)),
                 hexList({Protocol::brightness(100), rgb(1, 2, 3)}));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 1, 2, 4})));
        QTRY_COMPARE_WITH_TIMEOUT(rig.input->state(), LiveInput::State::Following, kWaitMs);
    }

    // Other universes and preview data are not followed.
    void otherUniverseAndPreviewIgnored()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Colour, 1, 7));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 9, 9, 9}), {.universe = 8}));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 9, 9, 9}), {.universe = 7, .preview = true}));
        QVERIFY(rig.sendSacn(dmx_packets::at(1, {255, 8, 8, 8}), {.universe = 7}));
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(rgb(8, 8, 8)), kWaitMs);
        QVERIFY(!commandFrames(rig.module).contains(rgb(9, 9, 9)));
    }

    // Art-Net: the user's universe 3 is port address 2; a poll is answered with a reply
    // naming this node, its address and that universe.
    void artNetPortAddressAndPoll()
    {
        Rig rig;
        QVERIFY(rig.start(InputProtocol::ArtNet, Personality::Colour, 1, 3));
        QVERIFY(rig.sender->send(dmx_packets::artDmx(dmx_packets::at(1, {255, 5, 5, 5}), 3)));
        QVERIFY(rig.sender->send(dmx_packets::artDmx(dmx_packets::at(1, {255, 6, 6, 6}), 2)));
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(rgb(6, 6, 6)), kWaitMs);
        QVERIFY(!commandFrames(rig.module).contains(rgb(5, 5, 5)));

        QVERIFY(rig.sender->send(dmx_packets::artPoll()));
        QUdpSocket &socket = rig.sender->socket();
        // Before the reply, the receiver's own poll asking the new sender for its name.
        int pollsFromReceiver = 0;
        QByteArray reply;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     while (socket.hasPendingDatagrams()) {
                                         QByteArray datagram(1024, '\0');
                                         datagram.resize(socket.readDatagram(datagram.data(), datagram.size()));
                                         if (datagram == dmx_packets::artPoll())
                                             ++pollsFromReceiver;
                                         else
                                             reply = datagram;
                                     }
                                     return !reply.isEmpty();
                                 }()),
                                 kWaitMs);
        QCOMPARE(pollsFromReceiver, 1);
        QCOMPARE(reply.size(), 239);
        QCOMPARE(quint8(reply[9]), quint8(0x21));
        QCOMPARE(reply.mid(10, 4), QByteArray("\x7f\x00\x00\x01", 4));
        QCOMPARE(int(reply[190]), 2);
    }

    // Polls are answered in a burst of a few, then a few a second on the clock, however fast
    // they come: a poll's sender can be made up and each reply is 17 times its size.
    void artPollRepliesAreRationed()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(InputProtocol::ArtNet, Personality::Colour, 1, 1, &clock));
        const auto pollAndCountReplies = [&](int polls) -> int {
            const qint64 readBefore = rig.input->datagramsRead();
            for (int i = 0; i < polls; ++i)
                if (!rig.sender->send(dmx_packets::artPoll()))
                    return -1;
            // A reply is written while its poll is read: once every poll is read, every
            // reply there will be is waiting at the sender.
            if (!QTest::qWaitFor([&] { return rig.input->datagramsRead() == readBefore + polls; }, kWaitMs))
                return -1;
            int replies = 0;
            for (const QByteArray &reply : rig.sender->takeReceived())
                replies += reply.size() == 239 && quint8(reply[9]) == 0x21 ? 1 : 0;
            return replies;
        };
        QCOMPARE(pollAndCountReplies(40), 4);
        QCOMPARE(pollAndCountReplies(5), 0);
        clock.advanceMs(249);
        QCOMPARE(pollAndCountReplies(5), 0);
        clock.advanceMs(1);
        QCOMPARE(pollAndCountReplies(5), 1);
        // A second earns four, never more than the burst however long the quiet was.
        clock.advanceMs(1000);
        QCOMPARE(pollAndCountReplies(10), 4);
        clock.advanceMs(60'000);
        QCOMPARE(pollAndCountReplies(10), 4);
        // A controller polling every 2.5 s is always answered.
        for (int i = 0; i < 5; ++i) {
            clock.advanceMs(2500);
            QCOMPARE(pollAndCountReplies(1), 1);
        }
    }

    // Off binds nothing; turning it off again frees the port.
    void offBindsNothing()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        LiveInput input(*controller);
        QCOMPARE(input.state(), LiveInput::State::Off);
        QVERIFY(!input.isListening());
        LiveInputSettings settings;
        settings.protocol = InputProtocol::Sacn;
        settings.listenAddress = QHostAddress::LocalHost;
        settings.listenPort = dmx_packets::freeUdpPort();
        input.configure(settings);
        QVERIFY(input.isListening());
        settings.protocol = InputProtocol::Off;
        input.configure(settings);
        QVERIFY(!input.isListening());
        QCOMPARE(input.state(), LiveInput::State::Off);
        QUdpSocket exclusive;
        QVERIFY(exclusive.bind(QHostAddress::LocalHost, settings.listenPort, QAbstractSocket::DontShareAddress));
    }

    // Loss after 2.5 s of silence, timed on the injected clock; pause hands control back
    // and resume sends what the input holds again.
    void lossPauseAndResume()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(InputProtocol::Sacn, Personality::Channels, 1, 1, &clock));
        rig.controller->setClock(clock);
        QSignalSpy returned(rig.input.get(), &LiveInput::controlReturned);
        DmxPacket packet;
        packet.sourceId = "desk";
        packet.sourceLabel = QStringLiteral("127.0.0.5");
        packet.universe = 1;
        packet.levels = dmx_packets::at(1, {1, 2}, 20);
        rig.input->takePacket(packet);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        clock.advanceMs(2499);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        rig.input->takePacket(packet);
        clock.advanceMs(2499);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        clock.advanceMs(1);
        QCOMPARE(rig.input->state(), LiveInput::State::Lost);

        rig.input->takePacket(packet);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        rig.input->pause();
        QCOMPARE(rig.input->state(), LiveInput::State::Paused);
        QCOMPARE(returned.count(), 1);
        clock.advanceMs(100);
        drainToMarker(rig.module, *rig.controller);
        packet.levels = dmx_packets::at(1, {9, 9}, 20);
        rig.input->takePacket(packet);
        clock.advanceMs(100);
        QCOMPARE(hexList(drainToMarker(rig.module, *rig.controller)), hexList({}));

        rig.input->resume();
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        clock.advanceMs(100);
        // The channels still at what the fixture shows are not written twice.
        QCOMPARE(hexList(drainToMarker(rig.module, *rig.controller)),
                 hexList({Protocol::channelPwm(1, 9), Protocol::channelPwm(2, 9)}));

        // A page touch in the lost state gives the pages the light; the next source is followed.
        clock.advanceMs(2500);
        QCOMPARE(rig.input->state(), LiveInput::State::Lost);
        rig.input->pageTouched();
        QCOMPARE(rig.input->state(), LiveInput::State::Listening);
        rig.input->takePacket(packet);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
    }
};

QTEST_GUILESS_MAIN(TestLiveInputUdp)
#include "test_live_input_udp.moc"
