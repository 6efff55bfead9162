// The rig in the OSC tree: messages sent with liblo to /tindra/fixture/NAME/… reach exactly
// that fixture's or group's loopback modules on their own links, leaving the target and the
// pages as they were; /tindra/target chooses the target and sends nothing; the prefixes
// follow the rig as fixtures and groups are renamed, removed or re-pointed.
#include "model/rig.h"
#include "osc/osc_dispatch.h"
#include "osc_rig.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

#include <QTest>

using namespace test_link;
using Counters = osc::OscServer::Counters;
using Counter = qint64 Counters::*;
using PerModule = QList<QList<QByteArray>>;

// A row names the counter it expects to move by a pointer to the member, and this lets such a
// pointer be stored in a data column.
Q_DECLARE_METATYPE(Counter)
Q_DECLARE_METATYPE(model::Target)

namespace {

// A channel level no message of these tests sends: the drain's marker.
constexpr PwmMarker kMarker{20, 77};
constexpr int kModules = 3;

// F1, F2 and F3, with the group Pair of F2 and F3 (so a group is not the target's first).
bool startRig(OscRig &rig)
{
    // Fixture F1 is on module 0, F2 on module 1 and F3 on module 2. The expected frames are listed
    // by module, so Pair always shows up as modules 1 and 2.
    return rig.startOnRig(kModules, {model::Group{QStringLiteral("Pair"), {QStringLiteral("F2"), QStringLiteral("F3")}}});
}

// Nothing is waiting to go out: the pages' debounce and sends, the target's paced frames,
// each fixture's own.
bool settled(OscRig &rig)
{
    // Commands can leave some time after the call that made them, so each place that may hold one
    // back is asked. A new place that delays frames has to be added here, or a drain could end
    // before its frames are out.
    AppShell &shell = rig.shell();
    const mode_page::ModePageState &mode = shell.modePage()->state();
    return !mode.pendingModeId() && !mode.scrolling() && !shell.customPage()->state().isSending()
           && !shell.channelsPage()->state().isSendingAll() && !rig.modules->controller().isHoldingFrames()
           && !rig.rigAddresses->isHoldingFrames();
}

// What each module received since the previous drain, in module order (the target must be
// All, which the marker goes through).
PerModule drain(OscRig &rig)
{
    // The empty list of modules stands for all of them, so the result has one entry for each, also
    // for those that received nothing.
    return rig.modules->drainAll({}, [&] { return settled(rig); }, kMarker);
}

// One pair of brackets for each module, empty ones too, so that a failure shows which module the
// frames went to.
QString hexFrames(const PerModule &frames)
{
    QStringList out;
    for (const QList<QByteArray> &module : frames)
        out << QLatin1Char('[') + hexList(module) + QLatin1Char(']');
    return out.join(QLatin1Char(' '));
}

// Empty when the modules got exactly what was wanted, else both.
QString differs(const PerModule &got, const PerModule &wanted)
{
    // Equality is strict: the order of the frames and each repeat count, module by module.
    if (got == wanted)
        return {};
    return QStringLiteral("got %1, wanted %2").arg(hexFrames(got), hexFrames(wanted));
}

// A macro and not a function, because QVERIFY2 leaves the function it stands in and has to end the
// test itself. Each argument is used once, which matters as drain empties what it reads. A braced
// list with commas needs parentheses around it.
#define COMPARE_FRAMES(got, wanted)                                                                                    \
    do {                                                                                                               \
        const QString difference = differs((got), (wanted));                                                          \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                                                        \
    } while (false)

// Has one entry per module and so has to grow with kModules.
const PerModule kNothing{{}, {}, {}};

// What the pages show, to see that it did not move.
struct PagesShown {
    int page = 0;
    bool power = true;
    QRgb ring = 0;
    int colorBrightness = 0;
    int cold = 0;
    int modeId = 0;
    int speed = 0;
    int modeBrightness = 0;
    // Has to hold as many values as the channels page gives, since the copy in of() does not check
    // the length.
    std::array<int, 20> channels{};

