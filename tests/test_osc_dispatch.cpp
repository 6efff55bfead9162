// The OSC dispatch alone: address patterns matched as OSC 1.0 says, each address of the
// table reaching its control with values in the control's range, and every bad message
// doing nothing.
#include "osc/effect_names.h"
#include "osc/osc_dispatch.h"
#include "osc/osc_pattern.h"
#include "recording_controls.h"

#include <QTest>
#include <limits>

using namespace osc;

// Lets an Outcome travel through the columns of the data tables. The macro specialises a Qt
// template, so it has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(osc::Outcome)

namespace {

// The type of a number matters as much as its value: an int is taken as it is and a float as a
// share of the control's range. For brightness i(40) gives 40 while f(0.25) gives 25, so a row has
// to pick its builder with care.
Argument i(qint64 v) { return Argument::fromInt(v); }
Argument f(double v) { return Argument::fromFloat(v); }
Argument s(const char *v) { return Argument::fromText(QString::fromUtf8(v)); }
// An argument with nothing but its type tag. 'T' and 'F' carry their whole value in the tag, and
// 'b' stands in the tables as a type that the brightness address refuses.
Argument tag(char type) { return Argument{type, 0, 0.0, {}}; }

using Arguments = std::vector<Argument>;

} // namespace

// Declared through the alias and after the unnamed namespace has closed, since the macro cannot be
// used inside a namespace.
Q_DECLARE_METATYPE(Arguments)

class TestOscDispatch : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: one ending in _data fills the table, and its partner then
    // runs once for each row. Renaming only one of the two breaks the pair.
    void patterns_data();
    void patterns();
    void addressTable_data();
    void addressTable();
    void badMessagesDoNothing_data();
    void badMessagesDoNothing();
    void aPatternReachesEveryAddressItNamesInTableOrder();
    void aPrefixOfItsOwnReachesItsOwnControls();
    void fixturePrefixEscapesWhatAnAddressPartCannotHold_data();
    void fixturePrefixEscapesWhatAnAddressPartCannotHold();
    void patternsAcrossFixtures_data();
    void patternsAcrossFixtures();
    void targetAddress_data();
    void targetAddress();
    void effectNamesRoundTrip();
};

void TestOscDispatch::patterns_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("matches");
    const auto row = [](const char *name, const char *pattern, const char *address, bool matches) {
        QTest::newRow(name) << QByteArray(pattern) << QByteArray(address) << matches;
    };
    row("plain same", "/tindra/power", "/tindra/power", true);
    row("plain other", "/tindra/power", "/tindra/speed", false);
    row("star in a part", "/tindra/pow*", "/tindra/power", true);
    // The star may stand for no characters at all: "power" is used up before it and nothing is
    // left to take.
    row("star matches nothing", "/tindra/power*", "/tindra/power", true);
    // "*" takes "effect" but cannot cross the slash, so "/next" stays unmatched.
    row("star stays in its part", "/tindra/*", "/tindra/effect/next", false);
    row("star as a whole part", "/tindra/*/next", "/tindra/effect/next", true);
    // The pattern has one part and the address two; the part counts have to agree.
    row("lone star is one part", "/*", "/tindra/power", false);
    row("question one char", "/tindra/channel/?", "/tindra/channel/3", true);
    row("question not two", "/tindra/channel/?", "/tindra/channel/13", false);
    // The only character "?" could take here is the slash between the two parts, which no wildcard
    // may stand for.
    row("question never a slash", "/tindra?power", "/tindra/power", false);
    // "1[0-2]" is a literal 1 followed by one character out of 0, 1 and 2, so 11 fits and 13 in
    // the next row does not. It is a range of characters, not of numbers.
    row("range in", "/tindra/channel/1[0-2]", "/tindra/channel/11", true);
    row("range out", "/tindra/channel/1[0-2]", "/tindra/channel/13", false);
    // "!" at the start of a set turns it round: one character is still needed, but it must not be
    // among those listed.
    row("negated set out", "/tindra/channel/[!1]", "/tindra/channel/1", false);
    row("negated set in", "/tindra/channel/[!1]", "/tindra/channel/2", true);
    // With no character after it, the dash has no upper end and so cannot form a range; it counts
    // as a plain member of the set beside "b".
    row("dash last is itself", "/a[b-]", "/a-", true);
    row("dash last keeps the rest", "/a[b-]", "/ab", true);
    row("dash first is itself", "/a[-b]", "/a-", true);
    row("braces first word", "/tindra/{brightness,speed}", "/tindra/brightness", true);
    row("braces second word", "/tindra/{brightness,speed}", "/tindra/speed", true);
    row("braces no word", "/tindra/{brightness,speed}", "/tindra/power", false);
    // Of the two words "p" fits, and the star then takes "revious". The braces must leave the rest
    // of the part to the pattern after them.
    row("braces with a star after", "/tindra/effect/{n,p}*", "/tindra/effect/previous", true);
    row("more parts", "/tindra/power/x", "/tindra/power", false);
    row("fewer parts", "/tindra", "/tindra/power", false);
    // A set or a brace list that is never closed matches nothing, although its "a" alone would fit
    // the address. The matcher must also stop at the end of the pattern while it looks for the
    // closing character.
    row("open set", "/tindra/[ab", "/tindra/a", false);
    row("open braces", "/tindra/{a,b", "/tindra/a", false);
    row("no leading slash", "tindra/power", "/tindra/power", false);
    row("empty", "", "/tindra/power", false);
}

