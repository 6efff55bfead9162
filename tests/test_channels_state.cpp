// The Channels page's values without widgets: levels, paced single sends, the bulk send
// on the clock seam, and the display colours with their stored values.
#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "services/channel_prefs.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/channels_page/channels_page_state.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

using channels::ChannelsPageState;

namespace {

using test_link::hexList;

constexpr int kFrameTimeoutMs = 5000;
constexpr int kChannels = ChannelsPageState::kChannelCount;

QString argb(QRgb color) { return QString::asprintf("%08x", color); }

// A controller on a loopback peer, pacing on a hand-driven clock.
struct Rig : test_link::ModuleRig {
    ManualClock clock;

    // A controller aimed at the module on the test's clock; connected or not.
    bool start(bool connect)
    {
        if (!link(connect))
            return false;
        controller->setClock(clock);
        return true;
    }

    // Everything sent so far, known complete (the last channel at full is the marker: no
    // test sets it). Clears the record.
    QList<QByteArray> drain() { return test_link::drain(module, *controller, {255, 255}); }
};

} // namespace

class TestChannelsState : public QObject {
    Q_OBJECT

    ThrowAwayHome _home;
    test_support::MemoryStore _store;

    void clearFile() { QFile::remove(SimpleStore::filePath()); }

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
    }
    void init()
    {
        _store.init();
        clearFile();
    }
    void cleanup()
    {
        _store.cleanup();
        clearFile();
    }

    void startsAtZeroWithConventionalColours()
    {
        Rig rig;
        QVERIFY(rig.start(false));
        ChannelsPageState state(*rig.controller);
        for (int i = 0; i < kChannels; ++i)
            QCOMPARE(state.values()[size_t(i)], 0);
        const QRgb expected[kChannels] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                          0xFFFFFF00, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        for (int i = 0; i < kChannels; ++i)
            QVERIFY2(state.colors()[size_t(i)] == expected[i], qPrintable(QStringLiteral("CH%1").arg(i + 1)));
        QCOMPARE(ChannelsPageState::labelFor(7), QStringLiteral("CH7"));
    }

    // Stored colours arrive after construction, at the load's one redraw.
    void storedColoursArriveAfterConstruction()
    {
        _store->setInt(QStringLiteral("channel_color_2"), 0xFF123456);
        _store->setInt(QStringLiteral("channel_color_20"), 0xFFABCDEF);
        Rig rig;
        QVERIFY(rig.start(false));
        ChannelsPageState state(*rig.controller);
        QSignalSpy redraws(&state, &ChannelsPageState::changed);
        QCOMPARE(argb(state.colors()[1]), argb(0xFFFF0000));
        QTRY_COMPARE(redraws.count(), 1);
        QCOMPARE(argb(state.colors()[1]), argb(0xFF123456));
        QCOMPARE(argb(state.colors()[19]), argb(0xFFABCDEF));
        QCOMPARE(argb(state.colors()[2]), argb(0xFF00FF00));
    }

    // Platform integer x file text -> the channel's colour.
    void colourLoadTable_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("platformFails");
        QTest::addColumn<QVariant>("platform");  // qint64, or invalid for none
        QTest::addColumn<QString>("file");       // empty for none
        QTest::addColumn<QRgb>("expected");
        const QVariant none;
        const auto i64 = [](qint64 v) { return QVariant::fromValue(v); };
        QTest::newRow("nothing stored: CH6 yellow") << 6 << false << none << QString() << QRgb(0xFFFFFF00);
        QTest::newRow("platform blue for CH4 wins over file") << 4 << false << i64(4278190335) << "ffff0000"
                                                              << QRgb(0xFF0000FF);
        QTest::newRow("platform failing, file ff00ff00 for CH3") << 3 << true << i64(4278190335) << "ff00ff00"
                                                                 << QRgb(0xFF00FF00);
        QTest::newRow("working platform without key, file text") << 9 << false << none << "ffabcdef"
                                                                 << QRgb(0xFFABCDEF);
        QTest::newRow("file text not hex keeps CH2 red") << 2 << true << none << "zz" << QRgb(0xFFFF0000);
        QTest::newRow("file text of ten digits keeps CH7 magenta") << 7 << true << none << "ffffffffff"
                                                                   << QRgb(0xFFFF00FF);
        QTest::newRow("platform integer 2^32 keeps CH4 blue") << 4 << false << i64(4294967296) << QString()
                                                              << QRgb(0xFF0000FF);
        QTest::newRow("negative platform integer keeps CH2 red") << 2 << false << i64(-16776961) << QString()
                                                                 << QRgb(0xFFFF0000);
        QTest::newRow("platform integer 2^32-1 is white on CH3") << 3 << false << i64(4294967295) << QString()
                                                                 << QRgb(0xFFFFFFFF);
        QTest::newRow("platform 0 is transparent black on CH20") << 20 << false << i64(0) << QString()
                                                                 << QRgb(0x00000000);
    }
    void colourLoadTable()
    {
        QFETCH(int, channel);
        QFETCH(bool, platformFails);
        QFETCH(QVariant, platform);
        QFETCH(QString, file);
        QFETCH(QRgb, expected);
        const QString key = QStringLiteral("channel_color_%1").arg(channel);
        if (platform.isValid())
            _store->setInt(key, platform.toLongLong());
        if (!file.isEmpty())
            SimpleStore::setString(key, file);
        _store->setFailOnRead(platformFails);

        Rig rig;
        QVERIFY(rig.start(false));
        ChannelsPageState state(*rig.controller);
        state._loadSavedColors();
        QCOMPARE(argb(state.colors()[size_t(channel - 1)]), argb(expected));
    }

    void chosenColourIsShownAndStored_data()
    {
        QTest::addColumn<bool>("platformWriteFails");
        QTest::newRow("platform store takes the integer") << false;
        QTest::newRow("platform write fails: hex text in the file") << true;
    }
    void chosenColourIsShownAndStored()
    {
        QFETCH(bool, platformWriteFails);
        _store->setFailOnWrite(platformWriteFails);
        Rig rig;
        QVERIFY(rig.start(false));
        ChannelsPageState state(*rig.controller);
        QSignalSpy redraws(&state, &ChannelsPageState::changed);
        state.onColorChanged(5, 0xFF00A0FF);
        QCOMPARE(redraws.count(), 1);
        QCOMPARE(argb(state.colors()[4]), argb(0xFF00A0FF));
        const QString key = QStringLiteral("channel_color_5");
        _store->setFailOnWrite(false);
        if (platformWriteFails) {
            QVERIFY(!_store->contains(key));
            QCOMPARE(SimpleStore::getString(key).value_or(QString()), QStringLiteral("ff00a0ff"));
        } else {
            QCOMPARE(_store->getInt(key).value_or(-1), qint64(0xFF00A0FF));
            QVERIFY(!SimpleStore::getString(key));
        }
        // And it comes back on the next start.
        ChannelsPageState again(*rig.controller);
        again._loadSavedColors();
        QCOMPARE(argb(again.colors()[4]), argb(0xFF00A0FF));
    }

    // A level goes to the controller's paced channel operation, which reads it when it
    // writes: a burst inside 16 ms ends with the newest level, not every step.
    void levelChangesAreSentPacedWithTheNewestLevel()
    {
        Rig rig;
        QVERIFY(rig.start(true));
        ChannelsPageState state(*rig.controller);
        QSignalSpy redraws(&state, &ChannelsPageState::changed);
        state.onValueChanged(3, 10);
        state.onValueChanged(3, 20);
        state.onValueChanged(3, 300);
        QCOMPARE(state.values()[2], 255);
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::channelPwm(3, 10)}));
        rig.clock.advanceMs(16);
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::channelPwm(3, 255)}));
        state.onValueChanged(4, -5);
        QCOMPARE(state.values()[3], 0);
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::channelPwm(4, 0)}));
        // Levels are no redraw of the page.
        QTRY_COMPARE(redraws.count(), 1);  // the colour load only
        QCoreApplication::processEvents(); // a redraw put off to the event loop would be due now
        QCOMPARE(redraws.count(), 1);
    }

    void bulkSendWhileDisconnectedSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.start(false));
        ChannelsPageState state(*rig.controller);
        state.onValueChanged(1, 99);
        QCoro::Task<> task = state.sendAllChannelsPublic();
        QVERIFY(task.isReady());
        QCOMPARE(rig.clock.activeTimers(), 0);
        // Connecting afterwards brings the user's change, none of the bulk send.
        QVERIFY(test_link::connectTo(*rig.controller, rig.module));
        QCOMPARE(hexList(rig.drain()), hexList({Protocol::channelPwm(1, 99)}));
    }

    // Channel 1 first, each frame followed by 2 ms on the clock, the last one included.
    void bulkSendWhileConnectedSendsTwentyFramesTwoMsApart()
    {
        Rig rig;
        QVERIFY(rig.start(true));
        ChannelsPageState state(*rig.controller);
        for (int channel = 1; channel <= kChannels; ++channel)
            state.onValueChanged(channel, channel * 12);
        rig.clock.advanceMs(100);
        rig.drain();

        QCoro::Task<> task = state.sendAllChannelsPublic();
        QList<QByteArray> expected;
        for (int channel = 1; channel <= kChannels; ++channel) {
            expected << Protocol::channelPwm(channel, channel * 12);
            QTRY_COMPARE_WITH_TIMEOUT(test_link::commandFrames(rig.module).size(), channel, kFrameTimeoutMs);
            QVERIFY(!task.isReady());
            QCOMPARE(rig.clock.nextDueInUs(), qint64(2000));
            rig.clock.advanceUs(1999);
            QCOMPARE(test_link::commandFrames(rig.module).size(), channel);
            rig.clock.advanceUs(1);
        }
        QVERIFY(task.isReady());
        QCOMPARE(hexList(rig.drain()), hexList(expected));
    }

    // A level changed during the bulk send goes out when its channel's turn comes.
    void bulkSendReadsEachLevelWhenItsTurnComes()
    {
        Rig rig;
        QVERIFY(rig.start(true));
        ChannelsPageState state(*rig.controller);
        QCoro::Task<> task = state.sendAllChannelsPublic();
        rig.clock.advanceMs(2);
        state.onValueChanged(5, 77);  // paced single send, goes out at once
        for (int i = 0; i < kChannels; ++i)
            rig.clock.advanceMs(2);
        QVERIFY(task.isReady());
        const QList<QByteArray> frames = rig.drain();
        QCOMPARE(frames.size(), kChannels + 1);
        QCOMPARE(frames[0], Protocol::channelPwm(1, 0));
        QCOMPARE(frames[1], Protocol::channelPwm(2, 0));
        QCOMPARE(frames[2], Protocol::channelPwm(5, 77));
        QCOMPARE(frames[3], Protocol::channelPwm(3, 0));
        QCOMPARE(frames[5], Protocol::channelPwm(5, 77));
    }

    // The page may go away during a pause; the loop ends there.
    void bulkSendStopsWhenTheStateGoesAway()
    {
        Rig rig;
        QVERIFY(rig.start(true));
        auto state = std::make_unique<ChannelsPageState>(*rig.controller);
        QCoro::Task<> task = state->sendAllChannelsPublic();
        rig.clock.advanceMs(2);
        state.reset();
        rig.clock.advanceMs(100);
        QVERIFY(task.isReady());
        QCOMPARE(hexList(rig.drain()),
                 hexList({Protocol::channelPwm(1, 0), Protocol::channelPwm(2, 0)}));
    }

    // A failed write is skipped: the link drops mid-send, the loop still runs to its end
    // with its pauses and writes nothing more.
    void bulkSendGoesOnPastFailedFrames()
    {
        Rig rig;
        QVERIFY(rig.start(true));
        ChannelsPageState state(*rig.controller);
        QCoro::Task<> task = state.sendAllChannelsPublic();
        QTRY_COMPARE_WITH_TIMEOUT(test_link::commandFrames(rig.module).size(), 1, kFrameTimeoutMs);
        rig.module.dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->isConnected(), kFrameTimeoutMs);
        for (int i = 0; i < kChannels; ++i) {
            QVERIFY(!task.isReady());
            rig.clock.advanceMs(2);
        }
        QVERIFY(task.isReady());
        QCOMPARE(test_link::commandFrames(rig.module).size(), 1);
    }
};

QTEST_MAIN(TestChannelsState)
#include "test_channels_state.moc"