    static PagesShown of(AppShell &shell)
    {
        // Takes copies of the values, so the result stays as it was while the pages go on
        // changing.
        PagesShown out;
        out.page = shell.currentIndex();
        out.power = shell.isPowerOn();
        const color_tabs::ColorTabsState &color = shell.colorPage()->state();
        out.ring = color.ringColor();
        out.colorBrightness = color.brightness();
        out.cold = color.cold();
        const mode_page::ModePageState &mode = shell.modePage()->state();
        out.modeId = mode.modeId();
        out.speed = mode.speed();
        out.modeBrightness = mode.brightness();
        const auto &values = shell.channelsPage()->state().values();
        std::copy(values.begin(), values.end(), out.channels.begin());
        return out;
    }
    // Compares member by member, so a new member takes part by itself, but only says something
    // once of() fills it in.
    bool operator==(const PagesShown &) const = default;
};

} // namespace

class TestOscRig : public QObject {
    Q_OBJECT

private slots:
    void addressReachesExactlyItsFixtures_data();
    void addressReachesExactlyItsFixtures();
    void aFixturePrefixLeavesTheTargetAndThePages();
    void windowRowsHaveNothingToDoUnderAFixture_data();
    void windowRowsHaveNothingToDoUnderAFixture();
    void targetIsChosenAndNothingIsSent_data();
    void targetIsChosenAndNothingIsSent();
    void unknownNamesAreCountedAndSendNothing_data();
    void unknownNamesAreCountedAndSendNothing();
    void prefixesFollowTheRig();
    void aNewEndpointIsReachedThroughTheSamePrefix();
    void aFixtureMessageTakesTheLightBackFromLiveInput();
    void feedbackCarriesTheTarget();
};

void TestOscRig::addressReachesExactlyItsFixtures_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<PerModule>("frames");

    // Starts from three silent modules and fills in one, so each row also says that the other two
    // received nothing.
    const auto only = [](int module, const QList<QByteArray> &frames) {
        PerModule out = kNothing;
        out[module] = frames;
        return out;
    };
    // The members of the group get the same frames in the same order; F1 is not in it and stays
    // silent.
    const auto pair = [](const QList<QByteArray> &frames) { return PerModule{{}, frames, frames}; };
    // Module indices start at 0, so F2 is entry 1.
    QTest::newRow("fixture colour") << QByteArray("/tindra/fixture/F2/color") << QVariantList{255, 0, 0}
                                    << only(1, {Protocol::rawRgb(255, 0, 0)});
    QTest::newRow("fixture colour text") << QByteArray("/tindra/fixture/F3/color") << QVariantList{QStringLiteral("#0000FF")}
                                         << only(2, {Protocol::rawRgb(0, 0, 255)});
    // The palette's colour: hue and saturation at full value.
    QTest::newRow("fixture colour at full value") << QByteArray("/tindra/fixture/F1/color") << QVariantList{128, 0, 0}
                                                  << only(0, {Protocol::rawRgb(255, 0, 0)});
    QTest::newRow("fixture power") << QByteArray("/tindra/fixture/F2/power") << QVariantList{0}
                                   << only(1, {Protocol::power(false)});
    // White is given as the cold share, and the warm one is what is left to 100: 30 gives the pair
    // 70 and 30.
    QTest::newRow("fixture white") << QByteArray("/tindra/fixture/F1/white") << QVariantList{30}
                                   << only(0, {Protocol::colorTemperature(70, 30)});
    QTest::newRow("fixture effect code") << QByteArray("/tindra/fixture/F1/effect") << QVariantList{139}
                                         << only(0, {Protocol::rgbMode(139)});
    // The name leads to the same frame as the code 139 does in the row above.
    QTest::newRow("fixture effect name") << QByteArray("/tindra/fixture/F3/effect")
                                         << QVariantList{QStringLiteral("Red Breath")} << only(2, {Protocol::rgbMode(139)});
    QTest::newRow("fixture speed") << QByteArray("/tindra/fixture/F1/speed") << QVariantList{55}
                                   << only(0, {Protocol::speed(55)});
    QTest::newRow("fixture channel") << QByteArray("/tindra/fixture/F3/channel/4") << QVariantList{200}
                                     << only(2, {Protocol::channelPwm(4, 200)});
    QTest::newRow("group brightness") << QByteArray("/tindra/fixture/Pair/brightness") << QVariantList{30}
                                      << pair({Protocol::brightness(30)});
    // Floats are spread over 0 to 255, so 1.0 becomes 255.
    QTest::newRow("group colour") << QByteArray("/tindra/fixture/Pair/color") << QVariantList{0.0, 1.0, 0.0}
                                  << pair({Protocol::rawRgb(0, 255, 0)});
    QTest::newRow("group channel") << QByteArray("/tindra/fixture/Pair/channel/2") << QVariantList{9}
                                   << pair({Protocol::channelPwm(2, 9)});
    // Every fixture and the group: a command sent at once goes to F2 and F3 once for each
    // prefix that names them, the same value.
    QTest::newRow("pattern power") << QByteArray("/tindra/fixture/*/power") << QVariantList{0}
                                   << PerModule{{Protocol::power(false)},
                                             {Protocol::power(false), Protocol::power(false)},
                                             {Protocol::power(false), Protocol::power(false)}};
    // A paced one passes each fixture's one controller: the repeat is not sent again.
    QTest::newRow("pattern brightness") << QByteArray("/tindra/fixture/*/brightness") << QVariantList{20}
                                        << PerModule{{Protocol::brightness(20)}, {Protocol::brightness(20)},
                                                  {Protocol::brightness(20)}};
    // The group names F2 and F3 a second time, but like brightness the colour arrives only once at
    // each.
    QTest::newRow("pattern colour") << QByteArray("/tindra/fixture/*/color") << QVariantList{0, 0, 255}
                                    << PerModule{{Protocol::rawRgb(0, 0, 255)}, {Protocol::rawRgb(0, 0, 255)},
                                              {Protocol::rawRgb(0, 0, 255)}};
    // The set takes the digits 1 and 3, so F2 is left out, and Pair does not begin with F.
    QTest::newRow("pattern of two fixtures") << QByteArray("/tindra/fixture/F[13]/channel/1") << QVariantList{5}
                                             << PerModule{{Protocol::channelPwm(1, 5)}, {}, {Protocol::channelPwm(1, 5)}};
}