void TestOscDispatch::patterns()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, address);
    QFETCH(bool, matches);
    // The message names both strings, since a failed comparison of two bools would only say that
    // true is not false.
    QVERIFY2(patternMatches(pattern, address) == matches, pattern + " against " + address);
}

void TestOscDispatch::addressTable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Arguments>("arguments");
    QTest::addColumn<QString>("call");
    // The last column is the text RecordingControls logs for the expected call: the control's name
    // followed by its values, parted by spaces.
    const auto row = [](const char *name, const char *address, Arguments arguments, const char *call) {
        QTest::newRow(name) << QString::fromLatin1(address) << arguments << QString::fromLatin1(call);
    };
    row("power 1", "/tindra/power", {i(1)}, "power 1");
    row("power 0", "/tindra/power", {i(0)}, "power 0");
    // No number comes with T or F, so the value has to be read from the tag itself.
    row("power T", "/tindra/power", {tag('T')}, "power 1");
    row("power F", "/tindra/power", {tag('F')}, "power 0");
    row("brightness int", "/tindra/brightness", {i(40)}, "brightness 40");
    row("brightness top", "/tindra/brightness", {i(100)}, "brightness 100");
    // A float runs from 0 to 1 over the control's range: 0.25 of 100 is 25. The next row checks
    // that the upper end is still inside.
    row("brightness float", "/tindra/brightness", {f(0.25)}, "brightness 25");
    row("brightness float one", "/tindra/brightness", {f(1.0)}, "brightness 100");
    row("color ints", "/tindra/color", {i(255), i(128), i(0)}, "color 255 128 0");
    // Colour floats are spread over 0 to 255, and the result is rounded rather than cut: 0.5 times
    // 255 is 127.5, which arrives as 128.
    row("color floats", "/tindra/color", {f(0), f(0.5), f(1)}, "color 0 128 255");
    // Six hex digits in either letter case, two for each component: 00 is 0, fF is 255 and 10 is
    // 16.
    row("color text", "/tindra/color", {s("#00fF10")}, "color 0 255 16");
    row("white", "/tindra/white", {i(30)}, "white 30");
    row("white float", "/tindra/white", {f(0.5)}, "white 50");
    row("effect code", "/tindra/effect", {i(139)}, "effect 139");
    // Spaces around the name and its letter case do not count, so this lands on the same code 139
    // as the row above.
    row("effect name", "/tindra/effect", {s(" red BREATH ")}, "effect 139");
    row("next", "/tindra/effect/next", {}, "step 1");
    // A surface's button may send 1.0 when pressed and 0 when let go. The press steps once; the
    // release is found among the messages that do nothing, so one push is one step.
    row("next pressed", "/tindra/effect/next", {f(1.0)}, "step 1");
    row("previous", "/tindra/effect/previous", {}, "step -1");
    row("speed int", "/tindra/speed", {i(55)}, "speed 55");
    // Speed starts at 1, so the float 0 means the lowest speed and not the number 0. The int 0 is
    // refused as out of range in the other table.
    row("speed float zero is the slider's lowest", "/tindra/speed", {f(0)}, "speed 1");
    row("speed float one", "/tindra/speed", {f(1)}, "speed 100");
    row("preset", "/tindra/preset", {i(50)}, "preset 50");
    row("play", "/tindra/playlist/play", {}, "playlist 1");
    row("stop", "/tindra/playlist/stop", {}, "playlist 0");
    row("custom slot", "/tindra/custom/slot", {i(4)}, "custom 4");
    // Channels count from 1 in the address and in the call alike; the rows for 0 and 21 below mark
    // the first addresses outside.
    row("channel 1", "/tindra/channel/1", {i(0)}, "channel 1 0");
    row("channel 20", "/tindra/channel/20", {i(255)}, "channel 20 255");
    row("channel float", "/tindra/channel/7", {f(0.5)}, "channel 7 128");
    // A page is named in the message but reaches the control as its index: "color" is 0 and,
    // letter case aside, "Channels" is 3.
    row("page color", "/tindra/page", {s("color")}, "page 0");
    row("page channels", "/tindra/page", {s("Channels")}, "page 3");
    row("sync", "/tindra/sync", {}, "sync");
}

