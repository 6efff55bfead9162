// OSC against the real shell: messages sent with liblo to the port on 127.0.0.1 move the
// pages' controls, reach the module through the same paced paths, and bad ones do nothing
// but count.
#include "live_input/live_input.h"
#include "manual_clock.h"
#include "model/custom_program.h"
#include "model/mode_effect.h"
#include "osc/effect_names.h"
#include "osc_rig.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/channels_page/channel_fader.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/link_monitor/osc_traffic_line.h"

#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <cstring>
#include <functional>
#include <lo/lo.h>

using namespace test_link;
using Counters = osc::OscServer::Counters;
using ShellCheck = std::function<bool(AppShell &)>;
using Counter = qint64 Counters::*;

// Table columns travel through Qt's meta-type system, which does not know a std::function or a
// pointer to a member by itself. The declarations have to stand before the first addColumn() or
// QFETCH() of these types, and outside any namespace.
Q_DECLARE_METATYPE(ShellCheck)
Q_DECLARE_METATYPE(Counter)

namespace {

// A channel level no page sends: the drain's marker.
constexpr PwmMarker kMarker{20, 77};

// What a frame sets: its command, and the channel for a channel level, so that the last
// frame of a kind is the value the fixture is left with.
QByteArray kindOf(const QByteArray &frame)
{
    // The third byte is the command, and mid() gives an empty kind for a frame too short to have
    // one. The size checks that follow keep the indexing inside the frame.
    QByteArray kind = frame.mid(2, 1);
    if (frame.size() > 4 && frame[2] == char(0x07))
        kind += frame[4];
    // Two commands need one byte more to tell their channels apart, and it sits at a different
    // place in each. Without it, a level for channel 6 would count as a newer value of channel 5.
    if (frame.size() > 3 && frame[2] == char(0x05))
        kind += frame[3];
    return kind;
}

// Every frame of `expected` is the last of its kind in frames: the newest value went last.
QString lastOfTheirKind(const QList<QByteArray> &frames, const QList<QByteArray> &expected)
{
    // For each wanted frame the whole list is scanned and the latest frame of the same kind is
    // kept. With frames A1, A2, B1 and expected A2, B1 the result is empty, meaning no problem;
    // with A2, A1 it names A1. The order between different kinds is not compared.
    for (const QByteArray &want : expected) {
        QByteArray last;
        for (const QByteArray &frame : frames)
            if (kindOf(frame) == kindOf(want))
                last = frame;
        // A kind that never went out leaves last empty, which differs from the wanted frame and is
        // reported too.
        if (last != want)
            return QStringLiteral("wanted %1 last, got %2 in %3")
                .arg(QString::fromLatin1(want.toHex(' ')), QString::fromLatin1(last.toHex(' ')), hexList(frames));
    }
    return {};
}

// No frame of an expected frame's kind but that one: nothing stale (the old look of a page
// brought forward) went out before it.
QString onlyOfTheirKind(const QList<QByteArray> &frames, const QList<QByteArray> &expected)
{
    // Repeats of the wanted frame pass, and so does a list with none of its kind. A test that
    // needs the frame to be there has to call lastOfTheirKind() as well.
    for (const QByteArray &want : expected)
        for (const QByteArray &frame : frames)
            if (kindOf(frame) == kindOf(want) && frame != want)
                return QStringLiteral("wanted only %1 of its kind, got %2 in %3")
                    .arg(QString::fromLatin1(want.toHex(' ')), QString::fromLatin1(frame.toHex(' ')), hexList(frames));
    return {};
}

// Nothing of the pages' is waiting to go out: the Mode page's debounce and carousel, the
// Custom page's program, the controller's paced frames.
bool settled(AppShell &shell, PassThroughController &controller)
{
    const mode_page::ModePageState &mode = shell.modePage()->state();
    // Each term is a place where a frame can still wait. A page that gains another delayed send
    // needs its term here, or drainRig() may return before that frame has gone out.
    return !mode.pendingModeId() && !mode.scrolling() && !shell.customPage()->state().isSending()
           && !shell.channelsPage()->state().isSendingAll() && !controller.isHoldingFrames();
}

// Collects the frames the module received since the last drain. Tests call it once and ignore the
// result, to discard what connecting or the preparation sent, and again after the action to get
// what that action caused.
QList<QByteArray> drainRig(OscRig &rig)
{
    return drain(rig.harness->module, *rig.harness->controller, kMarker,
                 [&] { return settled(rig.shell(), *rig.harness->controller); });
}

// The Mode page starts on the catalogue's first entry, so this is where a single step forward
// lands.
int secondEffectCode() { return model::catalogue()[1].code; }

} // namespace