void TestOscRig::addressReachesExactlyItsFixtures()
{
    QFETCH(QByteArray, path);
    QFETCH(QVariantList, arguments);
    QFETCH(PerModule, frames);
    OscRig rig;
    QVERIFY(startRig(rig));
    // Throws away whatever the start sent, so that the next drain holds only what the message
    // caused. The other tests open with the same step.
    drain(rig);
    QVERIFY(rig.send(path, arguments));
    // A message counts once, however many fixtures its pattern reached. The counter is read right
    // after the send, so send has to return only when the server has dealt with the message.
    QCOMPARE(rig.server->counters().applied, 1);
    COMPARE_FRAMES(drain(rig), frames);
}

void TestOscRig::aFixturePrefixLeavesTheTargetAndThePages()
{
    OscRig rig;
    QVERIFY(startRig(rig));
    FixtureRig &fixtures = *rig.modules->rig;
    drain(rig);
    // The pages act on F1 alone.
    QVERIFY(fixtures.setTarget(model::Target::fixture(QStringLiteral("F1"))).isEmpty());
    // Taken after the change of target, which may itself move the pages; from here on nothing may
    // change.
    const PagesShown before = PagesShown::of(rig.shell());
    // The links the pages send to. Comparing them later shows that the controller was not switched
    // to F2 or F3 for a moment and left there.
    const QList<FixtureLink *> pageLinks = rig.modules->controller().links();
    QVERIFY(rig.send("/tindra/fixture/F2/color", {0, 255, 0}));
    QVERIFY(rig.send("/tindra/fixture/F2/brightness", {12}));
    QVERIFY(rig.send("/tindra/fixture/F3/effect", {139}));
    QVERIFY(rig.send("/tindra/fixture/Pair/speed", {3}));
    QVERIFY(rig.send("/tindra/fixture/F3/channel/3", {33}));
    QVERIFY(rig.send("/tindra/fixture/F3/white", {90}));
    QVERIFY(rig.send("/tindra/fixture/*/power", {0}));
    // Seven messages were sent, and the one with a pattern counts as one.
    QCOMPARE(rig.server->counters().applied, 7);
    // A drain cannot be used for waiting here: its marker needs the target All, and the target
    // must stay on F1 until the checks below are done.
    QVERIFY(QTest::qWaitFor([&] { return settled(rig); }));
    QCOMPARE(fixtures.target(), model::Target::fixture(QStringLiteral("F1")));
    QCOMPARE(rig.modules->controller().links(), pageLinks);
    QVERIFY(PagesShown::of(rig.shell()) == before);
    // F2 and F3 got theirs, F1 only the power of the pattern.
    QVERIFY(fixtures.setTarget(model::Target::all()).isEmpty());
    // Everything since the first drain is still there to be read, as nothing was drained while the
    // target was F1.
    const PerModule received = drain(rig);
    // An exact list for F1, so that a frame meant for F2 or F3 would be noticed here.
    QCOMPARE(received[0], QList<QByteArray>{Protocol::power(false)});
    // Only looks for each frame, since F2 gets the power more than once, by its own prefix and by
    // the group's, and the order among different kinds of frames is not what is tested.
    for (const QByteArray &frame :
         {Protocol::rawRgb(0, 255, 0), Protocol::brightness(12), Protocol::speed(3), Protocol::power(false)})
        QVERIFY2(received[1].contains(frame), qPrintable(hexFrames(received)));
    // White 90 leaves 10 for the warm side. The speed came through the group, the rest by F3's own
    // prefix or the pattern.
    for (const QByteArray &frame : {Protocol::channelPwm(3, 33), Protocol::colorTemperature(10, 90),
                                    Protocol::rgbMode(139), Protocol::speed(3), Protocol::power(false)})
        QVERIFY2(received[2].contains(frame), qPrintable(hexFrames(received)));
}

