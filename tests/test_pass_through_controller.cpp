#include "controllers/pass_through_controller.h"

#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "services/clients/single_attempt_socket.h"
#include "services/endpoint_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>

using namespace std::chrono_literals;

using namespace test_link;

namespace {


QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Advances `clock` 10 ms per turn of the event loop until `done` holds (socket outcomes
// are real events; the controller's timers run on the clock); false on the time-out.
bool advanceUntil(ManualClock &clock, const std::function<bool()> &done)
{
    return QTest::qWaitFor([&] {
        if (done())
            return true;
        clock.advanceMs(10);
        return done();
    }, kLinkTimeoutMs);
}

// The address queries written so far.
qsizetype addressQueries(const QSignalSpy &written)
{
    return std::count_if(written.begin(), written.end(),
                         [](const QList<QVariant> &args) { return args.at(1).toString() == "queryAddress"; });
}

} // namespace

class TestPassThroughController : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    void defaultEndpointsComeFromTheEnvironment()
    {
        // CTest sets loopback endpoints; nothing here may ever reach a real network.
        const auto endpoints = PassThroughController::defaultEndpoints();
        QCOMPARE(endpoints[0].key(), QStringLiteral("127.0.0.1:1"));
        QCOMPARE(endpoints[1].key(), QStringLiteral("127.0.0.1:2"));
        PassThroughController controller;
        QCOMPARE(controller.host(), kLoopback);
        QCOMPARE(controller.port(), 1);
        QVERIFY(!controller.isConnected());
        QVERIFY(!controller.isConnectingUi());
    }

    void candidateList_data()
    {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing stored") << QString() << QStringList{"127.0.0.1:1", "127.0.0.1:2"};
        QTest::newRow("stored equals current") << "127.0.0.1:1" << QStringList{"127.0.0.1:1", "127.0.0.1:2"};
        QTest::newRow("stored equals secondary") << "127.0.0.1:2" << QStringList{"127.0.0.1:2", "127.0.0.1:1"};
        QTest::newRow("stored elsewhere") << "127.0.0.5:5000"
                                          << QStringList{"127.0.0.5:5000", "127.0.0.1:1", "127.0.0.1:2"};
    }
    void candidateList()
    {
        QFETCH(QString, preferred);
        QFETCH(QStringList, expected);
        PassThroughController controller(Endpoint{kLoopback, 1}, Endpoint{kLoopback, 2});
        std::optional<Endpoint> stored;
        if (!preferred.isEmpty())
            stored = Endpoint{preferred.section(':', 0, 0), preferred.section(':', 1).toInt()};
        QStringList keys;
        for (const Endpoint &e : controller._link->_candidates(stored))
            keys << e.key();
        QCOMPARE(keys, expected);
    }

    void connectAdoptsAndRemembersTheEndpoint()
    {
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughController controller(Endpoint{kLoopback, closedPort()}, Endpoint{kLoopback, module.port()});
        QSignalSpy changed(&controller, &PassThroughController::changed);
        auto pending = controller.connect();
        QVERIFY(controller.isConnectingUi());
        // A second call while a run is in progress returns at once.
        QCOMPARE(QCoro::waitFor(controller.connect()), PassThroughController::ConnectResult::AlreadyConnecting);
        QCOMPARE(QCoro::waitFor(std::move(pending)), PassThroughController::ConnectResult::Connected);
        QVERIFY(controller.isConnected());
        QVERIFY(!controller.isConnectingUi());
        QCOMPARE(controller.port(), int(module.port()));
        QVERIFY(changed.size() >= 3);
        const auto stored = EndpointPrefs::load();
        QVERIFY(stored.has_value());
        QCOMPARE(stored->key(), (Endpoint{kLoopback, module.port()}.key()));
    }