void TestOscDispatch::addressTable()
{
    QFETCH(QString, address);
    QFETCH(Arguments, arguments);
    QFETCH(QString, call);
    RecordingControls controls;
    Dispatch dispatch;
    // The dispatch is given a pointer to the controls. They are declared before it, and so are
    // destroyed after it; the other tests keep the same order.
    dispatch.addTarget(Dispatch::kRoot, &controls);
    QCOMPARE(dispatch.dispatch(Message{address, arguments}), Outcome::Applied);
    // Comparing the whole list shows that the control was called once and that nothing else was
    // called beside it.
    QCOMPARE(controls.calls, QStringList{call});
}

void TestOscDispatch::badMessagesDoNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Arguments>("arguments");
    QTest::addColumn<Outcome>("outcome");
    const auto row = [](const char *name, const char *address, Arguments arguments, Outcome outcome) {
        QTest::newRow(name) << QString::fromLatin1(address) << arguments << outcome;
    };
    // A NaN is neither below 0 nor above 1, so a range check that only looks for those two cases
    // would let it through. It has to end as out of range like 1.5.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    row("unknown address", "/tindra/volume", {i(1)}, Outcome::UnknownAddress);
    row("outside the root", "/other/power", {i(1)}, Outcome::UnknownAddress);
    row("root alone", "/tindra", {}, Outcome::UnknownAddress);
    row("channel 0", "/tindra/channel/0", {i(1)}, Outcome::UnknownAddress);
    row("channel 21", "/tindra/channel/21", {i(1)}, Outcome::UnknownAddress);
    row("pattern naming nothing", "/tindra/x*", {i(1)}, Outcome::UnknownAddress);
    // Power takes 0 or 1 and nothing else; 2 is not read as "on" for being non-zero.
    row("power 2", "/tindra/power", {i(2)}, Outcome::OutOfRange);
    row("power text", "/tindra/power", {s("on")}, Outcome::WrongType);
    row("brightness none", "/tindra/brightness", {}, Outcome::WrongType);
    row("brightness two", "/tindra/brightness", {i(1), i(2)}, Outcome::WrongType);
    row("brightness 101", "/tindra/brightness", {i(101)}, Outcome::OutOfRange);
    row("brightness -1", "/tindra/brightness", {i(-1)}, Outcome::OutOfRange);
    row("brightness float 1.5", "/tindra/brightness", {f(1.5)}, Outcome::OutOfRange);
    row("brightness float nan", "/tindra/brightness", {f(nan)}, Outcome::OutOfRange);
    // Text that looks like a number is not converted: the type is wrong, whatever the text says.
    row("brightness text", "/tindra/brightness", {s("40")}, Outcome::WrongType);
    row("brightness blob", "/tindra/brightness", {tag('b')}, Outcome::WrongType);
    row("color two", "/tindra/color", {i(1), i(2)}, Outcome::WrongType);
    row("color 256", "/tindra/color", {i(0), i(256), i(0)}, Outcome::OutOfRange);
    // The text has the right type for a colour, so its faults count as a bad value: too few digits
    // here, letters beyond F in the next row.
    row("color text short", "/tindra/color", {s("#FFF")}, Outcome::OutOfRange);
    row("color text not hex", "/tindra/color", {s("#GG0000")}, Outcome::OutOfRange);
    row("color one int", "/tindra/color", {i(255)}, Outcome::WrongType);
    row("white 101", "/tindra/white", {i(101)}, Outcome::OutOfRange);
    row("effect unknown code", "/tindra/effect", {i(211)}, Outcome::OutOfRange);
    // 1 << 40 has its low 32 bits all zero, so narrowing it to a 32-bit int before the check would
    // turn it into the code 0. The range has to be checked on the full 64-bit value.
    row("effect huge code", "/tindra/effect", {i(1LL << 40)}, Outcome::OutOfRange);
    row("effect unknown name", "/tindra/effect", {s("disco")}, Outcome::OutOfRange);
    // Effects and presets are picked by number, not set along a scale, so a float is the wrong
    // type for them even between 0 and 1.
    row("effect float", "/tindra/effect", {f(0.5)}, Outcome::WrongType);
    row("speed 0", "/tindra/speed", {i(0)}, Outcome::OutOfRange);
    row("preset 0", "/tindra/preset", {i(0)}, Outcome::OutOfRange);
    row("preset 51", "/tindra/preset", {i(51)}, Outcome::OutOfRange);
    row("preset float", "/tindra/preset", {f(0.1)}, Outcome::WrongType);
    row("custom slot 5", "/tindra/custom/slot", {i(5)}, Outcome::OutOfRange);
    row("channel 256", "/tindra/channel/3", {i(256)}, Outcome::OutOfRange);
    row("page unknown", "/tindra/page", {s("settings")}, Outcome::OutOfRange);
    row("page number", "/tindra/page", {i(1)}, Outcome::WrongType);
    row("next with text", "/tindra/effect/next", {s("go")}, Outcome::WrongType);
    // The release of a button is a proper message with nothing to do, which is why it has an
    // outcome of its own and not one of the errors.
    row("next released", "/tindra/effect/next", {f(0)}, Outcome::NotApplicable);
}