void TestOscRig::windowRowsHaveNothingToDoUnderAFixture_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QVariantList>("arguments");
    // The arguments in this table are valid under the root, so a refusal can only come from the
    // fixture having no such thing to do.
    QTest::newRow("preset") << QByteArray("/tindra/fixture/F2/preset") << QVariantList{1};
    QTest::newRow("playlist play") << QByteArray("/tindra/fixture/F2/playlist/play") << QVariantList{};
    QTest::newRow("playlist stop") << QByteArray("/tindra/fixture/Pair/playlist/stop") << QVariantList{};
    QTest::newRow("custom slot") << QByteArray("/tindra/fixture/F1/custom/slot") << QVariantList{1};
    QTest::newRow("effect next") << QByteArray("/tindra/fixture/F1/effect/next") << QVariantList{};
    QTest::newRow("effect previous") << QByteArray("/tindra/fixture/Pair/effect/previous") << QVariantList{};
    QTest::newRow("page") << QByteArray("/tindra/fixture/F3/page") << QVariantList{QStringLiteral("channels")};
    QTest::newRow("sync") << QByteArray("/tindra/fixture/F3/sync") << QVariantList{};
}

void TestOscRig::windowRowsHaveNothingToDoUnderAFixture()
{
    QFETCH(QByteArray, path);
    QFETCH(QVariantList, arguments);
    OscRig rig;
    QVERIFY(startRig(rig));
    drain(rig);
    const PagesShown before = PagesShown::of(rig.shell());
    QVERIFY(rig.send(path, arguments));
    // The address exists and the message is well formed, so it counts as having nothing to do and
    // not as bad; the two lines below rule out the other counters.
    QCOMPARE(rig.server->counters().notApplicable, 1);
    QCOMPARE(rig.server->counters().applied, 0);
    QCOMPARE(rig.server->counters().bad(), 0);
    // Whether the mode page is running is not part of PagesShown and so needs its own look, as
    // "playlist/play" could have started it.
    QVERIFY(!rig.shell().modePage()->state().running());
    QVERIFY(PagesShown::of(rig.shell()) == before);
    COMPARE_FRAMES(drain(rig), kNothing);
}