    // The client's socket makes one attempt per connect: a refusal ends it with one error,
    // a module that listens is connected and gets the bytes.
    void singleAttemptSocketOutcomes()
    {
        SingleAttemptSocket refused;
        QSignalSpy errors(&refused, &QAbstractSocket::errorOccurred);
        refused.connectToHost(kLoopback, closedPort());
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kLinkTimeoutMs);
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);
        QCOMPARE(refused.state(), QAbstractSocket::UnconnectedState);

        FakeModule module;
        QVERIFY(module.listen());
        SingleAttemptSocket socket;
        QSignalSpy connected(&socket, &QTcpSocket::connected);
        socket.connectToHost(kLoopback, module.port());
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, kLinkTimeoutMs);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write(Protocol::speed(5));
        QTRY_COMPARE(module.frames(), QList<QByteArray>{Protocol::speed(5)});
        QCOMPARE(module.connectionCount(), 1);
        module.send(hex("7E0011191A"));
        QTRY_COMPARE(socket.bytesAvailable(), qint64(5));
        // All that took many turns of the event loop: the refused socket tried no second time.
        QCOMPARE(errors.size(), 1);
    }

    void rotationAfterCompleteFailure()
    {
        const quint16 first = closedPort();
        quint16 second = closedPort();
        while (second == first)
            second = closedPort();
        PassThroughController controller(Endpoint{kLoopback, first}, Endpoint{kLoopback, second});
        QCOMPARE(QCoro::waitFor(controller.connect()), PassThroughController::ConnectResult::Unreachable);
        QCOMPARE(controller._link->_endpointRotation, 1);
        QVERIFY(controller.isConnectingUi()); // retrying: amber, not red

        // Both come up; the watchdog's next run tries the second candidate first.
        FakeModule a, b;
        QVERIFY(a.listen(first));
        QVERIFY(b.listen(second));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isConnected(), kLinkTimeoutMs);
        QCOMPARE(controller.port(), int(second));
        QCOMPARE(controller._link->_endpointRotation, 0);
        QCOMPARE(a.connectionCount(), 0);
    }

    void reconnectsAfterTheModuleGoesAndComesBack()
    {
        FakeModule module;
        QVERIFY(module.listen());
        const quint16 port = module.port();
        ManualClock clock;
        auto controller = linkedController(module, clock);
        QVERIFY(controller);

        // The module closes the connection: no error event, noticed by the next poll tick.
        module.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller->_link->_client->connected(), kLinkTimeoutMs);
        QVERIFY(!controller->isConnectingUi());
        clock.advanceMs(1000);
        QVERIFY(controller->isConnectingUi());

        // The watchdog starts run after run over the refusing endpoints for 1.5 s of the
        // clock, and the state stays "retrying" throughout.
        QSet<qint64> runStarts;
        for (int turn = 1; turn <= 150; ++turn) {
            clock.advanceMs(10);
            QCoreApplication::processEvents();
            QVERIFY2(controller->isConnectingUi(), qPrintable(QStringLiteral("at %1 ms").arg(turn * 10)));
            runStarts.insert(controller->_link->_connectStartMs);
        }
        QVERIFY2(runStarts.size() >= 2, qPrintable(QString::number(runStarts.size())));
        QCOMPARE(controller->lastFailure(), PassThroughController::AttemptOutcome::Refused);

        QVERIFY(module.listen(port));
        QVERIFY(advanceUntil(clock, [&] { return controller->isConnected(); }));
        QVERIFY(!controller->isConnectingUi());
        QVERIFY(!controller->_link->_reconnectTimer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(module.hasConnection(), kLinkTimeoutMs);
    }

    void pollsAddressThenTemperatureAndBattery()
    {
        FakeModule module;
        module.address = 300;
        module.temperature = 31;
        module.battery = 77;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        QTRY_VERIFY_WITH_TIMEOUT(controller->battery().has_value(), kLinkTimeoutMs);
        QCOMPARE(controller->address().value_or(-1), 300);
        QCOMPARE(controller->temperature().value_or(-1), 31);
        QCOMPARE(controller->battery().value_or(-1), 77);
        const auto queries = module.framesWithCode(0x09);
        QVERIFY(queries.size() >= 2);
        QCOMPARE(queries[0], Protocol::queryAddress());
        QCOMPARE(queries[1], Protocol::queryTempBattery());
    }

    // The tick polls a link that has had no command for a second, or no poll for three
    // seconds; the poll's own queries are not activity, so an idle link is polled every
    // second. Every time in this is the controller's clock.
    void pollWaitsForASecondWithoutCommands()
    {
        FakeModule module;
        QVERIFY(module.listen());
        ManualClock clock;
        auto controller = linkedController(module, clock);
        QVERIFY(controller);
        QSignalSpy written(controller.get(), &PassThroughController::frameWritten);
        qsizetype polls = 0;
        // Advances to the next tick and checks whether it polled; a poll is let end (the
        // module answers at once, the clock stands meanwhile).
        const auto tick = [&](qint64 ms, bool polled) {
            clock.advanceMs(ms);
            if (addressQueries(written) != polls + (polled ? 1 : 0))
                return false;
            polls = addressQueries(written);
            return QTest::qWaitFor([&] { return !controller->_link->_polling; }, kLinkTimeoutMs);
        };

        QVERIFY2(tick(1000, true), "first tick: never polled");              // t = 1000
        clock.advanceMs(1);
        controller->cmdSpeed(50);                                             // t = 1001
        QVERIFY2(tick(999, false), "999 ms after a command");                 // t = 2000
        clock.advanceMs(1);
        controller->cmdSpeed(51);                                             // t = 2001
        QVERIFY2(tick(999, false), "999 ms after a command");                 // t = 3000
        QVERIFY2(tick(1000, true), "3 s after the last poll, busy or not");   // t = 4000
        controller->cmdSpeed(52);                                             // t = 4000
        QVERIFY2(tick(1000, true), "1000 ms after a command");                // t = 5000
        QVERIFY2(tick(1000, true), "idle: its own queries are no activity");  // t = 6000
        QVERIFY2(tick(1000, true), "idle: its own queries are no activity");  // t = 7000
        QCOMPARE(polls, 5);
        QCOMPARE(controller->address().value_or(-1), module.address);
    }

    void silentModuleEndsThePollByTimeOutAndPollingGoesOn()
    {
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        ManualClock clock;
        auto controller = linkedController(module, clock);
        QVERIFY(controller);
        QSignalSpy written(controller.get(), &PassThroughController::frameWritten);
        const auto names = [&] {
            QStringList out;
            for (const QList<QVariant> &args : std::as_const(written))
                out << args.at(1).toString();
            return out;
        };
        clock.advanceMs(1000);
        QCOMPARE(names(), QStringList{"queryAddress"});
        clock.advanceMs(299);
        QCOMPARE(names(), QStringList{"queryAddress"});
        clock.advanceMs(1); // the reply wait ends: the next query goes out
        QCOMPARE(names(), (QStringList{"queryAddress", "queryTempBattery"}));
        clock.advanceMs(300);
        QVERIFY(!controller->_link->_polling);
        clock.advanceMs(400); // the next tick polls again
        QCOMPARE(names(), (QStringList{"queryAddress", "queryTempBattery", "queryAddress"}));
        QVERIFY(!controller->temperature().has_value());
        QVERIFY(!controller->address().has_value());
        clock.advanceMs(600); // let the poll end before the clock goes
    }

    void replyWaitEndsOnlyOnItsCode()
    {
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        ManualClock clock; // stands: no tick polls meanwhile
        auto controller = linkedController(module, clock);
        QVERIFY(controller);

        const Completion<bool> wait = controller->_link->_waitForResponse(Protocol::kReplyAddress);
        module.send(hex("7E0011FF55FFFFFFEF")); // temperature/battery: no end of an address wait
        QTRY_COMPARE(controller->battery().value_or(-1), 85);
        QVERIFY(!wait.isCompleted());
        QSignalSpy chunks(controller.get(), &PassThroughController::chunkReceived);
        module.send(hex("7E001201")); // the first half of an address reply ends nothing yet
        QTRY_COMPARE(chunks.size(), 1);
        QVERIFY(!wait.isCompleted());
        QVERIFY(!controller->address().has_value());
        module.send(hex("2CFFFFFFEF"));
        QTRY_VERIFY(wait.isCompleted());
        QCOMPARE(wait.result(), std::optional<bool>(true));
        QCOMPARE(controller->address().value_or(-1), 300);

        const Completion<bool> timedOut = controller->_link->_waitForResponse(Protocol::kReplyTempBattery);
        module.send(hex("7D0011191AFFFFFFEF")); // wrong start byte: ignored
        QTRY_COMPARE(chunks.size(), 3);
        clock.advanceMs(299);
        QVERIFY(!timedOut.isCompleted());
        clock.advanceMs(1);
        QCOMPARE(timedOut.result(), std::optional<bool>(false));
        QVERIFY(!controller->temperature().has_value());
    }

    // A burst of received chunks notifies at once, then once 50 ms later for the rest.
    void receiveNotificationsAreThrottled()
    {
        ManualClock clock;
        PassThroughController controller(Endpoint{kLoopback, 1}, Endpoint{kLoopback, 2});
        controller.setClock(clock);
        QSignalSpy changed(&controller, &PassThroughController::changed);
        for (int i = 0; i < 30; ++i) {
            controller._link->_onData(hex("7E0011191A"));
            clock.advanceUs(1500); // 30 chunks within 45 ms
        }
        QCOMPARE(changed.size(), 1);
        // The trailing notice: 50 ms after the first chunk held back (at 1.5 ms).
        clock.advanceUs(6499);
        QCOMPARE(changed.size(), 1);
        clock.advanceUs(1);
        QCOMPARE(changed.size(), 2);
        clock.advanceMs(150);
        QCOMPARE(changed.size(), 2);
        controller._link->_onData(hex("7E0011191A")); // quiet for 50 ms: at once again
        QCOMPARE(changed.size(), 3);
        QCOMPARE(controller.temperature().value_or(-1), 25);
    }

    void gateAndLogWhileDown()
    {
        PassThroughController controller(Endpoint{kLoopback, 1}, Endpoint{kLoopback, 2});
        QSignalSpy changed(&controller, &PassThroughController::changed);
        controller.cmdPower(true);
        QCOMPARE(controller.logLines(),
                 QStringList{QStringLiteral("SKIP powerOn (not connected): 7e ff 04 01 ff ff ff ff ef")});
        QCOMPARE(changed.size(), 1);
        controller.cmdBrightness(40);
        QCOMPARE(controller.logLines().size(), 1);
        QCOMPARE(controller.brightness(), 40);
        QCOMPARE(controller.lastSendMs(), 0);
    }

    void gateLogsAndMarksColourCommandsWhileUp()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        QSignalSpy changed(controller.get(), &PassThroughController::changed);

        controller->cmdPower(false);
        controller->cmdEncodePoints(0x01, 0x2C);
        controller->cmdBrightness(101);
        controller->cmdSpeed(0);
        QCOMPARE(controller->logLines(),
                 (QStringList{QStringLiteral("SEND powerOff -> 7e ff 04 00 ff ff ff ff ef"),
                              QStringLiteral("SEND encodePoints -> 7e ff 0a 01 2c ff ff ff bf")}));
        QCOMPARE(controller->brightness(), 100);
        QCOMPARE(controller->speed(), 1);
        QCOMPARE(controller->lastColorCommandMs(), 0);
        QCOMPARE(changed.size(), 4);
        QTRY_COMPARE(module.frames().size(), 4);
        QCOMPARE(module.frames()[2], Protocol::brightness(100));
        QCOMPARE(module.frames()[3], Protocol::speed(1));

        // A colour command written without notify still notifies and marks the time;
        // a brightness frame written without notify does neither.
        changed.clear();
        controller->sendBrightnessFromProvider([] { return 30; });
        QCOMPARE(changed.size(), 0);
        QCOMPARE(controller->lastColorCommandMs(), 0);
        controller->sendCctFromProvider([] { return QList<int>{30, 70}; });
        QCOMPARE(changed.size(), 1);
        QVERIFY(controller->lastColorCommandMs() > 0);
        QTRY_COMPARE(module.frames().size(), 6);
        QCOMPARE(module.frames()[5], hex("7EFF05021E46FFFFEF"));
    }

    void providerDeduplication()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();

        controller->sendSpeedFromProvider([] { return 50; });
        controller->sendSpeedFromProvider([] { return 50; }); // speed repeats are written
        controller->sendCctFromProvider([] { return QList<int>{40}; }); // too few values
        controller->sendCctFromProvider([] { return QList<int>{40, 60}; });
        controller->sendCctFromProvider([] { return QList<int>{40, 60}; });
        controller->sendColorSingleFromProvider([] { return 120; });
        controller->sendColorSingleFromProvider([] { return 100; });
        controller->sendBrightnessFromProvider([] { return 20; });
        controller->sendBrightnessFromProvider([] { return 20; }, 0);
        controller->ensureBrightnessSpeed(20, 50); // both already current
        controller->ensureBrightnessSpeed(21, 50);
        const QList<QByteArray> expected{Protocol::speed(50),          Protocol::speed(50),
                                         Protocol::colorTemperature(40, 60), Protocol::colorSingle(100),
                                         Protocol::brightness(20),     Protocol::brightness(21)};
        QCOMPARE(drainToMarker(module, *controller, Frames::All), expected);
    }

    // The pacing tests run the command side on a clock they advance by hand: what goes out
    // when is decided by the controller, not by how busy the machine is. Each ends with a
    // marker frame, so "nothing else was written" is checked exactly.
    void deferredBrightnessWithLongInterval()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);

        int level = 10;
        controller->sendBrightnessFromProvider([&] { return level; }, 30);
        QCOMPARE(controller->brightness(), 10);
        clock.advanceMs(20);
        level = 60;
        controller->sendBrightnessFromProvider([&] { return level; }, 30); // restarts the wait
        clock.advanceMs(29);
        QVERIFY(drainToMarker(module, *controller, Frames::All).isEmpty());
        clock.advanceMs(1);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), QList<QByteArray>{Protocol::brightness(60)});
    }

    void rgbBurstEndsInOneFrameFourMillisecondsAfterTheLastWrite()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);

        QList<int> colour{1, 2, 3};
        controller->cmdBrightness(50);
        const qint64 brightnessUs = controller->_link->_lastSendUs;
        for (int i = 0; i < 10; ++i) {
            clock.advanceUs(300);
            colour = {10 * i, 0, 0};
            controller->sendRgbFromProvider([&] { return colour; });
        }
        colour = {255, 128, 0}; // the value at the moment of the deferred write counts
        clock.advanceUs(999);
        QCOMPARE(controller->_link->_lastSendUs, brightnessUs);
        clock.advanceUs(1);
        QCOMPARE(controller->_link->_lastSendUs, brightnessUs + 4000);
        clock.advanceMs(50);
        QCOMPARE(drainToMarker(module, *controller, Frames::All),
                 (QList<QByteArray>{Protocol::brightness(50), hex("7EFF0503FF8000FFEF")}));
    }

    void rgbFrameKeepsItsSpacingToAWriteMadeMeanwhile()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);

        controller->cmdBrightness(40);
        const qint64 startUs = controller->_link->_lastSendUs;
        controller->sendRgbFromProvider([] { return QList<int>{0, 0, 255}; }); // deferred 4 ms
        clock.advanceMs(3);
        controller->cmdSpeed(20); // a write in between moves the earliest moment on
        clock.advanceUs(3999);
        QCOMPARE(controller->_link->_lastSendUs, startUs + 3000);
        clock.advanceUs(1);
        QCOMPARE(controller->_link->_lastSendUs, startUs + 7000);
        QCOMPARE(drainToMarker(module, *controller, Frames::All),
                 (QList<QByteArray>{Protocol::brightness(40), Protocol::speed(20), hex("7EFF05030000FFFFEF")}));
    }

    void rgbRepeatsAndStopRgbBurst()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);
        const auto red = [] { return QList<int>{300, 0, -4}; }; // clamped to 255, 0, 0

        clock.advanceMs(10);
        controller->sendRgbFromProvider(red);
        clock.advanceMs(10);
        controller->sendRgbFromProvider(red); // the same colour again: dropped
        clock.advanceMs(30);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), QList<QByteArray>{hex("7EFF0503FF0000FFEF")});

        controller->stopRgbBurst(); // forgets the last colour: the same one goes out again
        clock.advanceMs(10);
        controller->sendRgbFromProvider(red);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), QList<QByteArray>{hex("7EFF0503FF0000FFEF")});

        // A deferred write whose source was cleared writes nothing.
        controller->cmdBrightness(10);
        controller->sendRgbFromProvider([] { return QList<int>{0, 0, 255}; });
        controller->stopRgbBurst();
        clock.advanceMs(40);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), QList<QByteArray>{Protocol::brightness(10)});
        QVERIFY(controller->lastColorCommandMs() > 0);
    }

    // The end of a palette touch: the colour held back for pacing still goes out, and then
    // the last ring colour is forgotten, so the next touch sends even the same colour.
    void finishRgbBurstDeliversThenForgets_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addColumn<bool>("nextTouchBeforeSlot");
        QTest::newRow("nothing held back") << false << false;
        QTest::newRow("held back, slot comes") << true << false;
        QTest::newRow("held back, next touch first") << true << true;
    }
    void finishRgbBurstDeliversThenForgets()
    {
        QFETCH(bool, heldBack);
        QFETCH(bool, nextTouchBeforeSlot);
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);
        const QByteArray redFrame = hex("7EFF0503FF0000FFEF");
        const QByteArray greenFrame = hex("7EFF050300FF00FFEF");
        const auto red = [] { return QList<int>{255, 0, 0}; };
        const auto green = [] { return QList<int>{0, 255, 0}; };

        clock.advanceMs(10);
        controller->sendRgbFromProvider(red); // written at once
        QList<QByteArray> expected{redFrame};
        if (heldBack) {
            clock.advanceMs(1);
            controller->sendRgbFromProvider(green); // waits for its slot
        }
        controller->finishRgbBurst();
        if (heldBack && !nextTouchBeforeSlot) {
            clock.advanceMs(4);
            expected << greenFrame; // the last colour of the touch is not lost
            clock.advanceMs(10);
        }
        // The next touch picks red again: it is written although red went out before.
        controller->sendRgbFromProvider(red);
        clock.advanceMs(10);
        expected << redFrame;
        QCOMPARE(drainToMarker(module, *controller, Frames::All), expected);
        // Within one touch a repeat is still dropped.
        controller->sendRgbFromProvider(red);
        clock.advanceMs(10);
        QVERIFY(drainToMarker(module, *controller, Frames::All).isEmpty());
    }

    // Each provider remembers what it wrote to drop repeats during a drag. A command that
    // sets what the fixture shows makes those memories stale, so the repeat is written;
    // brightness, speed, channel levels and the address leave them alone.
    void outputCommandsClearTheOtherMemories_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("repeatWritten");
        const QStringList clearing{"cmdColorTemperature", "cmdColorSingle", "cmdRingColorStatic", "cmdRgbMode",
                                   "cmdCustom", "cmdPowerOff", "cmdPowerOn"};
        const QStringList keeping{"cmdBrightness", "brightnessProvider", "cmdSpeed", "speedProvider",
                                  "cmdChannelPwm", "pwmProvider", "cmdEncodePoints"};
        for (const QString kind : {"single", "cct", "rgb"}) {
            for (const QString &between : clearing)
                QTest::newRow(qPrintable(kind + " after " + between)) << kind << between << true;
            for (const QString &between : keeping)
                QTest::newRow(qPrintable(kind + " after " + between)) << kind << between << false;
        }
        // One provider's write clears the others' memories.
        QTest::newRow("single after rgb") << "single" << "rgbProvider" << true;
        QTest::newRow("single after cct") << "single" << "cctProvider" << true;
        QTest::newRow("cct after single") << "cct" << "singleProvider" << true;
        QTest::newRow("cct after rgb") << "cct" << "rgbProvider" << true;
        QTest::newRow("rgb after single") << "rgb" << "singleProvider" << true;
        QTest::newRow("rgb after cct") << "rgb" << "cctProvider" << true;
    }
    void outputCommandsClearTheOtherMemories()
    {
        QFETCH(QString, kind);
        QFETCH(QString, between);
        QFETCH(bool, repeatWritten);
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);
        PassThroughController &c = *controller;

        // The value under test: a single level 70, a white mix 70/30 or red.
        const std::map<QString, std::pair<std::function<void()>, QByteArray>> kinds{
            {"single", {[&c] { c.sendColorSingleFromProvider([] { return 70; }); }, Protocol::colorSingle(70)}},
            {"cct", {[&c] { c.sendCctFromProvider([] { return QList<int>{70, 30}; }); }, Protocol::colorTemperature(70, 30)}},
            {"rgb", {[&c] { c.sendRgbFromProvider([] { return QList<int>{255, 0, 0}; }); }, Protocol::rawRgb(255, 0, 0)}},
        };
        const std::map<QString, std::pair<std::function<void()>, QByteArray>> others{
            {"cmdColorTemperature", {[&c] { c.cmdColorTemperature(100, 0); }, Protocol::colorTemperature(100, 0)}},
            {"cmdColorSingle", {[&c] { c.cmdColorSingle(20); }, Protocol::colorSingle(20)}},
            {"cmdRingColorStatic", {[&c] { c.cmdRingColorStatic(0, 0, 255); }, Protocol::ringColorStatic(0, 0, 255)}},
            {"cmdRgbMode", {[&c] { c.cmdRgbMode(12); }, Protocol::rgbMode(12)}},
            {"cmdCustom", {[&c] { c.cmdCustom(1, 0, 0, 255, 1); }, Protocol::custom(1, 0, 0, 255, 1)}},
            {"cmdPowerOff", {[&c] { c.cmdPower(false); }, Protocol::power(false)}},
            {"cmdPowerOn", {[&c] { c.cmdPower(true); }, Protocol::power(true)}},
            {"cmdBrightness", {[&c] { c.cmdBrightness(33); }, Protocol::brightness(33)}},
            {"brightnessProvider", {[&c] { c.sendBrightnessFromProvider([] { return 34; }); }, Protocol::brightness(34)}},
            {"cmdSpeed", {[&c] { c.cmdSpeed(35); }, Protocol::speed(35)}},
            {"speedProvider", {[&c] { c.sendSpeedFromProvider([] { return 36; }); }, Protocol::speed(36)}},
            {"cmdChannelPwm", {[&c] { c.cmdChannelPwm(3, 37); }, Protocol::channelPwm(3, 37)}},
            {"pwmProvider", {[&c] { c.sendChannelPwmFromProvider(4, [] { return 38; }); }, Protocol::channelPwm(4, 38)}},
            {"cmdEncodePoints", {[&c] { c.cmdEncodePoints(0, 39); }, Protocol::encodePoints(0, 39)}},
            {"rgbProvider", {[&c] { c.sendRgbFromProvider([] { return QList<int>{0, 255, 0}; }); }, Protocol::rawRgb(0, 255, 0)}},
            {"cctProvider", {[&c] { c.sendCctFromProvider([] { return QList<int>{10, 90}; }); }, Protocol::colorTemperature(10, 90)}},
            {"singleProvider", {[&c] { c.sendColorSingleFromProvider([] { return 11; }); }, Protocol::colorSingle(11)}},
        };
        const auto &[send, frame] = kinds.at(kind);
        const auto &[sendBetween, betweenFrame] = others.at(between);
        // Steps 10 ms apart: the palette's 4 ms spacing never holds a frame back here.
        clock.advanceMs(10);
        send();
        clock.advanceMs(10);
        sendBetween();
        clock.advanceMs(10);
        send();
        clock.advanceMs(10);
        QList<QByteArray> expected{frame, betweenFrame};
        if (repeatWritten)
            expected << frame;
        QCOMPARE(drainToMarker(module, c, Frames::All), expected);
    }

    // Another controller on the same link (a show controller's fixture address, live input's
    // patch) changes what the fixture has: this controller's next value goes out even when it
    // is the one it wrote last.
    void anotherControllersWriteMakesTheRepeatGoOut_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"brightness", "single", "cct", "rgb", "pwm"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void anotherControllersWriteMakesTheRepeatGoOut()
    {
        QFETCH(QString, kind);
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);
        PassThroughController other(controller->link());
        using Send = std::function<void(PassThroughController &, int)>;
        const std::map<QString, std::pair<Send, std::function<QByteArray(int)>>> kinds{
            {"brightness", {[](PassThroughController &c, int v) { c.sendBrightnessFromProvider([v] { return v; }, 0); },
                            [](int v) { return Protocol::brightness(v); }}},
            {"single", {[](PassThroughController &c, int v) { c.sendColorSingleFromProvider([v] { return v; }); },
                        [](int v) { return Protocol::colorSingle(v); }}},
            {"cct", {[](PassThroughController &c, int v) { c.sendCctFromProvider([v] { return QList<int>{v, 100 - v}; }); },
                     [](int v) { return Protocol::colorTemperature(v, 100 - v); }}},
            {"rgb", {[](PassThroughController &c, int v) { c.sendRgbFromProvider([v] { return QList<int>{v, 0, 0}; }); },
                     [](int v) { return Protocol::rawRgb(v, 0, 0); }}},
            {"pwm", {[](PassThroughController &c, int v) { c.sendChannelPwmFromProvider(5, [v] { return v; }); },
                     [](int v) { return Protocol::channelPwm(5, v); }}},
        };
        const auto &[send, frame] = kinds.at(kind);
        // Steps 20 ms apart: no pacing holds a frame back here.
        clock.advanceMs(20);
        send(*controller, 70);
        clock.advanceMs(20);
        send(other, 30);
        clock.advanceMs(20);
        send(*controller, 70);
        clock.advanceMs(20);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), (QList<QByteArray>{frame(70), frame(30), frame(70)}));
    }

    // A frame dropped while the link is down is not remembered as written.
    // A change made while the link is down goes out once it is up, and counts as written:
    // the same value again is not written twice.
    void changeWhileDownGoesOutOnceAtLinkUp_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("single") << 0 << Protocol::colorSingle(70);
        QTest::newRow("cct") << 1 << Protocol::colorTemperature(70, 30);
        QTest::newRow("rgb") << 2 << Protocol::rawRgb(255, 0, 0);
    }
    void changeWhileDownGoesOutOnceAtLinkUp()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, frame);
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughController controller(Endpoint{kLoopback, module.port()}, Endpoint{kLoopback, closedPort()});
        ManualClock clock;
        controller.setClock(clock);
        const auto send = [&] {
            if (kind == 0)
                controller.sendColorSingleFromProvider([] { return 70; });
            else if (kind == 1)
                controller.sendCctFromProvider([] { return QList<int>{70, 30}; });
            else
                controller.sendRgbFromProvider([] { return QList<int>{255, 0, 0}; });
        };
        clock.advanceMs(10);
        send(); // link down: kept
        QVERIFY(connectTo(controller, module));
        controller._link->_pollTimer->stop();
        clock.advanceMs(10);
        send();
        clock.advanceMs(10);
        QCOMPARE(drainToMarker(module, controller, Frames::All), QList<QByteArray>{frame});
    }

    // While the module is away the newest value of each control is kept, in the order the
    // controls last changed; a Custom program is kept whole; queries and nothing else are
    // sent when the link is up; a start with no change sends nothing.
    void changesWhileDownNewestOfEachControl_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("no change: only connects") << 0 << QList<QByteArray>{};
        QTest::newRow("newest of each, last change last")
            << 1
            << QList<QByteArray>{Protocol::channelPwm(4, 7), Protocol::brightness(30), Protocol::channelPwm(3, 99),
                                 Protocol::power(false)};
        QTest::newRow("newest whole program")
            << 2
            << QList<QByteArray>{Protocol::custom(1, 9, 9, 9, 3), Protocol::custom(1, 8, 8, 8, 3),
                                 Protocol::custom(1, 7, 7, 7, 3)};
        QTest::newRow("forgotten when another source takes over") << 3 << QList<QByteArray>{};
    }
    void changesWhileDownNewestOfEachControl()
    {
        QFETCH(int, scenario);
        QFETCH(QList<QByteArray>, expected);
        FakeModule module;
        QVERIFY(module.listen());
        const quint16 port = module.port();
        module.stop();
        ManualClock clock;
        PassThroughController controller(Endpoint{kLoopback, port}, Endpoint{kLoopback, closedPort()});
        controller.setClock(clock);
        switch (scenario) {
        case 1:
            controller.cmdChannelPwm(3, 10);
            controller.cmdBrightness(20);
            controller.cmdChannelPwm(4, 7);
            controller.cmdBrightness(30);
            controller.sendChannelPwmFromProvider(3, [] { return 99; });
            clock.advanceMs(20);
            controller.cmdPower(true);
            controller.cmdPower(false);
            break;
        case 2:
            controller.cmdCustom(0, 1, 1, 1, 2);
            controller.cmdCustom(0, 2, 2, 2, 2);
            controller.cmdCustom(1, 9, 9, 9, 3);
            controller.cmdCustom(1, 8, 8, 8, 3);
            controller.cmdCustom(1, 7, 7, 7, 3);
            break;
        case 3:
            controller.cmdBrightness(30);
            controller.forgetChangesWhileDown();
            break;
        default:
            break;
        }
        QVERIFY(module.listen(port));
        QVERIFY(connectTo(controller, module));
        controller._link->_pollTimer->stop();
        clock.advanceMs(100);
        const QList<QByteArray> sent = drainToMarker(module, controller, Frames::All);
        QVERIFY2(sent == expected, qPrintable(hexList(sent)));
    }

    void pwmChannelsArePacedIndependently()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        controller->_link->_pollTimer->stop();
        ManualClock clock;
        controller->setClock(clock);

        int level1 = 10;
        controller->sendChannelPwmFromProvider(1, [&] { return level1; });
        level1 = 20;
        clock.advanceMs(1);
        controller->sendChannelPwmFromProvider(1, [&] { return level1; }); // within 16 ms: deferred
        controller->sendChannelPwmFromProvider(2, [] { return 30; });      // other channel: at once
        controller->sendChannelPwmFromProvider(2, [] { return 30; });      // equal: deferred, then dropped
        clock.advanceMs(14);
        QCOMPARE(drainToMarker(module, *controller, Frames::All),
                 (QList<QByteArray>{Protocol::channelPwm(1, 10), Protocol::channelPwm(2, 30)}));
        // Channel 1's held level leaves 16 ms after its last frame, not 16 ms after it came.
        clock.advanceMs(1);
        QCOMPARE(drainToMarker(module, *controller, Frames::All), QList<QByteArray>{Protocol::channelPwm(1, 20)});
        clock.advanceMs(100);
        QVERIFY(drainToMarker(module, *controller, Frames::All).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPassThroughController)
#include "test_pass_through_controller.moc"