void TestOscDispatch::badMessagesDoNothing()
{
    QFETCH(QString, address);
    QFETCH(Arguments, arguments);
    QFETCH(Outcome, outcome);
    RecordingControls controls;
    Dispatch dispatch;
    dispatch.addTarget(Dispatch::kRoot, &controls);
    QCOMPARE(dispatch.dispatch(Message{address, arguments}), outcome);
    // The right outcome is not enough, as a control could have been called before the message was
    // refused. On failure the calls made are listed.
    QVERIFY2(controls.calls.isEmpty(), qPrintable(controls.calls.join(QLatin1Char(';'))));
}

void TestOscDispatch::aPatternReachesEveryAddressItNamesInTableOrder()
{
    RecordingControls controls;
    Dispatch dispatch;
    dispatch.addTarget(Dispatch::kRoot, &controls);
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/channel/1[0-2]"), {i(9)}}), Outcome::Applied);
    QCOMPARE(controls.calls, (QStringList{QStringLiteral("channel 10 9"), QStringLiteral("channel 11 9"),
                                          QStringLiteral("channel 12 9")}));
    controls.calls.clear();
    // Every address of one part under the root takes the int it can: those that cannot say why.
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/{speed,brightness,page}"), {i(30)}}), Outcome::Applied);
    // The calls come in the order of the table, not of the braces: brightness goes first though
    // the pattern names speed first. The page address refuses an int, yet the outcome is Applied
    // since others took it.
    QCOMPARE(controls.calls, (QStringList{QStringLiteral("brightness 30"), QStringLiteral("speed 30")}));
    controls.calls.clear();
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/channel/*"), {i(1)}}), Outcome::Applied);
    // The star reaches each channel once, and no other address lies under "/tindra/channel/".
    QCOMPARE(controls.calls.size(), Dispatch::kChannelCount);
}

void TestOscDispatch::aPrefixOfItsOwnReachesItsOwnControls()
{
    RecordingControls root;
    RecordingControls left;
    RecordingControls right;
    Dispatch dispatch;
    dispatch.addTarget(Dispatch::kRoot, &root);
    dispatch.addTarget("/tindra/fixture/left", &left);
    dispatch.addTarget("/tindra/fixture/right", &right);
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/fixture/left/brightness"), {i(10)}}), Outcome::Applied);
    QCOMPARE(left.calls, QStringList{QStringLiteral("brightness 10")});
    // The root's prefix is also the beginning of the fixture's address, so it has to be seen that
    // the root did not answer for it too.
    QVERIFY(root.calls.isEmpty() && right.calls.isEmpty());
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/fixture/*/power"), {i(0)}}), Outcome::Applied);
    QCOMPARE(right.calls, QStringList{QStringLiteral("power 0")});
    // Two calls for the left one: its own brightness and the power the pattern sent to both.
    QCOMPARE(left.calls.size(), 2);
    dispatch.removeTarget("/tindra/fixture/left");
    // Once its target is removed the address is unknown; it does not fall back to the root.
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/fixture/left/brightness"), {i(10)}}),
             Outcome::UnknownAddress);
}