void TestOscRig::targetIsChosenAndNothingIsSent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<model::Target>("target");
    // The indices of the links the controller should hold afterwards, in the order of the
    // fixtures.
    QTest::addColumn<QList<int>>("links");
    QTest::newRow("a fixture") << QStringLiteral("F2") << model::Target::fixture(QStringLiteral("F2")) << QList<int>{1};
    // The group is sent in lower case but the target has to carry the rig's spelling, so the two
    // columns differ on purpose.
    QTest::newRow("a group, letter case aside") << QStringLiteral("pair") << model::Target::group(QStringLiteral("Pair"))
                                                << QList<int>{1, 2};
    QTest::newRow("all") << QStringLiteral("all") << model::Target::all() << QList<int>{0, 1, 2};
}

void TestOscRig::targetIsChosenAndNothingIsSent()
{
    QFETCH(QString, name);
    QFETCH(model::Target, target);
    QFETCH(QList<int>, links);
    OscRig rig;
    QVERIFY(startRig(rig));
    FixtureRig &fixtures = *rig.modules->rig;
    drain(rig);
    // From another target, so that "all" is a change too.
    QVERIFY(fixtures.setTarget(model::Target::fixture(QStringLiteral("F3"))).isEmpty());
    QVERIFY(rig.send("/tindra/target", {name}));
    QCOMPARE(rig.server->counters().applied, 1);
    // The target is compared as a value of its own kind: a group named Pair is not the same as a
    // fixture of that name.
    QCOMPARE(fixtures.target(), target);
    QList<FixtureLink *> expected;
    for (int index : links)
        expected << &fixtures.link(index);
    // The same link objects in the same order, not just links to the same modules.
    QCOMPARE(rig.modules->controller().links(), expected);
    // The pages' next command goes to the new target.
    rig.modules->controller().cmdSpeed(12);
    PerModule wanted = kNothing;
    for (int index : links)
        wanted[index] = {Protocol::speed(12)};
    QVERIFY(fixtures.setTarget(model::Target::all()).isEmpty());
    // Shows two things at once: the command went to the new target only, and neither of the two
    // changes of target nor the message that chose it sent a frame.
    COMPARE_FRAMES(drain(rig), wanted);
}

void TestOscRig::unknownNamesAreCountedAndSendNothing_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<Counter>("counter");
    QTest::newRow("unknown fixture") << QByteArray("/tindra/fixture/F9/color") << QVariantList{255, 0, 0}
                                     << &Counters::unknownAddress;
    // Addresses match as written: names compare letter case aside only in the rig.
    QTest::newRow("fixture in other letter case") << QByteArray("/tindra/fixture/f2/color") << QVariantList{255, 0, 0}
                                                  << &Counters::unknownAddress;
    QTest::newRow("pattern naming no fixture") << QByteArray("/tindra/fixture/X*/power") << QVariantList{0}
                                               << &Counters::unknownAddress;
    QTest::newRow("target under a fixture") << QByteArray("/tindra/fixture/F2/target") << QVariantList{QStringLiteral("F1")}
                                            << &Counters::unknownAddress;
    // The address exists here, so the unknown name is a bad value. In the row above it is the
    // address that is not found.
    QTest::newRow("unknown target") << QByteArray("/tindra/target") << QVariantList{QStringLiteral("F9")}
                                    << &Counters::outOfRange;
    QTest::newRow("target as a number") << QByteArray("/tindra/target") << QVariantList{2} << &Counters::wrongType;
    // A fixture's controls check the same ranges as the root's, so 101 is refused before a frame
    // is made.
    QTest::newRow("fixture value out of range") << QByteArray("/tindra/fixture/F2/brightness") << QVariantList{101}
                                                << &Counters::outOfRange;
}