// Every test builds its own OscRig, so counters, page states and the connection start afresh and
// no test depends on another having run.
class TestOscShell : public QObject {
    Q_OBJECT

private slots:
    void addressMovesTheControlAndReachesTheModule_data();
    void addressMovesTheControlAndReachesTheModule();
    void badInputDoesNothingAndIsCounted_data();
    void badInputDoesNothingAndIsCounted();
    void presetTapsAsTheTileDoes();
    void playlistPlaysAndStops();
    void customSlotIsApplied();
    void previousGoesOneCardBack();
    void bundleRunsItsMessagesInOrder();
    void patternMovesEveryFaderItNames();
    void aRiddenFaderEndsOnItsLastLevel();
    void aMessageTakesTheLightBackFromLiveInput();
    void senderNotAllowedIsDroppedAndCounted();
    void listensOnThisMachineAloneUnlessTold();
    void feedbackFollowsATapAndSyncSendsEverything();
    void linkMonitorCountsWhatCameIn();
    void aFloodIsReadInTurnsThatLeaveRoomForTheWindow();
};

// A row holds the address, its arguments, the index of the page that must be in front afterwards,
// the frames that must go out last of their kind, and a check of the page's state. The C++ type of
// an argument selects its OSC type: 40 is sent as an integer, 0.25 as a float, true as a type tag
// without data.
void TestOscShell::addressMovesTheControlAndReachesTheModule_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<ShellCheck>("shows");

    // The return types are written out because a deduced one would drop the reference and try to
    // copy the state. The row checks capture these helpers by value, since they are called long
    // after this function has returned.
    const auto color = [](AppShell &s) -> color_tabs::ColorTabsState & { return s.colorPage()->state(); };
    const auto mode = [](AppShell &s) -> mode_page::ModePageState & { return s.modePage()->state(); };
    const auto channels = [](AppShell &s) -> channels::ChannelsPageState & { return s.channelsPage()->state(); };

    QTest::newRow("power off") << QByteArray("/tindra/power") << QVariantList{0} << 0
                               << QList<QByteArray>{Protocol::power(false)}
                               << ShellCheck([](AppShell &s) { return !s.isPowerOn(); });
    QTest::newRow("power T") << QByteArray("/tindra/power") << QVariantList{true} << 0
                             << QList<QByteArray>{Protocol::power(true)}
                             << ShellCheck([](AppShell &s) { return s.isPowerOn(); });
    QTest::newRow("brightness int") << QByteArray("/tindra/brightness") << QVariantList{40} << 0
                                    << QList<QByteArray>{Protocol::brightness(40)}
                                    << ShellCheck([=](AppShell &s) { return color(s).brightness() == 40; });
    // A float is a share of the full range: 0.25 of 100 is 25.
    QTest::newRow("brightness float") << QByteArray("/tindra/brightness") << QVariantList{0.25} << 0
                                      << QList<QByteArray>{Protocol::brightness(25)}
                                      << ShellCheck([=](AppShell &s) { return color(s).brightness() == 25; });
    QTest::newRow("color ints") << QByteArray("/tindra/color") << QVariantList{255, 128, 0} << 0
                                << QList<QByteArray>{Protocol::rawRgb(255, 128, 0)}
                                << ShellCheck([=](AppShell &s) { return color(s).ringColor() == qRgb(255, 128, 0); });
    // Float parts run from 0 to 1 and are scaled to bytes, so 1.0 becomes 255.
    QTest::newRow("color floats") << QByteArray("/tindra/color") << QVariantList{0.0, 0.0, 1.0} << 0
                                  << QList<QByteArray>{Protocol::rawRgb(0, 0, 255)}
                                  << ShellCheck([=](AppShell &s) { return color(s).ringColor() == qRgb(0, 0, 255); });
    QTest::newRow("color text") << QByteArray("/tindra/color") << QVariantList{QStringLiteral("#00FF00")} << 0
                                << QList<QByteArray>{Protocol::rawRgb(0, 255, 0)}
                                << ShellCheck([=](AppShell &s) { return color(s).ringColor() == qRgb(0, 255, 0); });
    // The argument is the cold share and the warm share is the rest: 30 cold leaves 70 warm, the
    // first number in the frame.
    QTest::newRow("white") << QByteArray("/tindra/white") << QVariantList{30} << 0
                           << QList<QByteArray>{Protocol::colorTemperature(70, 30)}
                           << ShellCheck([=](AppShell &s) {
                                  // The Color page has several tabs, so the right page in front is
                                  // not enough; the white tab has to be chosen as well.
                                  return color(s).cold() == 30 && color(s).tabIndex() == color_tabs::ColorTabsState::kCctTab;
                              });
    QTest::newRow("effect code") << QByteArray("/tindra/effect") << QVariantList{139} << 1
                                 << QList<QByteArray>{Protocol::rgbMode(139)}
                                 << ShellCheck([=](AppShell &s) { return mode(s).modeId() == 139; });
    // The name has to resolve to the same code as the row above, so both spellings end in one
    // frame.
    QTest::newRow("effect name") << QByteArray("/tindra/effect") << QVariantList{QStringLiteral("Red Breath")} << 1
                                 << QList<QByteArray>{Protocol::rgbMode(139)}
                                 << ShellCheck([=](AppShell &s) { return mode(s).modeId() == 139; });
    QTest::newRow("effect next") << QByteArray("/tindra/effect/next") << QVariantList{} << 1
                                 << QList<QByteArray>{Protocol::rgbMode(secondEffectCode())}
                                 << ShellCheck([=](AppShell &s) { return mode(s).modeId() == secondEffectCode(); });
    QTest::newRow("speed") << QByteArray("/tindra/speed") << QVariantList{55} << 1
                           << QList<QByteArray>{Protocol::speed(55)}
                           << ShellCheck([=](AppShell &s) { return mode(s).speed() == 55; });
    // Channels are counted from 1 in the address and from 0 in values(), so channel 3 is read at
    // index 2.
    QTest::newRow("channel int") << QByteArray("/tindra/channel/3") << QVariantList{200} << 3
                                 << QList<QByteArray>{Protocol::channelPwm(3, 200)}
                                 << ShellCheck([=](AppShell &s) { return channels(s).values()[2] == 200; });
    QTest::newRow("channel float") << QByteArray("/tindra/channel/12") << QVariantList{1.0} << 3
                                   << QList<QByteArray>{Protocol::channelPwm(12, 255)}
                                   << ShellCheck([=](AppShell &s) { return channels(s).values()[11] == 255; });
    // Navigation changes no value, so its check has nothing to look at; the page column and the
    // frames do the work. The expected frame is the effect the untouched page shows.
    QTest::newRow("page mode") << QByteArray("/tindra/page") << QVariantList{QStringLiteral("mode")} << 1
                               << QList<QByteArray>{Protocol::rgbMode(model::catalogue()[0].code)}
                               << ShellCheck([](AppShell &) { return true; });
    QTest::newRow("page channels") << QByteArray("/tindra/page") << QVariantList{QStringLiteral("channels")} << 3
                                   << QList<QByteArray>{Protocol::channelPwm(1, 0)}
                                   << ShellCheck([](AppShell &) { return true; });
}