void TestOscDispatch::fixturePrefixEscapesWhatAnAddressPartCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("prefix");
    const auto row = [](const char *name, const char *prefix) {
        // The fixture's name serves as the row's name as well. It is read as UTF-8, while the
        // expected prefix stays plain bytes.
        QTest::newRow(name) << QString::fromUtf8(name) << QByteArray(prefix);
    };
    row("B", "/tindra/fixture/B");
    row("Fixture 1", "/tindra/fixture/Fixture%201");
    row("Left-front_2.~", "/tindra/fixture/Left-front_2.~");
    // A slash left as it is would split the name into two parts of the address.
    row("Stage/Left", "/tindra/fixture/Stage%2FLeft");
    // Left plain, these characters would make the prefix a pattern, and a message meant for one
    // fixture could match others.
    row("*?[]{}", "/tindra/fixture/%2A%3F%5B%5D%7B%7D");
    row("#1!", "/tindra/fixture/%231%21");
    // The percent sign is escaped too, which keeps different names apart: "A%2FB" becomes
    // "A%252FB" and cannot meet the prefix of "A/B".
    row("100%", "/tindra/fixture/100%25");
    // Escaping works on UTF-8 bytes, not characters: ü is the two bytes C3 and BC, so it gives two
    // escapes. The two characters of the next row take three bytes each and give six.
    row("Bühne", "/tindra/fixture/B%C3%BChne");
    row("舞台", "/tindra/fixture/%E8%88%9E%E5%8F%B0");
}