void TestOscRig::unknownNamesAreCountedAndSendNothing()
{
    QFETCH(QByteArray, path);
    QFETCH(QVariantList, arguments);
    QFETCH(Counter, counter);
    OscRig rig;
    QVERIFY(startRig(rig));
    drain(rig);
    QVERIFY(rig.send(path, arguments));
    QCOMPARE(rig.server->counters().*counter, 1);
    // The sum being 1 as well means that the message was counted under one heading only.
    QCOMPARE(rig.server->counters().bad(), 1);
    // The rig starts on All, so a refused message must have left the target there.
    QCOMPARE(rig.modules->rig->target(), model::Target::all());
    COMPARE_FRAMES(drain(rig), kNothing);
}

void TestOscRig::prefixesFollowTheRig()
{
    OscRig rig;
    QVERIFY(startRig(rig));
    FixtureRig &fixtures = *rig.modules->rig;
    QCOMPARE(rig.rigAddresses->prefixes(),
             (QList<QByteArray>{"/tindra/fixture/F1", "/tindra/fixture/F2", "/tindra/fixture/F3",
                                "/tindra/fixture/Pair"}));
    drain(rig);

    // A rename moves the prefix; a name an address part cannot hold is escaped.
    QVERIFY(fixtures.renameFixture(QStringLiteral("F2"), QStringLiteral("Stage Left")).isEmpty());
    QVERIFY(fixtures.renameGroup(QStringLiteral("Pair"), QStringLiteral("Back/Row")).isEmpty());
    // The prefixes come in sorted order, not in that of the rig: the renamed group now stands
    // first and the former F2 last.
    QCOMPARE(rig.rigAddresses->prefixes(),
             (QList<QByteArray>{"/tindra/fixture/Back%2FRow", "/tindra/fixture/F1", "/tindra/fixture/F3",
                                "/tindra/fixture/Stage%20Left"}));
    // The old names stop working at once; nothing keeps them as a second way to the same fixture.
    QVERIFY(rig.send("/tindra/fixture/F2/color", {255, 0, 0}));
    QVERIFY(rig.send("/tindra/fixture/Pair/color", {255, 0, 0}));
    QCOMPARE(rig.server->counters().unknownAddress, 2);
    COMPARE_FRAMES(drain(rig), kNothing);
    QVERIFY(rig.send("/tindra/fixture/Stage%20Left/color", {255, 0, 0}));
    // A rename does not touch the link: the former F2 is still module 1.
    COMPARE_FRAMES(drain(rig), (PerModule{{}, {Protocol::rawRgb(255, 0, 0)}, {}}));
    QVERIFY(rig.send("/tindra/fixture/Back%2FRow/brightness", {40}));
    // The group has followed the rename of its member, since module 1 still gets its frame beside
    // module 2.
    COMPARE_FRAMES(drain(rig), (PerModule{{}, {Protocol::brightness(40)}, {Protocol::brightness(40)}}));

    // A fixture that goes takes its prefix along, and leaves its group.
    QVERIFY(fixtures.removeFixture(QStringLiteral("F3")).isEmpty());
    QCOMPARE(rig.rigAddresses->prefixes(),
             (QList<QByteArray>{"/tindra/fixture/Back%2FRow", "/tindra/fixture/F1", "/tindra/fixture/Stage%20Left"}));
    QVERIFY(rig.send("/tindra/fixture/F3/power", {0}));
    QCOMPARE(rig.server->counters().unknownAddress, 3);
    QVERIFY(rig.send("/tindra/fixture/Back%2FRow/speed", {7}));
    // Module 2 has lost its fixture and no marker can reach it any more, so only the first two are
    // drained and the result has two entries. Of the group only the former F2 is left.
    COMPARE_FRAMES(rig.modules->drainAll({0, 1}, [&] { return settled(rig); }, kMarker),
                   (PerModule{{}, {Protocol::speed(7)}}));
    // Left out of the drain, module 2 has to be looked at directly.
    QVERIFY2(commandFrames(rig.modules->module(2)).isEmpty(), qPrintable(hexList(commandFrames(rig.modules->module(2)))));

    // A group that is emptied has nothing to act on; a group that goes takes its prefix.
    QVERIFY(fixtures.setGroup({QStringLiteral("Back/Row"), {}}).isEmpty());
    QVERIFY(rig.send("/tindra/fixture/Back%2FRow/speed", {8}));
    // The empty group still has its prefix, so the address is known and there is simply nobody to
    // act on. Only its removal below makes the address unknown.
    QCOMPARE(rig.server->counters().notApplicable, 1);
    QVERIFY(fixtures.removeGroup(QStringLiteral("Back/Row")).isEmpty());
    QVERIFY(rig.send("/tindra/fixture/Back%2FRow/speed", {9}));
    // Two for the old names, one for the removed F3 and this one.
    QCOMPARE(rig.server->counters().unknownAddress, 4);

    // A fixture that comes gets its prefix.
    FakeModule added;
    // The module has to listen before the fixture is added, as only then is there a port to put
    // into the endpoint.
    QVERIFY(added.listen());
    QVERIFY(fixtures.addFixture({QStringLiteral("Spot"), Endpoint{kLoopback, added.port()}, 9}).isEmpty());
    QVERIFY(rig.rigAddresses->prefixes().contains("/tindra/fixture/Spot"));
    // Adding a fixture only begins the connection, so the test waits for it before sending.
    QVERIFY(QTest::qWaitFor([&] { return fixtures.link(QStringLiteral("Spot"))->isConnected(); }, kLinkTimeoutMs));
    QVERIFY(rig.send("/tindra/fixture/Spot/channel/3", {3}));
    // This module is not one of those the drain knows, so its frames are polled until the expected
    // one is there.
    QVERIFY(QTest::qWaitFor([&] { return commandFrames(added).contains(Protocol::channelPwm(3, 3)); }, kLinkTimeoutMs));
    // The message for the new fixture must not have reached the older ones.
    COMPARE_FRAMES(rig.modules->drainAll({0, 1}, [&] { return settled(rig); }, kMarker), (PerModule{{}, {}}));
}

