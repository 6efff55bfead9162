// The Mode page's state without a window: debounced effect sending, presets and their
// persistence, and the playlist, on a hand-driven clock against a loopback module.

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "model/preset_codec.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page_state.h"

#include <QSignalSpy>
#include <QTest>
#include <QCoro/QCoroTask>
#include <climits>
#include <memory>

using namespace mode_page;

namespace {

using test_link::hexList;


// Drives the page state through the calls a window would make and compares the frames that reach
// the module, the stored texts and the timers left on the clock. Each test builds its own Rig;
// start() links it, drain() discards or collects the frames so far, and advanceMs() is what makes
// debounce and playlist time pass. Both stores are shared by the Rigs of one test and emptied
// before the next, so building the state again acts as a restart. Expected effects are listed as
// mode, speed, brightness, the order of a debounced send.
QList<QByteArray> effectFrames(int code, int speed, int brightness)
{
    return {Protocol::rgbMode(code), Protocol::speed(speed), Protocol::brightness(brightness)};
}

// The arguments are ordered by how often tests vary them, not as in ModePreset, where speed and
// brightness follow the code: preset(150, 5, 1, 22, 33) lasts 5 s with weight 1, speed 22 and
// brightness 33. A code the catalogue lacks, such as 7 or 8, gets opaque white for both colours
// instead of a null dereference.
model::ModePreset preset(int code, int durationSec = 1, int weight = 1, int speed = 80, int brightness = 100)
{
    const model::ModeEffect *effect = model::effectForCode(code);
    const QRgb a = effect ? effect->colors[0] : 0xFFFFFFFF;
    const QRgb b = effect ? effect->colors[1] : 0xFFFFFFFF;
    return model::ModePreset{code, speed, brightness, durationSec, a, b, weight};
}

// A linked controller, a hand-driven clock and the page state with a carousel that moves
// without animation (each move still one scroll).
struct Rig {
    // Declaration order matters: members are destroyed from the last to the first, so the state
    // goes before the carousel, clock and controller it was given, and the controller goes before
    // the module it is linked to.
    FakeModule module;
    std::unique_ptr<PassThroughController> controller;
    ManualClock clock;
    std::unique_ptr<CarouselMotion> carousel;
    std::unique_ptr<ModePageState> state;

    // Returns false instead of using QVERIFY, which cannot leave a function that returns bool;
    // callers wrap the call in QVERIFY. Pass false for begin to change the controller before the
    // state reads its first values.
    bool start(bool begin = true)
    {
        if (!module.listen())
            return false;
        controller = test_link::linkedController(module);
        if (!controller)
            return false;
        build(begin);
        return true;
    }

    // Also serves as a restart: controller, clock and both stores stay, while carousel and state
    // are made anew, so the state knows only what was stored.
    void build(bool begin = true)
    {
        // The old state still points to the old carousel, so it must go before the next line
        // replaces that carousel.
        state.reset();
        carousel = std::make_unique<CarouselMotion>(model::kCatalogueSize);
        carousel->setAnimationsEnabled(false);
        state = std::make_unique<ModePageState>(*controller, clock);
        state->attachCarousel(carousel.get());
        // A fixed seed makes the shuffled picks the same on every run, so the statistical checks
        // cannot fail by chance now and then.
        state->seedRandom(7);
        if (begin)
            state->begin();
    }

    // Everything sent so far, known complete. Clears the record.
    QList<QByteArray> drain() { return test_link::drain(module, *controller); }
};

} // namespace

// Besides the public calls, the tests reach into _presets, _playlist, _modeId and _onPageChanged
// to set up situations that user input would reach slowly or not at all.
class TestModeState : public QObject {
    Q_OBJECT

    ThrowAwayHome _home;
    test_support::MemoryStore _store;

    // Replaces the whole slot list: slots not named become empty, the twelve defaults included,
    // and an empty list clears them all. The values bypass the decoder, so a test can place a
    // duration or weight outside the stored ranges.
    static void fill(Rig &rig, std::initializer_list<std::pair<int, model::ModePreset>> entries)
    {
        model::PresetSlots slotList{};
        for (const auto &[slot, p] : entries)
            slotList[size_t(slot)] = p;
        rig.state->_presets._assign(slotList);
    }

private slots:
    // A failure here makes Qt Test skip the whole run, so no test goes on without the temporary
    // home.
    void initTestCase()
    {
        QVERIFY(_home.isValid());
    }
    // Runs before every data row as well as every plain test, so no row sees presets or settings
    // that an earlier one saved in the file or the platform store.
    void init()
    {
        QFile::remove(SimpleStore::filePath());
        _store.init();
    }
    void cleanup() { _store.cleanup(); }

    // --- first show and persistence ---------------------------------------------------------