void TestOscShell::addressMovesTheControlAndReachesTheModule()
{
    QFETCH(QByteArray, path);
    QFETCH(QVariantList, arguments);
    QFETCH(int, page);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(ShellCheck, shows);
    OscRig rig;
    QVERIFY(rig.start());
    // Takes away the frames that connecting caused, so that the lists below hold the message's
    // effect alone.
    drainRig(rig);
    QVERIFY(rig.send(path, arguments));
    // The counter is compared without waiting, so this relies on send() returning after the server
    // has handled the datagram.
    QCOMPARE(rig.server->counters().applied, 1);
    const QList<QByteArray> received = drainRig(rig);
    QCOMPARE(rig.shell().currentIndex(), page);
    QVERIFY2(shows(rig.shell()), path.constData());
    const QString problem = lastOfTheirKind(received, frames);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A control's address brings its page forward without sending the page's old state
    // first; only the navigation sends what the page shows, as a tap on the bar does.
    if (path != "/tindra/page") {
        const QString stale = onlyOfTheirKind(received, frames);
        QVERIFY2(stale.isEmpty(), qPrintable(stale));
    }
}

// Each row names the one counter its datagram must raise. An address that does not exist, an
// argument of the wrong type, a value outside its range, a request with nothing to do and bytes
// that are not valid OSC are told apart, so a user can see what to correct in the sending program.
void TestOscShell::badInputDoesNothingAndIsCounted_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Counter>("counter");
    const auto message = [](const char *path, const QVariantList &arguments) {
        return oscDatagram(QByteArray(path), arguments);
    };
    QTest::newRow("unknown address") << message("/tindra/volume", {50}) << &Counters::unknownAddress;
    QTest::newRow("another program's address") << message("/mixer/fader/1", {0.5}) << &Counters::unknownAddress;
    // The channel number is part of the address, so a channel that does not exist is an unknown
    // address. A level of 256 for an existing channel is out of range instead.
    QTest::newRow("channel 21") << message("/tindra/channel/21", {1}) << &Counters::unknownAddress;
    QTest::newRow("brightness as text") << message("/tindra/brightness", {QStringLiteral("50")}) << &Counters::wrongType;
    QTest::newRow("brightness without a value") << message("/tindra/brightness", {}) << &Counters::wrongType;
    QTest::newRow("color of two values") << message("/tindra/color", {1, 2}) << &Counters::wrongType;
    QTest::newRow("page by number") << message("/tindra/page", {2}) << &Counters::wrongType;
    QTest::newRow("brightness 101") << message("/tindra/brightness", {101}) << &Counters::outOfRange;
    // A float counts as a share up to 1.0, so 2.0 is too high although the integer 2 would be a
    // valid percentage.
    QTest::newRow("brightness float 2") << message("/tindra/brightness", {2.0}) << &Counters::outOfRange;
    QTest::newRow("speed 0") << message("/tindra/speed", {0}) << &Counters::outOfRange;
    QTest::newRow("channel 256") << message("/tindra/channel/1", {256}) << &Counters::outOfRange;
    QTest::newRow("effect not in the catalogue") << message("/tindra/effect", {211}) << &Counters::outOfRange;
    QTest::newRow("preset 51") << message("/tindra/preset", {51}) << &Counters::outOfRange;
    QTest::newRow("color not hex") << message("/tindra/color", {QStringLiteral("#12345Z")}) << &Counters::outOfRange;
    QTest::newRow("page unknown") << message("/tindra/page", {QStringLiteral("settings")}) << &Counters::outOfRange;
    // The request is well formed and its slot number is valid, but the slot holds no program to
    // apply.
    QTest::newRow("empty custom slot") << message("/tindra/custom/slot", {2}) << &Counters::notApplicable;
    QTest::newRow("previous at the first card") << message("/tindra/effect/previous", {}) << &Counters::notApplicable;
    QTest::newRow("garbage") << QByteArray("\x01\x02\x03 not osc at all") << &Counters::malformed;
    // The last four bytes are the integer itself. The type tag still announces it, so the message
    // promises more than it contains.
    QTest::newRow("cut short") << message("/tindra/brightness", {40}).chopped(4) << &Counters::malformed;
    // The address fills 13 bytes and three nulls pad it to 16, as OSC aligns to four. The lengths
    // are given because a QByteArray made from the bare literal would end at the first null.
    QTest::newRow("no type tags") << QByteArray("/tindra/power\0\0\0", 16) + QByteArray("\0\0\0\1", 4)
                                  << &Counters::malformed;
    // The element announces a size that runs past the end of the datagram. A reader that believed
    // it would go beyond the buffer, so the whole datagram has to count as malformed.
    QTest::newRow("bundle element too long")
        << QByteArray("#bundle\0\0\0\0\0\0\0\0\1\0\0\1\0/tindra/power\0\0\0,i\0\0\0\0\0\0", 44) << &Counters::malformed;
}