void TestOscDispatch::fixturePrefixEscapesWhatAnAddressPartCannotHold()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, prefix);
    QCOMPARE(Dispatch::fixturePrefix(name), prefix);
    // The escaped prefix is one plain part of an address: reached as it is and by a pattern.
    QVERIFY(!isPattern(prefix));
    // One slash each before tindra, fixture and the name. A fourth would mean that the name had
    // brought one of its own.
    QCOMPARE(prefix.count('/'), 3);
    RecordingControls controls;
    RecordingControls other;
    Dispatch dispatch;
    dispatch.addTarget(prefix, &controls);
    // A second fixture shows the difference: the escaped address reaches the first alone, the star
    // reaches both.
    dispatch.addTarget(Dispatch::fixturePrefix(QStringLiteral("Other")), &other);
    QCOMPARE(dispatch.dispatch(Message{QString::fromLatin1(prefix + "/brightness"), {i(10)}}), Outcome::Applied);
    QCOMPARE(dispatch.dispatch(Message{QStringLiteral("/tindra/fixture/*/power"), {i(0)}}), Outcome::Applied);
    QCOMPARE(controls.calls, (QStringList{QStringLiteral("brightness 10"), QStringLiteral("power 0")}));
    QCOMPARE(other.calls, QStringList{QStringLiteral("power 0")});
}

void TestOscDispatch::patternsAcrossFixtures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("reached");
    // The expected names have to be listed in the order root, F1, F2, Pair, as the test gathers
    // them that way.
    const auto row = [](const char *address, QStringList reached) {
        QTest::newRow(address) << QString::fromLatin1(address) << reached;
    };
    const QString root = QStringLiteral("root");
    const QString f1 = QStringLiteral("F1");
    const QString f2 = QStringLiteral("F2");
    const QString pair = QStringLiteral("Pair");
    row("/tindra/fixture/*/power", {f1, f2, pair});
    row("/tindra/fixture/F?/power", {f1, f2});
    row("/tindra/fixture/{F1,Pair}/power", {f1, pair});
    // The first character must not be F, which rules out F1 and F2 and leaves Pair.
    row("/tindra/fixture/[!F]*/power", {pair});
    row("/tindra/f*/F1/power", {f1});
    // The last star names each address of one part under F2. Some of them refuse the int 0, but
    // power accepts it, and that is enough for F2 to count as reached.
    row("/tindra/*/F2/*", {f2});
    row("/*/fixture/Pair/power", {pair});
    row("/tindra/pow*", {root});
    row("/tindra/*/*/power", {f1, f2, pair});
    // A prefix alone is no address: there is a fixture here but nothing to set on it. The next row
    // goes one part too deep instead.
    row("/tindra/fixture/*", {});
    row("/tindra/fixture/*/*/power", {});
}