    void firstRunWritesTwelveDefaults()
    {
        Rig rig;
        // begin() is held back so that speed 33 and brightness 44 are on the controller first; the
        // state and all twelve defaults must then take them over instead of 80 and 100.
        QVERIFY(rig.start(false));
        rig.controller->cmdSpeed(33);
        rig.controller->cmdBrightness(44);
        // Discards the frames of the two commands above, so that the last check sees only what
        // begin() itself might send.
        rig.drain();
        rig.state->begin();
        QCOMPARE(rig.state->modeId(), 128);
        QCOMPARE(rig.state->speed(), 33);
        QCOMPARE(rig.state->brightness(), 44);
        QCOMPARE(rig.state->durationSec(), 1);
        QCOMPARE(rig.state->durationText(), QStringLiteral("1"));
        QCOMPARE(rig.state->filledSlotCount(), 12);
        for (size_t i = 0; i < model::PresetStore::kDefaultCodes.size(); ++i)
            QCOMPARE(rig.state->savedPresets()[i], std::optional<model::ModePreset>(preset(model::PresetStore::kDefaultCodes[i], 1, 1, 33, 44)));
        // Written back at once, in the platform store only.
        const std::optional<QString> stored = _store->getString(model::PresetStore::kKey);
        QVERIFY(stored);
        QCOMPARE(model::preset_codec::decode(*stored), std::optional<model::PresetSlots>(rig.state->savedPresets()));
        // The stored text is compared literally because member order and number form are part of
        // the format. Colours are unsigned decimal ARGB: 4293212469 is 0xFFE53935, which would
        // come out negative if written as a signed int.
        QVERIFY(stored->startsWith(QStringLiteral(R"([{"modeId":128,"speed":33,"brightness":44,"durationSec":1,"colorA":4293212469,"colorB":4294954450,"weight":1},)")));
        QVERIFY(!SimpleStore::getString(model::PresetStore::kKey));
        // Showing the page sends nothing.
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    void restorePresets_data()
    {
        QTest::addColumn<QString>("platform");   // "<none>": nothing stored there
        QTest::addColumn<QString>("file");       // "<none>": nothing stored there
        QTest::addColumn<bool>("failPlatformRead");
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("writtenBack");
        // A marker is needed because an empty text is a case of its own: it counts as nothing
        // stored and brings the defaults, while "[]" is a valid list without presets.
        const QString none = QStringLiteral("<none>");
        // Has no weight member and is still accepted, so weight is optional when reading.
        const QString one = QStringLiteral(R"([{"modeId":139,"speed":5,"brightness":6,"durationSec":7,"colorA":1,"colorB":2}])");
        // Lacks colorB, which is required. One such element rejects the whole list and leaves no
        // presets; the defaults do not step in, and the text is not overwritten.
        const QString badColour = QStringLiteral(R"([{"modeId":139,"speed":5,"brightness":6,"durationSec":7,"colorA":1}])");
        QTest::newRow("nothing anywhere: defaults") << none << none << false << 12 << true;
        QTest::newRow("empty platform text: defaults") << QString() << none << false << 12 << true;
        QTest::newRow("empty list: no defaults") << "[]" << none << false << 0 << false;
        QTest::newRow("one preset") << one << none << false << 1 << false;
        QTest::newRow("bad element: ignored whole") << badColour << none << false << 0 << false;
        QTest::newRow("not json: ignored whole") << "nope" << none << false << 0 << false;
        QTest::newRow("platform missing: file used") << none << one << false << 1 << false;
        // The platform text "[]" would give no presets if it were read, so a count of 1 shows that
        // the failed read led to the file.
        QTest::newRow("platform failing: file used") << "[]" << one << true << 1 << false;
        QTest::newRow("file empty text: defaults") << none << QString() << false << 12 << true;
    }
    void restorePresets()
    {
        QFETCH(QString, platform);
        QFETCH(QString, file);
        QFETCH(bool, failPlatformRead);
        QFETCH(int, filled);
        QFETCH(bool, writtenBack);
        const QString none = QStringLiteral("<none>");
        if (platform != none)
            _store->setString(model::PresetStore::kKey, platform);
        if (file != none)
            SimpleStore::setString(model::PresetStore::kKey, file);
        // Reads fail only while the state starts; they must work again before the test looks into
        // the store itself.
        _store->setFailOnRead(failPlatformRead);
        Rig rig;
        QVERIFY(rig.start());
        _store->setFailOnRead(false);
        QCOMPARE(rig.state->filledSlotCount(), filled);
        const std::optional<QString> now = _store->getString(model::PresetStore::kKey);
        // More than two characters rules out an empty "[]", and the comparison rules out the text
        // the test put there. What remains is a list written during start. With only the file
        // filled this stays false, so the file's presets are not copied to the platform store.
        const bool rewritten = now && now->size() > 2 && *now != platform;
        QCOMPARE(rewritten, writtenBack);
    }

    // Stored numbers are truncated and then limited to their ranges when read: mode code
    // 1-255, speed 1-100, brightness 0-100, duration 1-180 s, weight 1-10.
    void storedPresetNumbersAreLimited_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<QList<int>>("expected");  // modeId, speed, brightness, durationSec, weight
        const QString colours = QStringLiteral(R"("colorA":1,"colorB":2)");
        // Adds the two colours to each row, since an element without them would be rejected before
        // its numbers mattered.
        const auto row = [&](const char *name, const char *numbers, QList<int> expected) {
            QTest::newRow(name) << QString::fromLatin1(numbers) + "," + colours << expected;
        };
        // 1e308 fits a double but no integer type. Converting it to int before limiting would be
        // undefined behaviour, so the limit has to be applied first.
        row("all huge", R"("modeId":1e308,"speed":1e308,"brightness":1e308,"durationSec":1e308,"weight":1e308)",
            {255, 100, 100, 180, 10});
        row("all very negative", R"("modeId":-1e308,"speed":-1e308,"brightness":-1e308,"durationSec":-1e308,"weight":-1e308)",
            {1, 1, 0, 1, 1});
        row("just outside", R"("modeId":256,"speed":101,"brightness":-1,"durationSec":181,"weight":11)",
            {255, 100, 0, 180, 10});
        row("just outside below", R"("modeId":0,"speed":0,"brightness":101,"durationSec":0,"weight":0)",
            {1, 1, 100, 1, 1});
        // These are the largest unsigned and the smallest and largest signed 64-bit values. They
        // must end at the nearest limit and not wrap: 18446744073709551615 cut to 32 bits would be
        // -1 and give mode 1 instead of 255.
        row("64-bit integers", R"("modeId":18446744073709551615,"speed":-9223372036854775808,"brightness":50,"durationSec":9223372036854775807,"weight":3)",
            {255, 1, 50, 180, 3});
        // Fractions are cut off, not rounded: 139.9 gives 139. The sliders differ here, as they
        // round to the nearest whole number.
        row("in range, fractions dropped", R"("modeId":139.9,"speed":5.5,"brightness":0,"durationSec":7,"weight":10)",
            {139, 5, 0, 7, 10});
    }
    void storedPresetNumbersAreLimited()
    {
        QFETCH(QString, members);
        QFETCH(QList<int>, expected);
        const std::optional<model::PresetSlots> slotList = model::preset_codec::decode("[{" + members + "}]");
        // The first list element belongs to slot 0. The outer optional tells whether the text was
        // accepted, the inner one whether the slot is filled.
        QVERIFY2(slotList && (*slotList)[0], qPrintable(members));
        const model::ModePreset &p = *(*slotList)[0];
        QCOMPARE((QList<int>{p.modeId, p.speed, p.brightness, p.durationSec, p.weight}), expected);
        // Limited values survive a trip through the stored text unchanged.
        QCOMPARE(model::preset_codec::decode(model::preset_codec::encode(*slotList)), slotList);
    }