void TestOscRig::aNewEndpointIsReachedThroughTheSamePrefix()
{
    OscRig rig;
    QVERIFY(startRig(rig));
    FixtureRig &fixtures = *rig.modules->rig;
    drain(rig);
    QVERIFY(rig.send("/tindra/fixture/F3/color", {255, 0, 0}));
    COMPARE_FRAMES(drain(rig), (PerModule{{}, {}, {Protocol::rawRgb(255, 0, 0)}}));
    // The same module again: a new link, the old one goes.
    FixtureLink *before = fixtures.link(QStringLiteral("F3"));
    // Noted before the change, so that the wait below can tell a new connection from the one
    // already there.
    const int accepted = rig.modules->module(2).connectionCount();
    QVERIFY(fixtures.setEndpoint(QStringLiteral("F3"), fixtures.fixture(2).endpoint).isEmpty());
    // Even the same endpoint set again gives a new link object. Whoever keeps the old pointer, as
    // the prefix's controls might, has to take the new one.
    QVERIFY(fixtures.link(QStringLiteral("F3")) != before);
    QVERIFY(QTest::qWaitFor(
        [&] { return fixtures.link(2).isConnected() && rig.modules->module(2).connectionCount() > accepted; },
        kLinkTimeoutMs));
    // Let the old link go, then reach F3 on the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(rig.send("/tindra/fixture/F3/color", {0, 0, 255}));
    QVERIFY(rig.send("/tindra/fixture/Pair/brightness", {5}));
    const PerModule received = drain(rig);
    // Module 2 is compared with itself here, so this line only checks the other two: nothing for
    // F1, one brightness for F2.
    COMPARE_FRAMES(received, (PerModule{{}, {Protocol::brightness(5)}, received[2]}));
    // The colour and the brightness may come in either order, so the next line compares sets. A
    // set hides repeats, and the size checked here rules them out.
    QCOMPARE(received[2].size(), 2);
    QCOMPARE(QSet<QByteArray>(received[2].begin(), received[2].end()),
             (QSet<QByteArray>{Protocol::rawRgb(0, 0, 255), Protocol::brightness(5)}));
}