void TestOscDispatch::patternsAcrossFixtures()
{
    QFETCH(QString, address);
    QFETCH(QStringList, reached);
    const QStringList names{QStringLiteral("root"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("Pair")};
    RecordingControls controls[4];
    Dispatch dispatch;
    dispatch.addTarget(Dispatch::kRoot, &controls[0]);
    // Entry n of names belongs to entry n of controls. The loop starts at 1 because the root is
    // added above under its own prefix.
    for (int n = 1; n < 4; ++n)
        dispatch.addTarget(Dispatch::fixturePrefix(names[n]), &controls[n]);
    const Outcome outcome = dispatch.dispatch(Message{address, {i(0)}});
    QCOMPARE(outcome, reached.isEmpty() ? Outcome::UnknownAddress : Outcome::Applied);
    QStringList got;
    // Only whether a target was called counts here, not how often, since a star in the last part
    // may call several of its controls.
    for (int n = 0; n < 4; ++n)
        if (!controls[n].calls.isEmpty())
            got << names[n];
    QCOMPARE(got, reached);
}

void TestOscDispatch::targetAddress_data()
{
    QTest::addColumn<bool>("withRig");
    QTest::addColumn<QString>("address");
    QTest::addColumn<Arguments>("arguments");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("chosen");
    const auto row = [](const char *name, bool withRig, const char *address, Arguments arguments, Outcome outcome,
                        QStringList chosen) {
        QTest::newRow(name) << withRig << QString::fromLatin1(address) << arguments << outcome << chosen;
    };
    row("a fixture", true, "/tindra/target", {s("F2")}, Outcome::Applied, {QStringLiteral("F2")});
    // The rig compares names letter case aside and records its own spelling: "pair" arrives as
    // "Pair".
    row("a group, letter case aside", true, "/tindra/target", {s("pair")}, Outcome::Applied, {QStringLiteral("Pair")});
    row("all", true, "/tindra/target", {s("all")}, Outcome::Applied, {QStringLiteral("all")});
    row("by a pattern", true, "/tindra/targ*", {s("F2")}, Outcome::Applied, {QStringLiteral("F2")});
    // A name the rig does not know is a value out of range, since text is the right type. A number
    // or a missing name fails on the type instead.
    row("unknown name", true, "/tindra/target", {s("F9")}, Outcome::OutOfRange, {});
    row("a number", true, "/tindra/target", {i(2)}, Outcome::WrongType, {});
    row("nothing", true, "/tindra/target", {}, Outcome::WrongType, {});
    row("two names", true, "/tindra/target", {s("F1"), s("F2")}, Outcome::WrongType, {});
    // The target belongs to the whole rig, so its address exists under the root alone.
    row("under a fixture", true, "/tindra/fixture/F1/target", {s("F2")}, Outcome::UnknownAddress, {});
    // Without a rig the address does not exist at all, and the same message that chose F2 above is
    // unknown. The pattern in the next row must not find it either.
    row("without a rig", false, "/tindra/target", {s("F2")}, Outcome::UnknownAddress, {});
    row("pattern without a rig", false, "/tindra/targ*", {s("F2")}, Outcome::UnknownAddress, {});
}

void TestOscDispatch::targetAddress()
{
    QFETCH(bool, withRig);
    QFETCH(QString, address);
    QFETCH(Arguments, arguments);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, chosen);
    RecordingControls root;
    RecordingControls fixture;
    RecordingRig rig;
    rig.names = {QStringLiteral("all"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("Pair")};
    Dispatch dispatch;
    dispatch.addTarget(Dispatch::kRoot, &root);
    dispatch.addTarget(Dispatch::fixturePrefix(QStringLiteral("F1")), &fixture);
    if (withRig)
        dispatch.setRig(&rig);
    QCOMPARE(dispatch.dispatch(Message{address, arguments}), outcome);
    QCOMPARE(rig.chosen, chosen);
    // Choosing a target moves no control, neither the root's nor that of the fixture.
    QVERIFY(root.calls.isEmpty() && fixture.calls.isEmpty());
}

void TestOscDispatch::effectNamesRoundTrip()
{
    // The name and the code are looked up in both directions, so a name shown by the program can
    // be sent back as an argument.
    QCOMPARE(effectName(139), QStringLiteral("Red Breath"));
    QCOMPARE(effectCodeNamed(QStringLiteral("Red Breath")), std::optional<int>(139));
    // Names several effects share carry their code.
    QCOMPARE(effectName(29), QStringLiteral("Custom Effect 29"));
    QCOMPARE(effectCodeNamed(QStringLiteral("custom effect 29")), std::optional<int>(29));
    // The bare name fits several effects, so no code is returned rather than the first that fits.
    QVERIFY(!effectCodeNamed(QStringLiteral("Custom Effect")));
    // No effect has the code 28, and an empty name is how that is told.
    QVERIFY(effectName(28).isEmpty());
}

QTEST_GUILESS_MAIN(TestOscDispatch)
#include "test_osc_dispatch.moc"