    void restoreDurationAndOrder_data()
    {
        // An invalid QVariant means the key is not stored, which keeps it apart from a stored 0 or
        // false. For the file columns an empty text plays that part.
        QTest::addColumn<QVariant>("platformDuration");
        QTest::addColumn<QString>("fileDuration");
        QTest::addColumn<QVariant>("platformShuffle");
        QTest::addColumn<QString>("fileShuffle");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("shuffle");
        const QVariant none;
        QTest::newRow("nothing stored") << none << QString() << none << QString() << 1 << false;
        QTest::newRow("platform values") << QVariant(qint64(45)) << QString() << QVariant(true) << QString() << 45 << true;
        QTest::newRow("platform duration limited") << QVariant(qint64(999)) << QString() << none << QString() << 180 << false;
        QTest::newRow("platform zero limited") << QVariant(qint64(0)) << QString() << none << QString() << 1 << false;
        QTest::newRow("file texts") << none << "90" << none << "1" << 90 << true;
        // A negative number in the file is limited to 1, just as the 0 from the platform store is.
        QTest::newRow("file true") << none << "-5" << none << "true" << 1 << true;
        // Text that is no number gives the default of 1 s, and the word true counts only in lower
        // case.
        QTest::newRow("file TRUE is false") << none << "abc" << none << "TRUE" << 1 << false;
        QTest::newRow("file 0 is false") << none << "12" << none << "0" << 12 << false;
    }
    void restoreDurationAndOrder()
    {
        QFETCH(QVariant, platformDuration);
        QFETCH(QString, fileDuration);
        QFETCH(QVariant, platformShuffle);
        QFETCH(QString, fileShuffle);
        QFETCH(int, duration);
        QFETCH(bool, shuffle);
        if (platformDuration.isValid())
            _store->setInt(model::Playlist::kDurationKey, platformDuration.toLongLong());
        if (!fileDuration.isEmpty())
            SimpleStore::setString(model::Playlist::kDurationKey, fileDuration);
        if (platformShuffle.isValid())
            _store->setBool(model::Playlist::kShuffleKey, platformShuffle.toBool());
        if (!fileShuffle.isEmpty())
            SimpleStore::setString(model::Playlist::kShuffleKey, fileShuffle);
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.state->durationSec(), duration);
        QCOMPARE(rig.state->durationText(), QString::number(duration));
        QCOMPARE(rig.state->shuffle(), shuffle);
    }

    // The platform store keeps typed values, an integer and a bool, while the file keeps texts.
    // The file is written only when the platform store refuses, so after the first two changes it
    // must still lack the duration.
    void storedFormsInBothStores()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.state->onDurationSlider(90.4);
        rig.state->toggleShuffle();
        QCOMPARE(_store->getInt(model::Playlist::kDurationKey), std::optional<qint64>(90));
        QCOMPARE(_store->getBool(model::Playlist::kShuffleKey), std::optional<bool>(true));
        QVERIFY(!SimpleStore::getString(model::Playlist::kDurationKey));
        // The platform store refuses writes: the file takes the text forms.
        _store->setFailOnWrite(true);
        rig.state->onDurationSlider(12);
        // Shuffle was on, so this turns it off and the file gets "0"; the toggle at the end of the
        // test writes "1".
        rig.state->toggleShuffle();
        // Only the first twelve slots hold defaults, so slot 20 is empty and the tap stores the
        // current state there, which forces a write of the preset list.
        rig.state->tapSlot(20);
        QCOMPARE(SimpleStore::getString(model::Playlist::kDurationKey), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(SimpleStore::getString(model::Playlist::kShuffleKey), std::optional<QString>(QStringLiteral("0")));
        const std::optional<QString> presets = SimpleStore::getString(model::PresetStore::kKey);
        QVERIFY(presets);
        QCOMPARE(model::preset_codec::decode(*presets), std::optional<model::PresetSlots>(rig.state->savedPresets()));
        rig.state->toggleShuffle();
        QCOMPARE(SimpleStore::getString(model::Playlist::kShuffleKey), std::optional<QString>(QStringLiteral("1")));
    }

    // An emptied list has to be told apart from a first run, or the next start would bring the
    // defaults back.
    void clearAllSurvivesRestart()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.state->filledSlotCount(), 12);
        rig.state->togglePlay();
        QVERIFY(rig.state->running());
        rig.state->clearAllPresets();
        QVERIFY(!rig.state->running());
        QCOMPARE(rig.state->filledSlotCount(), 0);
        QCOMPARE(rig.state->playlistIndex(), 0);
        // The key stays, holding the encoded empty list. Removing it would look like nothing
        // stored, and the rebuild below would find twelve presets again.
        QCOMPARE(_store->getString(model::PresetStore::kKey), std::optional<QString>(model::preset_codec::encode(model::PresetSlots{})));
        rig.build();
        QCOMPARE(rig.state->filledSlotCount(), 0);
    }

    // --- debounced sending -----------------------------------------------------------------

    void firstFlushSendsAtOnceThenSpacing()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        // Nothing has been sent through the debounce yet, so there is no spacing to keep and the
        // frames go out without the clock moving.
        rig.state->tapSelector(11);  // one scroll: start, page change, end -> flush
        QCOMPARE(rig.state->modeId(), 139);
        QCOMPARE(rig.drain(), effectFrames(139, 80, 100));
        // 100 ms later: too early, retried 180 ms later with whatever is pending then.
        rig.clock.advanceMs(100);
        // The retry is counted from this early attempt, not from the last send: the attempt at 100
        // ms leads to a send at 280 ms, not at 180 ms. Mode 140 is replaced by 141 before then and
        // is never sent.
        rig.state->tapSelector(12);
        rig.state->tapSelector(13);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QCOMPARE(rig.state->pendingModeId(), std::optional<int>(141));
        rig.clock.advanceMs(179);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        rig.clock.advanceMs(1);
        QCOMPARE(rig.drain(), effectFrames(141, 80, 100));
        QCOMPARE(rig.state->pendingModeId(), std::nullopt);
        // The retry must not leave a timer behind once nothing is pending.
        QCOMPARE(rig.clock.activeTimers(), 0);
    }

    void pageChangeOutsideScrollWaits120()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        // A page change that arrives outside any scroll (not from the carousel's own moves).
        rig.state->_onPageChanged(20);
        // The clock reports microseconds, so 120'000 is 120 ms.
        QCOMPARE(rig.clock.nextDueInUs(), qint64(120'000));
        rig.clock.advanceMs(119);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        rig.state->_onPageChanged(21); // restarts the 120 ms
        rig.clock.advanceMs(119);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        rig.clock.advanceMs(1);
        // The send comes 239 ms after the first page change, because the second one started the
        // wait again at 119 ms. Only the later page, position 21 with code 149, is sent.
        QCOMPARE(rig.drain(), effectFrames(149, 80, 100));
    }

    void tenCardSwipeSendsOnlyTheLast()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        rig.carousel->beginDrag();
        // Twenty half-card drags move ten cards and take 200 ms, longer than both the 120 ms wait
        // and the 180 ms spacing, so a timer started in mid-drag would have fired by now.
        for (int i = 0; i < 20; ++i) {
            rig.carousel->dragBy(0.5);
            rig.clock.advanceMs(10);
        }
        QVERIFY(rig.state->scrolling());
        QCOMPARE(rig.clock.activeTimers(), 0);  // no timer while scrolling
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // The end of the scroll is what flushes, so the frames are expected without advancing the
        // clock.
        rig.carousel->endDrag(0);
        QCOMPARE(rig.carousel->page(), 10);
        QCOMPARE(rig.drain(), effectFrames(model::catalogue()[10].code, 80, 100));
        QVERIFY(!rig.state->scrolling());
    }

    void scrubSendsAtMostEvery180AndTheLast()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        QList<qint64> sendTimes;
        int lastCode = 0;
        // Notes the hand-driven time at which each mode frame arrives. Byte 2 with the value 0x03
        // picks out the mode frames and byte 3 holds the code, so speed and brightness frames are
        // not counted.
        connect(&rig.module, &FakeModule::frameReceived, this, [&](const QByteArray &frame) {
            if (quint8(frame[2]) == 0x03) {
                sendTimes << rig.clock.nowMs();
                lastCode = quint8(frame[3]);
            }
        });
        // 2 s of scrubbing, a new position every 16 ms; each jump is a scroll of its own.
        int position = 0;
        for (int t = 0; t < 2000; t += 16) {
            rig.state->scrubSelector(++position);
            rig.state->scrubSelector(position); // same position again: nothing
            rig.clock.advanceMs(16);
            // Times are taken on arrival, so events are handled after every 16 ms step; otherwise
            // frames would pile up and all carry a late time.
            QCoreApplication::processEvents();
        }
        QCOMPARE(rig.state->lastScrubIndex(), std::optional<int>(position));
        // Longer than one 180 ms retry, so the last position still gets its send after the
        // scrubbing stops.
        rig.clock.advanceMs(300);
        rig.drain();
        // 2000 / 180 is 11 in whole numbers; the extra 2 allow for the immediate first send and
        // the one after the end, so at most 13.
        QVERIFY2(sendTimes.size() <= 2000 / 180 + 2, qPrintable(QString::number(sendTimes.size())));
        for (int i = 1; i < sendTimes.size(); ++i)
            QVERIFY2(sendTimes[i] - sendTimes[i - 1] >= 180,
                     qPrintable(QStringLiteral("sends %1 ms apart").arg(sendTimes[i] - sendTimes[i - 1])));
        QCOMPARE(lastCode, model::catalogue()[size_t(position)].code);
    }

    void tapSelectedCardResendsAtOnce()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.state->tapCard(0);  // the selected card at first show
        QCOMPARE(rig.drain(), effectFrames(128, 80, 100));
        // The clock has not moved since the first tap, so a repeat within 180 ms shows that
        // tapping the selected card bypasses the spacing.
        rig.state->tapCard(0);
        QCOMPARE(rig.drain(), effectFrames(128, 80, 100));
        // A neighbour: the carousel moves there and the debounce sends it.
        rig.state->tapCard(1);
        QCOMPARE(rig.state->modeId(), 129);
        // The clock still stands where it did for the two resends, so they do not hold back this
        // debounced send.
        QCOMPARE(rig.drain(), effectFrames(129, 80, 100));
    }

    void sendCurrentModeInOrder_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("catalogue entry") << 141;
        QTest::newRow("code outside the catalogue") << 7;
    }
    void sendCurrentModeInOrder()
    {
        QFETCH(int, code);
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(code, 1, 1, 30, 40)}});
        // Set directly because the carousel has no card for code 7. The mode must be sent even
        // when there is no catalogue entry to look up.
        rig.state->_modeId = code;
        rig.state->onSpeedSlider(55.5);
        rig.state->onBrightnessSlider(66.4);
        // Removes the sliders' own frames, which would otherwise come before the three under test.
        rig.drain();
        QCoro::waitFor(rig.state->sendCurrentModePublic());
        // 55.5 rounds up to 56 and 66.4 down to 66. The preset in slot 0 holds 30 and 40, so these
        // values also show that the sliders' state is sent and not the preset.
        QCOMPARE(rig.drain(), effectFrames(code, 56, 66));
    }

    void slidersRoundAndSend()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        rig.state->onBrightnessSlider(40.5);
        rig.state->onSpeedSlider(12.4);
        QCOMPARE(rig.state->brightness(), 41);
        QCOMPARE(rig.state->speed(), 12);
        const QList<QByteArray> frames = rig.drain();
        // Only the presence of both frames is checked, so other frames or another order would not
        // fail this test.
        QVERIFY2(frames.contains(Protocol::brightness(41)) && frames.contains(Protocol::speed(12)), qPrintable(hexList(frames)));
    }

    // --- run-time field ----------------------------------------------------------------------

    void runTimeTyping_data()
    {
        // Each entry is the whole field text after one edit, fed in one by one as typing would do.
        // The duration follows each edit within 1 to 180 s, but the text is left as typed until it
        // is submitted, so that the field does not change under the user's cursor.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("submit");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("fieldText");
        QTest::newRow("0 sets 1, field keeps 0") << QStringList{"0"} << false << 1 << "0";
        QTest::newRow("0 submitted shows 1") << QStringList{"0"} << true << 1 << "1";
        QTest::newRow("999 sets 180") << QStringList{"9", "99", "999"} << false << 180 << "999";
        QTest::newRow("999 submitted") << QStringList{"999"} << true << 180 << "180";
        QTest::newRow("cleared changes nothing") << QStringList{"4", ""} << false << 4 << "";
        // The empty text does not touch the duration, so submitting has the earlier 4 to put back.
        QTest::newRow("empty submitted puts value back") << QStringList{"4", ""} << true << 4 << "4";
        QTest::newRow("leading zeros") << QStringList{"007"} << true << 7 << "7";
    }
    void runTimeTyping()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, submit);
        QFETCH(int, duration);
        QFETCH(QString, fieldText);
        Rig rig;
        QVERIFY(rig.start());
        for (const QString &text : edits)
            rig.state->onDurationTextEdited(text);
        if (submit)
            rig.state->onDurationSubmitted();
        QCOMPARE(rig.state->durationSec(), duration);
        QCOMPARE(rig.state->durationText(), fieldText);
    }

    // --- presets -----------------------------------------------------------------------------

    void tapEmptySlotStoresCurrentState()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Positions and codes are different numbers in general: position 11 holds code 139, while
        // here both happen to be 40.
        rig.state->tapSelector(40);  // custom-range code 40
        rig.state->onSpeedSlider(9);
        rig.state->onBrightnessSlider(19);
        rig.state->onDurationSlider(75);
        rig.drain();
        rig.state->tapSlot(30);
        const model::ModeEffect *effect = model::effectForCode(40);
        // The colours come from the catalogue entry and the weight starts at 1; the other four
        // values are what the page shows at that moment.
        QCOMPARE(rig.state->savedPresets()[30], std::optional<model::ModePreset>(model::ModePreset{40, 9, 19, 75, effect->colors[0], effect->colors[1], 1}));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QCOMPARE(model::preset_codec::decode(*_store->getString(model::PresetStore::kKey)),
                 std::optional<model::PresetSlots>(rig.state->savedPresets()));
    }

    void tapFilledSlotPlaysIt()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Slot 1 holds code 8, which has no catalogue entry, for the second half of the test.
        fill(rig, {{0, preset(150, 5, 1, 22, 33)}, {1, preset(8)}});
        rig.drain();
        rig.state->tapSlot(0);
        QCOMPARE(rig.state->modeId(), 150);
        QCOMPARE(rig.state->speed(), 22);
        QCOMPARE(rig.state->brightness(), 33);
        QCOMPARE(rig.carousel->page(), model::positionOfCode(150));
        // Sent at once, then the carousel's move goes through the debounce as a user move.
        QCOMPARE(rig.drain(), effectFrames(150, 22, 33) + effectFrames(150, 22, 33));
        // A code outside the catalogue: nothing.
        rig.state->tapSlot(1);
        QCOMPARE(rig.state->modeId(), 150);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    void weightEditAndRemove()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.state->setPresetWeight(3, 7);
        QCOMPARE(rig.state->savedPresets()[3]->weight, 7);
        rig.state->removePreset(3);
        QVERIFY(!rig.state->savedPresets()[3]);
        // Comparing whole slot lists also checks the gap: slot 3 must come back empty, and the
        // presets after it must not move up.
        QCOMPARE(model::preset_codec::decode(*_store->getString(model::PresetStore::kKey)),
                 std::optional<model::PresetSlots>(rig.state->savedPresets()));
    }

    // --- playlist ----------------------------------------------------------------------------

    void playlistInOrderWrapsAround()
    {
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{3, preset(128, 2)}, {7, preset(129, 3)}, {20, preset(130, 4)}});
        // Starts from the last filled slot without going through play, so the first step already
        // has to wrap. Slot 20 lasts 4 s, then slot 3 lasts 2 s and slot 7 follows; empty slots in
        // between take no time.
        rig.state->_playlist._index = 20;
        rig.state->_playlist._scheduleNext();
        rig.clock.advanceMs(4000);
        QCOMPARE(rig.state->playlistIndex(), 3);
        rig.clock.advanceMs(1999);
        QCOMPARE(rig.state->playlistIndex(), 3);
        rig.clock.advanceMs(1);
        QCOMPARE(rig.state->playlistIndex(), 7);
        QCOMPARE(rig.state->modeId(), 129);
        // The flag that marks the carousel's move as the playlist's own must be down again, or a
        // later move by the user would be taken for one.
        QVERIFY(!rig.state->syncing());
    }

    void playlistStartAndFrames()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Slot 5 carries the speed and brightness the controller already has, slot 9 different
        // ones, so the two steps show both the short and the full send.
        fill(rig, {{5, preset(139, 1, 1, 80, 100)}, {9, preset(150, 2, 1, 30, 50)}});
        rig.drain();
        rig.state->togglePlay();
        QVERIFY(rig.state->running());
        QCOMPARE(rig.state->playlistIndex(), 5);
        QVERIFY(rig.state->isPlayingSlot(5));
        // The effect; brightness and speed equal the controller's, so not repeated. The
        // playlist's own carousel move sends nothing more.
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::rgbMode(139)});
        QCOMPARE(rig.carousel->page(), model::positionOfCode(139));
        rig.clock.advanceMs(1000);
        QVERIFY(rig.state->running());
        // A playlist step sends brightness before speed, unlike effectFrames(), so the list is
        // written out here.
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::rgbMode(150), Protocol::brightness(50), Protocol::speed(30)}));
        QCOMPARE(rig.state->modeId(), 150);
        QCOMPARE(rig.state->speed(), 30);
        QCOMPARE(rig.state->pendingModeId(), std::nullopt);
        // Slot 9 lasts 2 s and is the last filled one, so the playlist returns to slot 5.
        rig.clock.advanceMs(2000);
        QCOMPARE(rig.state->playlistIndex(), 5);
        QVERIFY(rig.state->running());
    }

    void playlistWithNothingFilledDoesNotStart()
    {
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {});
        rig.state->togglePlay();
        QVERIFY(!rig.state->running());
        QCOMPARE(rig.clock.activeTimers(), 0);
    }

    // The durations are put in place by fill() and so escape the limits applied when presets are
    // read. The playlist therefore has to limit them again: 0 and INT_MIN wait 1 s, 500 waits 180
    // s.
    void stepDurations_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("stepMs");
        QTest::newRow("0 s plays 1 s") << 0 << 1000;
        QTest::newRow("500 s plays 180 s") << 500 << 180000;
        QTest::newRow("negative plays 1 s") << INT_MIN << 1000;
        QTest::newRow("42 s") << 42 << 42000;
    }
    void stepDurations()
    {
        QFETCH(int, stored);
        QFETCH(int, stepMs);
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(128, stored)}});
        rig.state->togglePlay();
        QCOMPARE(rig.clock.nextDueInUs(), qint64(stepMs) * 1000);
    }

    // A step that fires late takes its lateness off the next wait, so the steps keep their
    // rhythm; one more than a whole step late starts afresh.
    void lateStepKeepsTheRhythm_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("nextWaitMs");
        QTest::newRow("on time") << 0 << 2000;
        QTest::newRow("30 ms late") << 30 << 1970;
        QTest::newRow("1 ms early") << -1 << 2001;
        // At exactly one step late the lateness would leave a wait of 0 ms, so the full 2000 ms
        // are used and missed steps are not caught up in a burst.
        QTest::newRow("a whole step late") << 2000 << 2000;
    }
    void lateStepKeepsTheRhythm()
    {
        QFETCH(int, lateMs);
        QFETCH(int, nextWaitMs);
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(128, 2)}, {1, preset(129, 2)}});
        rig.state->togglePlay();
        // Moves the due time instead of the clock: 30 ms late means the step was due 30 ms ago,
        // which leaves 2000 - 30 = 1970 ms. The negative row puts it 1 ms ahead and gives 2001 ms.
        rig.state->_playlist._stepDueUs = rig.clock.nowUs() - qint64(lateMs) * 1000;
        rig.state->_playlist._scheduleNext();
        QCOMPARE(rig.clock.nextDueInUs(), qint64(nextWaitMs) * 1000);
    }

    void emptySlotStepsWithDefaultDuration()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Set before play, because moving this slider stops a running playlist.
        rig.state->onDurationSlider(9);
        fill(rig, {{0, preset(128, 2)}});
        rig.state->togglePlay();
        // Removing slots while running does not stop the playlist.
        rig.state->removePreset(0);
        rig.clock.advanceMs(2000);
        QVERIFY(rig.state->running());
        // With no preset left to give a duration, the step falls back to the page's own 9 s rather
        // than the 2 s of the removed preset.
        QCOMPARE(rig.clock.nextDueInUs(), qint64(9000) * 1000);
    }

    void oneFilledSlotShuffledRepeats()
    {
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{4, preset(128)}});
        // Shuffle leaves out the slot just played, which here is the only one. The pick must then
        // return that slot again instead of finding nothing.
        rig.state->toggleShuffle();
        rig.state->togglePlay();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rig.state->playlistIndex(), 4);
            rig.clock.advanceMs(1000);
        }
        QVERIFY(rig.state->running());
    }

    void twoFilledSlotsAlternateStrictly()
    {
        Rig rig;
        QVERIFY(rig.start());
        // The weights 1 and 10 must make no difference: with the current slot left out, only the
        // other one can be picked.
        fill(rig, {{2, preset(128, 1, 1)}, {40, preset(129, 1, 10)}});
        rig.state->toggleShuffle();
        rig.state->togglePlay();
        int previous = rig.state->playlistIndex();
        for (int i = 0; i < 30; ++i) {
            rig.clock.advanceMs(1000);
            QVERIFY(rig.state->playlistIndex() != previous);
            previous = rig.state->playlistIndex();
        }
    }

    void weightedPickDistribution_data()
    {
        QTest::addColumn<int>("weightC");
        QTest::addColumn<double>("expectedC");
        // Slot 0 is left out of the draw, so its weight does not count: slots 1 and 2 have 1 + 8 =
        // 9 together and slot 2 gets 8/9, not 8/10.
        QTest::newRow("1,1,8") << 8 << 8.0 / 9;
        QTest::newRow("1,1,1") << 1 << 1.0 / 2;
        QTest::newRow("C weight 0 counts as 1") << 0 << 1.0 / 2;
        QTest::newRow("C weight -5 counts as 1") << -5 << 1.0 / 2;
    }
    void weightedPickDistribution()
    {
        QFETCH(int, weightC);
        QFETCH(double, expectedC);
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(128, 1, 1)}, {1, preset(129, 1, 1)}, {2, preset(130, 1, weightC)}});
        constexpr int kDraws = 20000;
        int picksC = 0;
        for (int i = 0; i < kDraws; ++i) {
            // The argument is the slot to leave out, so slot 0 must not come up once in all the
            // draws.
            const int pick = rig.state->_playlist._weightedRandomIndex(0);
            QVERIFY(pick == 1 || pick == 2);
            picksC += pick == 2 ? 1 : 0;
        }
        const double share = double(picksC) / kDraws;
        // With 20000 draws the share varies by about 0.0035 at a chance of one half, so 0.02 is
        // wide enough for chance and still tells 8/9 from 8/10.
        QVERIFY2(qAbs(share - expectedC) < 0.02, qPrintable(QStringLiteral("C picked %1").arg(share)));
    }

    // Weights near INT_MAX: the total is summed in 64 bits, so the pick stays proportional.
    void weightedPickHugeWeights()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Three times INT_MAX does not fit in 32 bits; an overflowing total would skew the pick or
        // make it fail.
        fill(rig, {{0, preset(128, 1, INT_MAX)}, {1, preset(129, 1, INT_MAX)}, {2, preset(130, 1, INT_MAX)}});
        int counts[3] = {};
        for (int i = 0; i < 3000; ++i)
            ++counts[rig.state->_playlist._weightedRandomIndex()];
        // Equal weights give about 1000 picks each out of 3000, with a usual spread near 26, so
        // the limits of 800 and 1200 leave ample room.
        for (int c : counts)
            QVERIFY2(c > 800 && c < 1200, qPrintable(QStringLiteral("%1 %2 %3").arg(counts[0]).arg(counts[1]).arg(counts[2])));
        QCOMPARE(rig.state->_playlist._weightedRandomIndex(0) != 0, true);
        fill(rig, {{6, preset(128)}});
        // Leaving out the only filled slot still returns it, and with no slot filled the result
        // below is 0, so the caller gets a valid index either way.
        QCOMPARE(rig.state->_playlist._weightedRandomIndex(6), 6);
        fill(rig, {});
        QCOMPARE(rig.state->_playlist._weightedRandomIndex(), 0);
    }

    void stopConditions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("stops");
        QTest::newRow("play/stop button") << "toggle" << true;
        QTest::newRow("carousel drag") << "drag" << true;
        QTest::newRow("selector tap") << "selectorTap" << true;
        QTest::newRow("selector scrub") << "scrub" << true;
        QTest::newRow("card tap") << "cardTap" << true;
        QTest::newRow("run-time typed") << "typed" << true;
        // The duration is 1 at the start and the text typed is "1", so nothing changes; a stop
        // follows from a new value, not from the edit itself.
        QTest::newRow("run-time typed same value") << "typedSame" << false;
        QTest::newRow("duration slider") << "durationSlider" << true;
        QTest::newRow("filled slot tap") << "slotTap" << true;
        QTest::newRow("empty slot tap") << "emptySlotTap" << false;
        QTest::newRow("clear all") << "clearAll" << true;
        QTest::newRow("another page shown") << "otherPage" << true;
        QTest::newRow("stopPlaylistPublic") << "public" << true;
        QTest::newRow("brightness slider") << "brightness" << false;
        QTest::newRow("speed slider") << "speed" << false;
        QTest::newRow("told again it is shown") << "shownAgain" << false;
        // The order toggle may restart the playlist, but it must be running again by the time the
        // call returns.
        QTest::newRow("order toggle restarts") << "shuffle" << false;
        QTest::newRow("weight edit") << "weight" << false;
        QTest::newRow("own step moves the carousel") << "step" << false;
    }
    void stopConditions()
    {
        QFETCH(QString, action);
        QFETCH(bool, stops);
        Rig rig;
        QVERIFY(rig.start());
        // Steps of 5 s keep the playlist from moving by itself: the clock stands still for every
        // action except the last, which advances by exactly one step.
        fill(rig, {{0, preset(128, 5)}, {1, preset(141, 5)}});
        rig.state->togglePlay();
        QVERIFY(rig.state->running());
        ModePageState &st = *rig.state;
        if (action == "toggle") st.togglePlay();
        else if (action == "drag") { rig.carousel->beginDrag(); rig.carousel->dragBy(0.2); rig.carousel->endDrag(0); }
        else if (action == "selectorTap") st.tapSelector(50);
        else if (action == "scrub") st.scrubSelector(50);
        else if (action == "cardTap") st.tapCard(0);
        else if (action == "typed") st.onDurationTextEdited("7");
        else if (action == "typedSame") st.onDurationTextEdited("1");
        else if (action == "durationSlider") st.onDurationSlider(8);
        else if (action == "slotTap") st.tapSlot(1);
        else if (action == "emptySlotTap") st.tapSlot(9);
        else if (action == "clearAll") st.clearAllPresets();
        else if (action == "otherPage") st.setShown(false);
        else if (action == "public") st.stopPlaylistPublic();
        else if (action == "brightness") st.onBrightnessSlider(20);
        else if (action == "speed") st.onSpeedSlider(20);
        else if (action == "shownAgain") st.setShown(true);
        else if (action == "shuffle") st.toggleShuffle();
        else if (action == "weight") st.setPresetWeight(0, 3);
        else if (action == "step") rig.clock.advanceMs(5000);
        QCOMPARE(st.running(), !stops);
        // A running playlist must have its step timer. A stopped one may leave a timer only for an
        // effect still waiting in the debounce, so a forgotten step timer shows up here.
        QCOMPARE(rig.clock.activeTimers() > 0, !stops || st.pendingModeId().has_value());
    }

    // The playlist runs only while its page is shown: a play asked for while another page is
    // shown (a start option, a shortcut) does not start it, and one asked for once the page
    // is shown again does.
    void playWaitsForThePageToBeShown()
    {
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(128, 5)}, {1, preset(141, 5)}});
        rig.state->setShown(false);
        rig.state->togglePlay();
        QVERIFY(!rig.state->running());
        rig.state->setShown(true);
        // Also shows that the earlier request was not kept: if showing the page had started the
        // playlist, this toggle would stop it and the check below would fail.
        rig.state->togglePlay();
        QVERIFY(rig.state->running());
    }

    // The play button pressed while the carousel still settles from the user's move: that
    // move ends as the user's (its effect is flushed), the playlist's own move then neither
    // sends again nor leaves the page thinking it still scrolls.
    void playlistStartsDuringAUserMove()
    {
        Rig rig;
        QVERIFY(rig.start());
        fill(rig, {{0, preset(141, 5)}});
        rig.drain();
        // Animation is needed so that the tap leaves the carousel in motion. It runs on real time,
        // not on the hand-driven clock, which is why its end is awaited further down.
        rig.carousel->setAnimationsEnabled(true);
        rig.state->tapSelector(60);
        QVERIFY(rig.carousel->isAnimating());
        QVERIFY(rig.state->scrolling());
        rig.state->togglePlay();
        QVERIFY(rig.state->running());
        // Checked before the animation ends: the user's scroll has to be closed when the playlist
        // takes over, not when the carousel comes to rest.
        QVERIFY(!rig.state->scrolling());
        QTRY_VERIFY(!rig.carousel->isAnimating());
        QVERIFY(!rig.state->syncing());
        QVERIFY(rig.state->running());
        QCOMPARE(rig.carousel->page(), model::positionOfCode(141));
        QCOMPARE(rig.state->modeId(), 141);
        const QList<QByteArray> frames = rig.drain();
        // The single frame is the playlist's own send; a second one would mean its carousel move
        // had also gone through the debounce. Other modes are not checked, since the user's
        // interrupted move may add its frames.
        QCOMPARE(frames.count(Protocol::rgbMode(141)), 1);
        // Later page changes outside a scroll still wait the 120 ms.
        rig.state->_onPageChanged(3);
        QCOMPARE(rig.clock.nextDueInUs(), qint64(120'000));
    }

    // The clock outlives the state, so a step timer left on it would call into a destroyed object
    // when it next fired.
    void destroyingTheStateStopsThePlaylist()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.state->togglePlay();
        QVERIFY(rig.clock.activeTimers() > 0);
        rig.state.reset();
        QCOMPARE(rig.clock.activeTimers(), 0);
    }
};

QTEST_MAIN(TestModeState)
#include "test_mode_state.moc"