void TestOscShell::badInputDoesNothingAndIsCounted()
{
    QFETCH(QByteArray, datagram);
    QFETCH(Counter, counter);
    OscRig rig;
    QVERIFY(rig.start());
    drainRig(rig);
    // The checks below compare differences against this copy, so they do not depend on what the
    // rig's start has already counted.
    const Counters before = rig.server->counters();
    QVERIFY(rig.sendRaw(datagram));
    const Counters after = rig.server->counters();
    QCOMPARE(after.*counter, before.*counter + 1);
    QCOMPARE(after.applied, before.applied);
    // A request with nothing to do is not an error of the sender, so bad() leaves it out; the
    // other counters used in the table add to it.
    if (counter != &Counters::notApplicable)
        QCOMPARE(after.bad(), before.bad() + 1);
    // An empty list of frames gives empty text. Comparing text rather than a size makes a failure
    // print the frames that slipped out.
    QCOMPARE(hexList(drainRig(rig)), QString());
    // The rig starts on the Color page at brightness 100. Both must still hold, which would reveal
    // a refused message that had first brought its page forward or been applied in part.
    QCOMPARE(rig.shell().currentIndex(), int(AppShell::kColorPage));
    QCOMPARE(rig.shell().colorPage()->state().brightness(), 100);
}