void TestOscRig::aFixtureMessageTakesTheLightBackFromLiveInput()
{
    OscRig rig;
    // Started without a group, as this test speaks to F2 alone.
    QVERIFY(rig.startOnRig(kModules, {}, nullptr, true));
    live_input::LiveInputSettings settings;
    settings.protocol = live_input::InputProtocol::Sacn;
    settings.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free one. The packet below is handed over directly, so the
    // number is never needed.
    settings.listenPort = 0;
    rig.input->configure(settings);
    QVERIFY(rig.input->isListening());
    live_input::DmxPacket packet;
    packet.sourceId = "desk";
    packet.sourceLabel = QStringLiteral("127.0.0.5");
    packet.universe = 1;
    packet.levels = QByteArray("\xFF\x10\x20\x30", 4);
    rig.input->takePacket(packet);
    // The starting point has to be certain: if the input were not in control already, the pause
    // further down would prove nothing.
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Following);
    // A row of the window has nothing to do under a fixture, and touches nothing.
    QVERIFY(rig.send("/tindra/fixture/F2/page", {QStringLiteral("mode")}));
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Following);
    QVERIFY(rig.send("/tindra/fixture/F2/brightness", {10}));
    // One accepted message for a single fixture is enough to pause the input, though F1 and F3
    // were not addressed.
    QCOMPARE(rig.input->state(), live_input::LiveInput::State::Paused);
    // Only looks for the frame, since those that live input caused earlier may stand before it.
    QVERIFY(QTest::qWaitFor([&] { return commandFrames(rig.modules->module(1)).contains(Protocol::brightness(10)); },
                            kLinkTimeoutMs));
}

void TestOscRig::feedbackCarriesTheTarget()
{
    OscRig rig;
    QVERIFY(startRig(rig));
    OscListener surface;
    // The surface has to listen first, since its port goes into the settings below.
    QVERIFY(surface.listen());
    osc::OscSettings settings = rig.server->settings();
    // The rest of the settings is kept, and the port is set to the one in use, so that rig.send
    // still finds the server after it is configured again.
    settings.listenPort = rig.port();
    settings.feedbackHost = QStringLiteral("127.0.0.1");
    settings.feedbackPort = surface.port();
    rig.server->configure(settings);
    const QString target = QStringLiteral("/tindra/target");
    // The pages' 29 addresses and the target.
    QTRY_COMPARE(surface.count, 30);
    QCOMPARE(surface.seen.value(target), QStringLiteral("all"));
    QVERIFY(rig.send("/tindra/target", {QStringLiteral("pair")}));
    // The message said "pair"; what comes back is the name as the rig spells it.
    QTRY_COMPARE(surface.seen.value(target), QStringLiteral("Pair"));
    // Chosen elsewhere (the target list), and renamed.
    QVERIFY(rig.modules->rig->setTarget(model::Target::fixture(QStringLiteral("F1"))).isEmpty());
    QTRY_COMPARE(surface.seen.value(target), QStringLiteral("F1"));
    QVERIFY(rig.modules->rig->renameFixture(QStringLiteral("F1"), QStringLiteral("Front")).isEmpty());
    QTRY_COMPARE(surface.seen.value(target), QStringLiteral("Front"));
    // A fixture's own message moves no feedback value.
    const int before = surface.count;
    QVERIFY(rig.send("/tindra/fixture/F2/brightness", {12}));
    QVERIFY(rig.send("/tindra/sync", {}));
    // The sync sends all 30 values again, unchanged ones included. Since it is sent after the
    // brightness, its arrival shows that the server is past both messages.
    QTRY_COMPARE(surface.count, before + 30);
    // The 12 went to F2 alone; the address without a fixture tells what the pages show, which is
    // still 100.
    QCOMPARE(surface.seen.value(QStringLiteral("/tindra/brightness")), QStringLiteral("100"));
    QCOMPARE(surface.seen.value(target), QStringLiteral("Front"));
}

// Unlike the other two tests this one builds the program's window and pages, so it needs an
// application with a GUI.
QTEST_MAIN(TestOscRig)
#include "test_osc_rig.moc"