// One address does what a tap does: an empty tile stores, a filled one applies. The same message
// to the last tile is therefore sent twice, with opposite results.
void TestOscShell::presetTapsAsTheTileDoes()
{
    OscRig rig;
    QVERIFY(rig.start());
    mode_page::ModePageState &mode = rig.shell().modePage()->state();
    // The store starts with a few presets; the last tile is empty.
    const int filled = 0;
    // Tiles are counted from 0 here and from 1 in the address, hence the +1 in the messages below.
    const int empty = model::kPresetSlotCount - 1;
    QVERIFY(mode.presets().isFilled(filled) && !mode.presets().isFilled(empty));
    QVERIFY(rig.send("/tindra/effect", {139}));
    QVERIFY(rig.send("/tindra/speed", {33}));
    // The effect and speed frames have to be gone before the store step, which must show that it
    // sends nothing.
    drainRig(rig);
    // An empty tile takes what the page shows, as a tap on it does, and sends nothing.
    QVERIFY(rig.send("/tindra/preset", {empty + 1}));
    QVERIFY(mode.presets().isFilled(empty));
    QCOMPARE(mode.savedPresets()[size_t(empty)]->modeId, 139);
    QCOMPARE(mode.savedPresets()[size_t(empty)]->speed, 33);
    QCOMPARE(hexList(drainRig(rig)), QString());
    // A filled one is applied.
    const model::ModePreset first = *mode.savedPresets()[size_t(filled)];
    QVERIFY(rig.send("/tindra/preset", {filled + 1}));
    const QString problem = lastOfTheirKind(drainRig(rig), {Protocol::rgbMode(first.modeId), Protocol::speed(first.speed)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(mode.modeId(), first.modeId);
    // The tile was filled a moment ago, so this time the message applies it and brings back effect
    // 139, which the first preset had replaced.
    QVERIFY(rig.send("/tindra/preset", {empty + 1}));
    QCOMPARE(hexList(drainRig(rig)).contains(QString::fromLatin1(Protocol::rgbMode(139).toHex(' '))), true);
    QCOMPARE(mode.modeId(), 139);
}

void TestOscShell::playlistPlaysAndStops()
{
    OscRig rig;
    QVERIFY(rig.start());
    mode_page::ModePageState &mode = rig.shell().modePage()->state();
    // Play needs at least one filled slot; without one there would be nothing to run and the test
    // would prove nothing.
    QVERIFY(mode.filledSlotCount() > 0);
    QVERIFY(rig.send("/tindra/playlist/play", {}));
    QCOMPARE(rig.shell().currentIndex(), int(AppShell::kModePage));
    QVERIFY(mode.running());
    // A second play changes nothing.
    QVERIFY(rig.send("/tindra/playlist/play", {1.0}));
    // Playing again while the playlist runs counts as nothing to do. It must not act as a toggle,
    // which would stop the playlist.
    QCOMPARE(rig.server->counters().notApplicable, 1);
    QVERIFY(mode.running());
    QVERIFY(rig.send("/tindra/playlist/stop", {}));
    QVERIFY(!mode.running());
}

// Stores Fade in the first slot, then switches the page to Jump. Only because the page now differs
// from the slot can the check for Fade show that the message applied it.
void TestOscShell::customSlotIsApplied()
{
    OscRig rig;
    QVERIFY(rig.start());
    custom_page::CustomPageState &custom = rig.shell().customPage()->state();
    custom.chooseMode(model::kModeFade);
    custom.tapSlot(0); // stores the program in slot 1
    custom.chooseMode(model::kModeJump);
    drainRig(rig);
    QVERIFY(rig.send("/tindra/custom/slot", {1}));
    QCOMPARE(rig.shell().currentIndex(), int(AppShell::kCustomPage));
    QCOMPARE(custom.mode(), model::kModeFade);
    const QList<QByteArray> frames = drainRig(rig);
    // The frames are compared by kind, so the arguments of the sample frame are placeholders and
    // the program's exact bytes are not checked. The test for an empty list comes first because
    // first() needs an element.
    QVERIFY2(!frames.isEmpty() && kindOf(frames.first()) == kindOf(Protocol::custom(model::kModeFade, 0, 0, 0, 1)),
             qPrintable(hexList(frames)));
}

void TestOscShell::previousGoesOneCardBack()
{
    OscRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.send("/tindra/effect/next", {}));
    // The page delays an effect behind a debounce and a moving carousel. Waiting until both are
    // done gives the next step a settled card to start from.
    QVERIFY(QTest::qWaitFor([&] { return settled(rig.shell(), *rig.harness->controller); }));
    QVERIFY(rig.send("/tindra/effect/next", {}));
    QVERIFY(QTest::qWaitFor([&] { return settled(rig.shell(), *rig.harness->controller); }));
    QVERIFY(rig.send("/tindra/effect/previous", {}));
    const QList<QByteArray> frames = drainRig(rig);
    // Two steps forward from the first card lead to the third, and one back to the second.
    QCOMPARE(rig.shell().modePage()->state().modeId(), secondEffectCode());
    QVERIFY2(lastOfTheirKind(frames, {Protocol::rgbMode(secondEffectCode())}).isEmpty(), qPrintable(hexList(frames)));
}

void TestOscShell::bundleRunsItsMessagesInOrder()
{
    OscRig rig;
    QVERIFY(rig.start());
    drainRig(rig);
    // The nested bundle checks that order holds at depth as well. Channels 5 and 6 each get two
    // levels, so running the messages in another order would leave 10 or 1 behind.
    QVERIFY(rig.sendRaw(oscBundle({oscDatagram("/tindra/page", {QStringLiteral("channels")}),
                                   oscDatagram("/tindra/channel/5", {10}), oscDatagram("/tindra/channel/5", {99}),
                                   oscBundle({oscDatagram("/tindra/channel/6", {1}), oscDatagram("/tindra/channel/6", {2})})})));
    // The five messages are counted one by one, the inner bundle's two among them; the bundles
    // themselves add nothing.
    QTRY_COMPARE(rig.server->counters().applied, 5);
    QCOMPARE(rig.shell().channelsPage()->state().values()[4], 99);
    QCOMPARE(rig.shell().channelsPage()->state().values()[5], 2);
    const QString problem = lastOfTheirKind(drainRig(rig), {Protocol::channelPwm(5, 99), Protocol::channelPwm(6, 2)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestOscShell::patternMovesEveryFaderItNames()
{
    OscRig rig;
    QVERIFY(rig.start());
    // The pattern stands for 10, 11, 30 and 31. Only the first two are channels, and the names
    // that match nothing do no harm.
    QVERIFY(rig.send("/tindra/channel/{1,3}[0-1]", {0.5}));
    // One message counts as applied once, however many faders its pattern moves.
    QCOMPARE(rig.server->counters().applied, 1);
    const std::array<int, 20> &values = rig.shell().channelsPage()->state().values();
    for (int channel = 1; channel <= 19; ++channel) {
        const bool named = channel == 10 || channel == 11;
        // Half of 255 is 127.5, which rounds to 128. The other faders in the loop must stay at 0,
        // so a pattern matching only part of a number, such as channel 1, would be caught.
        QVERIFY2(values[size_t(channel - 1)] == (named ? 128 : 0), qPrintable(QString::number(channel)));
    }
    const QString problem = lastOfTheirKind(drainRig(rig), {Protocol::channelPwm(10, 128), Protocol::channelPwm(11, 128)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestOscShell::aRiddenFaderEndsOnItsLastLevel()
{
    OscRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.send("/tindra/channel/2", {5}));
    ChannelsPage &page = *rig.shell().channelsPage();
    // The first level after a pause is shown at once.
    QCOMPARE(page.fader(2)->value(), 5);
    // A surface's burst: every level is taken, the fader ends on the last.
    QUdpSocket surface;
    // The plain socket does not wait for the server between levels as rig.send() does, so they
    // arrive as a burst. From 10 to 250 in tens is 25 messages, and the first level of 5 makes the
    // 26 expected below.
    for (int level = 10; level <= 250; level += 10)
        surface.writeDatagram(oscDatagram("/tindra/channel/2", {level}), QHostAddress::LocalHost, rig.port());
    QTRY_COMPARE(rig.server->counters().applied, 26);
    QCOMPARE(rig.shell().channelsPage()->state().values()[1], 250);
    // The state has the last level as soon as the message is applied, while the fader on screen
    // may follow later, so only the fader is waited for.
    QTRY_COMPARE(page.fader(2)->value(), 250);
    QVERIFY2(lastOfTheirKind(drainRig(rig), {Protocol::channelPwm(2, 250)}).isEmpty(), "the last level went last");
}

void TestOscShell::aMessageTakesTheLightBackFromLiveInput()
{
    OscRig rig;
    QVERIFY(rig.start(nullptr, true));
    live_input::LiveInputSettings settings;
    settings.protocol = live_input::InputProtocol::Sacn;
    settings.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose. The packet is handed to takePacket() directly, so no sender
    // has to know the number.
    settings.listenPort = 0;
    rig.input->configure(settings);
    QVERIFY(rig.input->isListening());
    live_input::DmxPacket packet;
    packet.sourceId = "desk";
    packet.sourceLabel = QStringLiteral("127.0.0.5");
    packet.universe = 1;
    packet.levels = QByteArray("\xFF\x10\x20\x30", 4);
    rig.input->takePacket(packet);
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Following);
    // Following the source has sent frames of its own; they are discarded before the messages are
    // tried.
    drainRig(rig);
    // The navigation is no touch: the source keeps the light.
    QVERIFY(rig.send("/tindra/page", {QStringLiteral("channels")}));
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Following);
    QVERIFY(rig.send("/tindra/channel/2", {60}));
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Paused);
    const QList<QByteArray> frames = drainRig(rig);
    // This drain covers both messages. The single frame therefore shows that the page change sent
    // nothing while the source held the light, and that no level from the source followed once it
    // was paused.
    QCOMPARE(hexList(frames), hexList({Protocol::channelPwm(2, 60)}));
}

void TestOscShell::senderNotAllowedIsDroppedAndCounted()
{
    OscRig rig;
    QVERIFY(rig.start());
    osc::OscSettings settings = rig.server->settings();
    settings.allowedSenders = {QHostAddress(QStringLiteral("127.0.0.9"))};
    // The new settings name the port the rig is already using, so that configure() does not move
    // the server away from where rig.send() sends.
    settings.listenPort = rig.port();
    rig.server->configure(settings);
    drainRig(rig);
    QVERIFY(rig.send("/tindra/brightness", {10}));
    // The refusal has its own counter, so a forgotten entry in the sender list can be told from a
    // message that was wrong.
    QCOMPARE(rig.server->counters().refusedSenders, 1);
    QCOMPARE(rig.server->counters().applied, 0);
    QCOMPARE(hexList(drainRig(rig)), QString());
    // From the allowed address it is taken.
    QUdpSocket allowed;
    QVERIFY(allowed.bind(QHostAddress(QStringLiteral("127.0.0.9")), 0));
    allowed.writeDatagram(oscDatagram("/tindra/brightness", {10}), QHostAddress::LocalHost, rig.port());
    QTRY_COMPARE(rig.server->counters().applied, 1);
    QCOMPARE(rig.shell().colorPage()->state().brightness(), 10);
}

void TestOscShell::listensOnThisMachineAloneUnlessTold()
{
    OscRig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.server->boundAddress(), QHostAddress(QHostAddress::LocalHost));
    // Another loopback address of the machine is not where it listens.
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    // The comparison with the datagram's size shows that the message really left; otherwise a
    // failed write would look like a server that ignored it.
    QCOMPARE(other.writeDatagram(oscDatagram("/tindra/brightness", {10}), QHostAddress(QStringLiteral("127.0.0.2")),
                                 rig.port()),
             qint64(oscDatagram("/tindra/brightness", {10}).size()));
    QVERIFY(rig.send("/tindra/brightness", {20}));
    QCOMPARE(rig.server->counters().received, 1);
    QCOMPARE(rig.shell().colorPage()->state().brightness(), 20);
    // A port another program holds is refused with the reason.
    osc::OscServer second;
    osc::OscSettings settings;
    settings.enabled = true;
    settings.listenPort = rig.port();
    second.configure(settings);
    QVERIFY(!second.isListening());
    QVERIFY(!second.bindError().isEmpty());
}

// A second socket plays the control surface and decodes what the server sends back. The server
// runs on a clock that the test moves by hand, so the pause between two messages for one address
// ends exactly when the test says so. The clock is declared before the rig because it has to
// outlive it.
void TestOscShell::feedbackFollowsATapAndSyncSendsEverything()
{
    ManualClock clock;
    OscRig rig;
    QVERIFY(rig.start(&clock));
    QUdpSocket surface;
    QVERIFY(surface.bind(QHostAddress::LocalHost, 0));
    QHash<QString, QString> seen;
    int count = 0;
    connect(&surface, &QUdpSocket::readyRead, &surface, [&] {
        // One readyRead can stand for several datagrams, so the loop reads until none is left.
        while (surface.hasPendingDatagrams()) {
            QByteArray datagram(int(surface.pendingDatagramSize()), '\0');
            surface.readDatagram(datagram.data(), datagram.size());
            int result = 0;
            // liblo allocates the message and returns null for bytes it cannot read; a message it
            // did return has to be released with lo_message_free().
            lo_message message = lo_message_deserialise(datagram.data(), size_t(datagram.size()), &result);
            QVERIFY(message);
            const char *types = lo_message_get_types(message);
            lo_arg **argv = lo_message_get_argv(message);
            QStringList values;
            // The arguments lie at four-byte steps: copied out, not read through the union.
            for (int i = 0; i < lo_message_get_argc(message); ++i) {
                const char *at = reinterpret_cast<const char *>(argv[i]);
                qint32 integer = 0;
                // Copying four bytes is within bounds for text too, because OSC pads every string
                // to a multiple of four with at least one null. The number is used only when the
                // type tag says integer.
                std::memcpy(&integer, at, sizeof integer);
                values << (types[i] == 'i' ? QString::number(integer) : QString::fromUtf8(at));
            }
            // An OSC message begins with its null-terminated address, so the datagram's start can
            // be read as text. The map keeps the latest value for an address while count grows
            // with every message, which lets the checks below notice a repeat that the map would
            // hide.
            seen.insert(QString::fromUtf8(datagram.constData()), values.join(QLatin1Char(' ')));
            ++count;
            lo_message_free(message);
        }
    });
    osc::OscSettings settings = rig.server->settings();
    settings.listenPort = rig.port();
    settings.feedbackHost = QStringLiteral("127.0.0.1");
    settings.feedbackPort = surface.localPort();
    rig.server->configure(settings);
    // A new destination gets every value.
    constexpr int kAddresses = 29;
    QTRY_COMPARE(count, kAddresses);
    QCOMPARE(seen.value(QStringLiteral("/tindra/link")), QStringLiteral("connected"));
    QCOMPARE(seen.value(QStringLiteral("/tindra/brightness")), QStringLiteral("100"));
    QCOMPARE(seen.value(QStringLiteral("/tindra/channel/20")), QStringLiteral("0"));
    QCOMPARE(seen.value(QStringLiteral("/tindra/effect/name")), osc::effectName(model::catalogue()[0].code));
    // A tap in the window: its value follows, once its address's interval has passed.
    clock.advanceMs(1000);
    const int before = count;
    // Two changes in a row give one message with the newer value: the count rises by one, and 42
    // is not reported separately.
    rig.shell().colorPage()->state().onBrightnessChanged(42);
    rig.shell().colorPage()->state().onBrightnessChanged(43);
    QTRY_COMPARE(seen.value(QStringLiteral("/tindra/brightness")), QStringLiteral("43"));
    // Unchanged addresses stay quiet.
    QTRY_COMPARE(count, before + 1);
    // /tindra/sync sends everything again.
    clock.advanceMs(1000);
    // The clock was moved on first, so the interval of the address that has just reported does not
    // hold anything back. The total is the count before the tap, one for the tap and 29 for the
    // full set.
    QVERIFY(rig.send("/tindra/sync", {}));
    QTRY_COMPARE(count, before + 1 + kAddresses);
}

void TestOscShell::linkMonitorCountsWhatCameIn()
{
    OscRig rig;
    QVERIFY(rig.start());
    rig.shell().openLinkMonitor();
    LinkMonitor *monitor = rig.shell().linkMonitor();
    QVERIFY(monitor);
    auto *line = monitor->findChild<OscTrafficLine *>();
    QVERIFY(line);
    // Four datagrams give three received messages, as the last one cannot be read as OSC and
    // counts only as malformed. 50 is applied, 500 is out of range and the volume address is
    // unknown, which makes three bad ones together with the malformed one.
    QVERIFY(rig.send("/tindra/brightness", {50}));
    QVERIFY(rig.send("/tindra/brightness", {500}));
    QVERIFY(rig.send("/tindra/volume", {1}));
    QVERIFY(rig.sendRaw(QByteArray("not osc")));
    QTRY_VERIFY2(line->text().contains(QStringLiteral("3 received · 1 applied · 0 with nothing to do · 3 bad")),
                 qPrintable(line->text()));
    QVERIFY2(line->text().contains(QStringLiteral("malformed 1, unknown address 1, wrong type 0, out of range 1")),
             qPrintable(line->text()));
}

void TestOscShell::aFloodIsReadInTurnsThatLeaveRoomForTheWindow()
{
    OscRig rig;
    QVERIFY(rig.start());
    // The page is opened beforehand, so the flood consists of level changes alone.
    rig.shell().selectPage(AppShell::kChannelsPage);
    QUdpSocket surface;
    // More than two turns hold, and few enough for a small receive buffer to keep them all.
    const int count = 2 * osc::OscServer::kBatch + 64;
    for (int i = 0; i < count; ++i)
        surface.writeDatagram(oscDatagram("/tindra/channel/1", {i % 256}), QHostAddress::LocalHost, rig.port());
    // A turn of the event loop reads one batch at most, then timers and painting have theirs.
    qint64 readWhenTheTimerRan = -1;
    // The timer is due at the next turn of the event loop and notes how much had been read by
    // then. The starting value of -1 separates a timer that has not run from one that found
    // nothing read.
    QTimer::singleShot(0, [&] { readWhenTheTimerRan = rig.taken(); });
    QTRY_VERIFY(readWhenTheTimerRan >= 0);
    // The flood is 64 messages longer than two batches, so a server that emptied the socket in one
    // go would exceed this limit.
    QVERIFY2(readWhenTheTimerRan <= 2 * osc::OscServer::kBatch, qPrintable(QString::number(readWhenTheTimerRan)));
    QTRY_COMPARE(rig.taken(), qint64(count));
    // Levels follow i modulo 256 and the last i is count - 1. The channel has to end on that
    // level, so reading in batches must keep the order of arrival.
    QCOMPARE(rig.shell().channelsPage()->state().values()[0], (count - 1) % 256);
}

QTEST_MAIN(TestOscShell)
#include "test_osc_shell.moc"
