// The Custom page's program without a window: stored text, loading and storing, the
// ordered send on a test clock, the collapsing re-sends, slots and what each control does.
#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "model/custom_codec.h"
#include "services/app_lifecycle.h"
#include "services/json_values.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/custom_page/custom_page_state.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QCoro/QCoroTask>
#include <climits>
#include <memory>
#include <stdexcept>

// How the platform store misbehaves during a case.
enum class PlatformFault { None, Unreachable, ReadFails, WriteFails };
// The test tables hold a PlatformFault in a column, so the enum has to be known to Qt's meta-type
// system. The macro belongs at global scope, which is why the enum stands outside custom_page.
Q_DECLARE_METATYPE(PlatformFault)

namespace custom_page {

namespace {

// Both keys come from the page's own constants, so texts stored by hand here land where the page
// looks for them.
const QString kPresetsKey = QString::fromLatin1(CustomPageState::kPresetsKey);
const QString kSlotsKey = QString::fromLatin1(CustomPageState::kSlotsKey);

// Nothing stored under a key: a null QString (an empty one is stored empty text).
const QString kAbsent;
// The JSON word null, which marks an empty position in a colour list and an empty slot in a slot
// list.
const QString kNull = QStringLiteral("null");
constexpr int kSendLimitMs = 1000;

// Gives the bare elements without brackets, so that a row can go on after them: "[" + nulls(15) +
// ",7]" makes 7 the 16th element.
QString nulls(int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << kNull;
    return parts.join(u',');
}

// A stored colour list: the given values, then nulls up to 16 elements.
QString presetsText(const QStringList &values)
{
    // A list that is already full is passed through uncut, so callers give at most 16 values.
    QStringList parts = values;
    while (parts.size() < model::kPositionCount)
        parts << kNull;
    return u'[' + parts.join(u',') + u']';
}

// The eight starting colours as the decimal form of 0xAARRGGBB: 4294901760 is 0xFFFF0000,
// 4278255360 is 0xFF00FF00, 4278190335 is 0xFF0000FF. The other eight positions are null.
const QString kDefaultPresetsText =
    presetsText({"4294901760", "4278255360", "4278190335", "4294967040", "4278255615", "4294902015", "4294967295",
                 "4294934272"});
// Written out in full rather than built with slotsText, so it has to change if kCustomSlotCount
// does.
const QString kNoSlotsText = QStringLiteral("[null,null,null,null]");

// One slot object as the page writes it.
QString slotText(const QStringList &colors, int mode, int brightness, int speed)
{
    // Results are compared as exact text, so the member order here has to match what encodeSlot
    // writes. The colour text goes in first; it holds no percent sign, so the later arg calls find
    // only their own markers.
    return QStringLiteral("{\"colors\":%1,\"mode\":%2,\"brightness\":%3,\"speed\":%4}")
        .arg(presetsText(colors))
        .arg(mode)
        .arg(brightness)
        .arg(speed);
}

// Fills up with null to kCustomSlotCount elements. A slot's place in the list is its index, so
// earlier empty slots have to be given as kNull.
QString slotsText(const QStringList &slots4)
{
    QStringList parts = slots4;
    while (parts.size() < model::kCustomSlotCount)
        parts << kNull;
    return u'[' + parts.join(u',') + u']';
}

// One recorded frame with the command name reported for it and the test clock's time in
// microseconds.
struct Sent {
    QByteArray frame;
    QString command;
    qint64 atUs;
};

// Text for failure messages: each frame's command followed by six of its bytes in hex, starting at
// byte 2.
QString describe(const QList<Sent> &sent)
{
    QStringList out;
    for (const Sent &s : sent)
        out << s.command + u' ' + QString::fromLatin1(s.frame.mid(2, 6).toHex(' '));
    return out.join(QStringLiteral(" | "));
}

// A controller linked to a loopback peer, on a test clock, with every program frame it
// writes recorded with the test clock's time.
struct Link {
    // Members are destroyed in reverse order, so the controller goes before the clock and the peer
    // it was given. A case declares its page state after the Link for the same reason: the page
    // holds on to the controller.
    FakeModule module;
    ManualClock clock;
    std::unique_ptr<PassThroughController> controller;
    QList<Sent> sent;
    // Throws from inside the controller's write of the frame with this index (-1: never).
    int throwAt = -1;

    // Recording is connected only once the link is up, so frames written while linking are not in
    // the list. On false the controller may be null, so a case has to check the result before it
    // goes on.
    bool start()
    {
        if (!module.listen())
            return false;
        controller = test_link::linkedController(module);
        if (!controller)
            return false;
        // Pauses are measured on this clock from here on, so a send moves forward only when a case
        // advances it.
        controller->setClock(clock);
        QObject::connect(controller.get(), &PassThroughController::frameWritten,
                         [this](const QByteArray &frame, const QString &command) {
                             // Other commands are left out, so indexes into sent, and with them
                             // throwAt, count program frames only.
                             if (command != u"custom" && command != u"brightness" && command != u"speed")
                                 return;
                             // The frame is recorded before the throw below, so a frame whose
                             // write fails still appears in sent. With throwAt at 1 the list has
                             // two entries when the exception leaves.
                             sent << Sent{frame, command, clock.nowUs()};
                             if (int(sent.size()) - 1 == throwAt)
                                 throw std::runtime_error("write failed");
                         });
        return true;
    }

    // Lets a deferred send start, then runs the test clock until no send is under way.
    bool finish(CustomPageState &state)
    {
        // Controls put their send off to the event loop. Without this call isSending() would still
        // be false, the loop below would end at once and the case would see no frames.
        QCoreApplication::processEvents();
        // Steps of 1 ms keep the recorded times exact. The limit stops a send that never ends; a
        // full program needs only 16 pauses of 4 ms, 64 ms in all.
        for (int ms = 0; state.isSending() && ms < kSendLimitMs; ++ms)
            clock.advanceMs(1);
        // Gives events queued while the send ended their turn, so a further send started by them
        // shows up as a false result.
        QCoreApplication::processEvents();
        return !state.isSending();
    }
};

// The count is that of the whole program, not the colour's place in it, so every colour frame of
// one send carries the same number.
QByteArray customFrame(int modeIndex, QRgb color, int count)
{
    return Protocol::custom(modeIndex, qRed(color), qGreen(color), qBlue(color), count);
}

// The frames of one program send.
QList<QByteArray> programFrames(int modeIndex, const QList<QRgb> &colors, int count, int brightness, int speed)
{
    // Colours come first, in the order given, then brightness and speed once each. Two colours
    // therefore give four frames.
    QList<QByteArray> frames;
    for (const QRgb color : colors)
        frames << customFrame(modeIndex, color, count);
    frames << Protocol::brightness(brightness) << Protocol::speed(speed);
    return frames;
}

// Drops times and command names, so a comparison covers the bytes, the number and the order of the
// frames.
QList<QByteArray> framesOf(const QList<Sent> &sent)
{
    QList<QByteArray> frames;
    for (const Sent &s : sent)
        frames << s.frame;
    return frames;
}

// Awaits a send and notes how it ended.
struct SendOutcome {
    // Set however the send ended. Together with threw it tells a failed send from one that is
    // still waiting.
    bool done = false;
    bool threw = false;
};
// The pointers are copied into the coroutine, but what they point to is not, so the state and the
// outcome have to outlive the send.
QCoro::Task<> awaitSend(CustomPageState *state, SendOutcome *outcome)
{
    // Catches the type that Link throws. Any other exception would skip the last line and leave
    // done false.
    try {
        co_await state->sendAllCustomColorsPublic();
    } catch (const std::runtime_error &) {
        outcome->threw = true;
    }
    outcome->done = true;
}

} // namespace

// Each slot with a matching _data function runs once per table row, with init and cleanup around
// every row, so nothing stored by one row reaches the next. Some cases set the page's underscore
// members directly to build a starting state without going through a control, which could send or
// store as well.
class TestCustomPageState : public QObject {
    Q_OBJECT

    std::unique_ptr<ThrowAwayHome> _home;
    test_support::MemoryStore _store;

    // Hand-stored texts as an earlier run (or a hand edit) left them.
    void store(const QString &key, const QString &platformText, const QString &fileText)
    {
        // The test is isNull, not isEmpty: kAbsent leaves the key out, while "" in a row stores an
        // empty text. The loading rows depend on telling these two apart.
        if (!platformText.isNull())
            _store->setString(key, platformText);
        if (!fileText.isNull())
            SimpleStore::setString(key, fileText);
    }
    // Sets all three switches each time, so the faults exclude each other and None lifts whatever
    // was set before.
    void applyFault(PlatformFault fault)
    {
        _store->setFailOnObtain(fault == PlatformFault::Unreachable);
        _store->setFailOnRead(fault == PlatformFault::ReadFails);
        _store->setFailOnWrite(fault == PlatformFault::WriteFails);
    }
    // Lifts the unreachable and read faults first, so that the case can look into the store
    // itself. They stay lifted afterwards; a write fault stays as it was. An absent key gives a
    // null string.
    QString platformText(const QString &key)
    {
        _store->setFailOnObtain(false);
        _store->setFailOnRead(false);
        return _store->getString(key).value_or(QString());
    }
    static QString fileText(const QString &key) { return SimpleStore::getString(key).value_or(QString()); }
    // Colours and slots are compared through their encoded text, which lets the tables state the
    // expected values as plain JSON.
    static QString presetsOf(const CustomPageState &state) { return model::custom_codec::encodePresets(state.presets()); }
    static QString slotsOf(const CustomPageState &state) { return model::custom_codec::encodeSlots(state.savedSlots()); }

private slots:
    void init()
    {
        // Each case starts with no preference file and an empty platform store.
        _home = std::make_unique<ThrowAwayHome>();
        QVERIFY(_home->isValid());
        _store.init();
    }
    void cleanup()
    {
        _store.cleanup();
        // The application state belongs to a shared instance and outlives the case. A failed check
        // leaves its test function early, so the return to active has to happen here to keep the
        // next case from starting in the background.
        AppLifecycle::instance().setState(Qt::ApplicationActive);
    }

    // ---- the codec on its own

    void decodePresets_data()
    {
        // The input is decoded and then encoded again, so the expected text shows the list as
        // normalised: always 16 elements, whole numbers, unused positions null.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // encoded again; null: rejected
        QTest::newRow("16 colours and nulls") << kDefaultPresetsText << kDefaultPresetsText;
        QTest::newRow("3 elements fill 1-3") << "[1,null,4294967295]" << presetsText({"1", "null", "4294967295"});
        // The 15 nulls put 7 in the 16th place; 8 to 11 fall outside and are dropped without
        // spoiling the list.
        QTest::newRow("20 elements keep the first 16")
            << "[" + nulls(15) + ",7,8,9,10,11]" << presetsText(QStringList(15, kNull) << "7");
        QTest::newRow("empty array") << "[]" << presetsText({});
        QTest::newRow("fraction dropped") << "[4294901760.9]" << presetsText({"4294901760"});
        // A colour is reduced to its low 32 bits, not limited to the largest value. A double as
        // large as 1e300 is a multiple of 2^32, so nothing is left but 0.
        QTest::newRow("1e300 keeps its low 32 bits (0)") << "[1e300]" << presetsText({"0"});
        // 2^32 - 5 = 4294967291, the same bits as -5 in 32-bit two's complement.
        QTest::newRow("-5 wraps to 4294967291") << "[-5]" << presetsText({"4294967291"});
        // The fraction goes first, leaving 4294967296, which is 2^32 and has 32 zero bits at the
        // bottom.
        QTest::newRow("4294967296.7 wraps to 0") << "[4294967296.7]" << presetsText({"0"});
        QTest::newRow("2^32+1 keeps 1") << "[4294967297]" << presetsText({"1"});
        // 2^64 + 1 fits no 64-bit integer, so it is read as a double. The nearest one is 2^64, and
        // the 1 is lost before the low bits are taken.
        QTest::newRow("beyond 64 bits: the nearest double, 2^64 (0)") << "[18446744073709551617]" << presetsText({"0"});
        QTest::newRow("-1e300 keeps its low 32 bits (0)") << "[-1e300]" << presetsText({"0"});
        // Among the first 16 elements only numbers and null are accepted. One wrong element
        // rejects the whole list; the good ones are not kept.
        QTest::newRow("a string element spoils all") << "[1,\"red\"]" << QString();
        QTest::newRow("a boolean element spoils all") << "[true]" << QString();
        QTest::newRow("a nested array spoils all") << "[[1]]" << QString();
        QTest::newRow("a bad element past 16 is ignored") << "[" + nulls(16) + ",\"x\"]" << presetsText({});
        QTest::newRow("an object is no list") << "{\"0\":1}" << QString();
        QTest::newRow("not JSON") << "[1,2" << QString();
        QTest::newRow("empty text") << "" << QString();
        QTest::newRow("too deep") << QString(300, u'[') + QString(300, u']') << QString();
    }
    void decodePresets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<model::Presets> decoded = model::custom_codec::decodePresets(text);
        // A null expected text means rejection. This check comes first so that the list is only
        // opened when there is one.
        QCOMPARE(decoded.has_value(), !expected.isNull());
        if (decoded)
            QCOMPARE(model::custom_codec::encodePresets(*decoded), expected);
    }

    void decodeSlot_data()
    {
        // Unlike colours, the three numbers of a slot are limited to their range instead of being
        // wrapped. Only colors may be left out or null; the others are required.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // the slot encoded again; null: rejected
        QTest::newRow("whole slot") << slotText({"4294901760"}, 2, 40, 70) << slotText({"4294901760"}, 2, 40, 70);
        QTest::newRow("members in another order")
            << "{\"speed\":5,\"mode\":3,\"colors\":[1],\"brightness\":6}" << slotText({"1"}, 3, 6, 5);
        QTest::newRow("colors absent: no colours") << "{\"mode\":1,\"brightness\":2,\"speed\":3}"
                                                   << slotText({}, 1, 2, 3);
        QTest::newRow("colors null: no colours") << "{\"colors\":null,\"mode\":1,\"brightness\":2,\"speed\":3}"
                                                 << slotText({}, 1, 2, 3);
        QTest::newRow("colors beyond 16 ignored")
            << "{\"colors\":[" + nulls(16) + ",5],\"mode\":1,\"brightness\":2,\"speed\":3}" << slotText({}, 1, 2, 3);
        // Numbers are truncated, then limited to the page's ranges: mode 1-4, brightness
        // and speed 1-100.
        QTest::newRow("numbers truncated and limited")
            << "{\"colors\":[-1],\"mode\":1e300,\"brightness\":-1e300,\"speed\":4294967296.7}"
            << slotText({"4294967295"}, 4, 1, 100);
        // 2.9 becomes 2 and 99.99 becomes 99. -0.5 becomes 0 by truncation, and only then is
        // raised to the lowest brightness, 1.
        QTest::newRow("fractions towards zero") << "{\"mode\":2.9,\"brightness\":-0.5,\"speed\":99.99}"
                                                << slotText({}, 2, 1, 99);
        // The ends of the 64-bit ranges: the smallest signed value gives mode 1, the largest
        // unsigned one brightness 100. Read as a signed number the latter would be -1 and end up
        // as 1.
        QTest::newRow("huge integers limited") << "{\"mode\":-9223372036854775808,\"brightness\":18446744073709551615,\"speed\":1}"
                                               << slotText({}, 1, 100, 1);
        QTest::newRow("just outside the ranges") << "{\"mode\":5,\"brightness\":0,\"speed\":101}"
                                                 << slotText({}, 4, 1, 100);
        QTest::newRow("the ranges' ends") << "{\"mode\":1,\"brightness\":100,\"speed\":1}"
                                          << slotText({}, 1, 100, 1);
        // From here on the slot is rejected: a missing, null or text number gets no default value,
        // and colors of the wrong kind spoil the slot as well.
        QTest::newRow("mode missing") << "{\"colors\":[],\"brightness\":2,\"speed\":3}" << QString();
        QTest::newRow("brightness a string") << "{\"mode\":1,\"brightness\":\"2\",\"speed\":3}" << QString();
        QTest::newRow("speed null") << "{\"mode\":1,\"brightness\":2,\"speed\":null}" << QString();
        QTest::newRow("colors an object") << "{\"colors\":{},\"mode\":1,\"brightness\":2,\"speed\":3}" << QString();
        QTest::newRow("colors with a string") << "{\"colors\":[\"x\"],\"mode\":1,\"brightness\":2,\"speed\":3}"
                                              << QString();
    }
    void decodeSlot()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // decodeSlot takes a parsed value, so the row's text is parsed here. Malformed text would
        // throw at this point, which is why every row has to be valid JSON.
        const auto parsed = nlohmann::ordered_json::parse(text.toStdString());
        const std::optional<model::SavedCustomConfig> slot = model::custom_codec::decodeSlot(parsed);
        QVERIFY2(slot.has_value() == !expected.isNull(), qPrintable(text));
        if (slot)
            QCOMPARE(json_values::dumpCompact(model::custom_codec::encodeSlot(*slot)), expected);
    }

    void modeIndexForCode_data()
    {
        // Codes 1 to 4 map to indexes 0 to 3. A code outside them gets the nearest index but the
        // general label, so 7 gives index 3 with custom.mode.custom.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("jump") << 1 << 0 << "custom.mode.jump";
        QTest::newRow("breath") << 2 << 1 << "custom.mode.breath";
        QTest::newRow("strobe") << 3 << 2 << "custom.mode.strobe";
        QTest::newRow("fade") << 4 << 3 << "custom.mode.fade";
        QTest::newRow("0") << 0 << 0 << "custom.mode.custom";
        QTest::newRow("7") << 7 << 3 << "custom.mode.custom";
        // INT_MIN - 1 would overflow, so this row holds only if the code is limited before 1 is
        // taken off.
        QTest::newRow("INT_MIN") << INT_MIN << 0 << "custom.mode.custom";
        QTest::newRow("INT_MAX") << INT_MAX << 3 << "custom.mode.custom";
    }
    void modeIndexForCode()
    {
        QFETCH(int, code);
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(model::modeIndexForCode(code), index);
        QCOMPARE(model::modeLabelKey(code), label);
    }

    // ---- loading at creation: platform text x file text -> colours and slots

    void loadsStoredState_data()
    {
        // Colours and slots follow different rules. For colours a platform text that is not empty
        // decides alone, even when it is damaged; the file counts only if that text is absent,
        // empty or out of reach. For slots a readable file text wins over the platform's, which
        // serves when the file has nothing usable.
        QTest::addColumn<PlatformFault>("fault");
        QTest::addColumn<QString>("platformPresets");
        QTest::addColumn<QString>("filePresets");
        QTest::addColumn<QString>("platformSlots");
        QTest::addColumn<QString>("fileSlots");
        QTest::addColumn<QString>("presets");
        QTest::addColumn<QString>("expectedSlots");

        const QString three = presetsText({"1", "2", "3"});
        const QString blue = presetsText({"4278190335"});
        // slotA fills the first slot and slotB the second, with different values, so the result
        // shows which of the two places it was read from.
        const QString slotA = slotsText({slotText({"4294901760"}, 2, 40, 70)});
        const QString slotB = slotsText({kNull, slotText({"4278255360", "4278190335"}, 4, 100, 1)});
        // An object without mode fails to decode and takes the whole list down with it, unlike an
        // element that is no object at all, which merely leaves its slot empty.
        const QString noMode = "[{\"colors\":[],\"brightness\":2,\"speed\":3}]";
        const PlatformFault ok = PlatformFault::None;

        QTest::newRow("nothing stored: defaults, no slots")
            << ok << kAbsent << kAbsent << kAbsent << kAbsent << kDefaultPresetsText << kNoSlotsText;
        QTest::newRow("platform colours: 3 elements fill 1-3")
            << ok << "[1,2,3]" << kAbsent << kAbsent << kAbsent << three << kNoSlotsText;
        QTest::newRow("platform colours: 20 elements keep 16")
            << ok << "[" + nulls(15) + ",1,2,3,4,5]" << kAbsent << kAbsent << kAbsent
            << presetsText(QStringList(15, kNull) << "1") << kNoSlotsText;
        QTest::newRow("platform colours win over the file")
            << ok << three << blue << kAbsent << kAbsent << three << kNoSlotsText;
        QTest::newRow("no platform colours: the file's")
            << ok << kAbsent << blue << kAbsent << kAbsent << blue << kNoSlotsText;
        QTest::newRow("empty platform colours: the file's")
            << ok << "" << blue << kAbsent << kAbsent << blue << kNoSlotsText;
        // Damaged text does not count as absent: the page keeps its default colours and does not
        // turn to the file, although blue is there.
        QTest::newRow("platform colours not JSON: unchanged though the file is good")
            << ok << "[1," << blue << kAbsent << kAbsent << kDefaultPresetsText << kNoSlotsText;
        QTest::newRow("platform colours an object: unchanged")
            << ok << "{}" << blue << kAbsent << kAbsent << kDefaultPresetsText << kNoSlotsText;
        QTest::newRow("platform colours with a string: unchanged")
            << ok << "[1,\"2\"]" << blue << kAbsent << kAbsent << kDefaultPresetsText << kNoSlotsText;
        QTest::newRow("damaged numbers keep their low 32 bits")
            << ok << "[1e300,-5,4294967296.7,4294901760]" << kAbsent << kAbsent << kAbsent
            << presetsText({"0", "4294967291", "0", "4294901760"}) << kNoSlotsText;
        QTest::newRow("file colours bad: defaults")
            << ok << kAbsent << "nonsense" << kAbsent << kAbsent << kDefaultPresetsText << kNoSlotsText;

        QTest::newRow("platform slots alone")
            << ok << kAbsent << kAbsent << slotA << kAbsent << kDefaultPresetsText << slotA;
        // Slots only the file kept (a platform write failed) are restored, not overwritten
        // with empty ones at the next persist.
        QTest::newRow("no platform slot text: the file's")
            << ok << kAbsent << kAbsent << kAbsent << slotB << kDefaultPresetsText << slotB;
        QTest::newRow("empty platform slot text: the file's")
            << ok << kAbsent << kAbsent << "" << slotB << kDefaultPresetsText << slotB;
        QTest::newRow("file slots replace the platform's")
            << ok << kAbsent << kAbsent << slotA << slotB << kDefaultPresetsText << slotB;
        QTest::newRow("empty file slot text keeps the platform's")
            << ok << kAbsent << kAbsent << slotA << "" << kDefaultPresetsText << slotA;
        // The file's slot has neither brightness nor speed, so the list is rejected and the slots
        // read from the platform stay.
        QTest::newRow("bad file slots keep the platform's")
            << ok << kAbsent << kAbsent << slotA << "[{\"mode\":1}]" << kDefaultPresetsText << slotA;
        QTest::newRow("platform slot without mode: the file's")
            << ok << kAbsent << kAbsent << noMode << slotB << kDefaultPresetsText << slotB;
        QTest::newRow("platform slot without mode, no file: none")
            << ok << kAbsent << kAbsent << noMode << kAbsent << kDefaultPresetsText << kNoSlotsText;
        QTest::newRow("platform slots not JSON: the file's")
            << ok << kAbsent << kAbsent << "[{" << slotB << kDefaultPresetsText << slotB;
        QTest::newRow("platform slots an object: the file's")
            << ok << kAbsent << kAbsent << "{}" << slotB << kDefaultPresetsText << slotB;
        // The fourth element, with colour 5, is the last one kept; the object with colour 6 and
        // the null after it are dropped.
        QTest::newRow("6 slot elements keep 4")
            << ok << kAbsent << kAbsent
            << "[null,null,null," + slotText({"5"}, 1, 2, 3) + "," + slotText({"6"}, 1, 2, 3) + ",null]"
            << kAbsent << kDefaultPresetsText << slotsText({kNull, kNull, kNull, slotText({"5"}, 1, 2, 3)});
        // A number, a text and an array each leave their slot empty, and the good object in fourth
        // place survives.
        QTest::newRow("slot elements that are no objects stay empty")
            << ok << kAbsent << kAbsent << "[5,\"x\",[]," + slotText({"5"}, 1, 2, 3) + "]" << kAbsent
            << kDefaultPresetsText << slotsText({kNull, kNull, kNull, slotText({"5"}, 1, 2, 3)});
        QTest::newRow("slot without colors: a program with none")
            << ok << kAbsent << kAbsent << "[{\"mode\":3,\"brightness\":50,\"speed\":60}]" << kAbsent
            << kDefaultPresetsText << slotsText({slotText({}, 3, 50, 60)});

        // All four texts are present and differ, so getting blue and slotB shows that nothing came
        // from the platform store.
        QTest::newRow("platform store unreachable: both from the file")
            << PlatformFault::Unreachable << three << blue << slotA << slotB << blue << slotB;
        QTest::newRow("platform reads fail: both from the file")
            << PlatformFault::ReadFails << three << blue << slotA << slotB << blue << slotB;
        QTest::newRow("platform reads fail, no file: defaults")
            << PlatformFault::ReadFails << three << kAbsent << slotA << kAbsent << kDefaultPresetsText << kNoSlotsText;
    }
    void loadsStoredState()
    {
        QFETCH(PlatformFault, fault);
        QFETCH(QString, platformPresets);
        QFETCH(QString, filePresets);
        QFETCH(QString, platformSlots);
        QFETCH(QString, fileSlots);
        QFETCH(QString, presets);
        QFETCH(QString, expectedSlots);
        // Both keys are filled before the fault is set, because the fault would hit these
        // preparations too.
        store(kPresetsKey, platformPresets, filePresets);
        store(kSlotsKey, platformSlots, fileSlots);
        applyFault(fault);

        // Loading happens in the constructor and needs no linked module.
        auto controller = test_link::unreachableController();
        CustomPageState state(*controller);
        QCOMPARE(presetsOf(state), presets);
        QCOMPARE(slotsOf(state), expectedSlots);
        // Loading writes nothing back.
        applyFault(PlatformFault::None);
        // The fault has been lifted by now, so the store can be read again. The texts must be
        // unchanged even where decoding normalised or rejected them.
        QCOMPARE(platformText(kPresetsKey), platformPresets.isNull() ? QString() : platformPresets);
        QCOMPARE(fileText(kSlotsKey), fileSlots.isNull() ? QString() : fileSlots);
    }

    void startsFromTheControllerAndDefaults()
    {
        auto controller = test_link::unreachableController();
        // The values are set before the page exists; the controller keeps them without a link and
        // the constructor takes them over.
        controller->cmdBrightness(37);
        controller->cmdSpeed(12);
        CustomPageState state(*controller);
        QCOMPARE(state.brightness(), 37);
        QCOMPARE(state.speed(), 12);
        QCOMPARE(state.mode(), 1);
        QCOMPARE(state.currentColor(), QRgb(0xFFFFFFFF));
        QVERIFY(!state.selectedIndex());
        QCOMPARE(presetsOf(state), kDefaultPresetsText);
        // Later changes of the controller are not followed.
        controller->cmdBrightness(90);
        QCOMPARE(state.brightness(), 37);
    }

    // ---- storing

    void storesBothPlacesWhateverThePlatformDoes_data()
    {
        QTest::addColumn<PlatformFault>("fault");
        QTest::newRow("platform works") << PlatformFault::None;
        QTest::newRow("platform unreachable") << PlatformFault::Unreachable;
        QTest::newRow("platform refuses writes") << PlatformFault::WriteFails;
    }
    void storesBothPlacesWhateverThePlatformDoes()
    {
        QFETCH(PlatformFault, fault);
        auto controller = test_link::unreachableController();
        CustomPageState state(*controller);
        // Set after the page has been created, so that only storing is affected and the page
        // starts from its defaults.
        applyFault(fault);
        // Adding a colour stores the colour list. 0xFF123456 is 4279383126 in decimal, the twelfth
        // element expected below.
        state.addColorAt(11, 0xFF123456);
        state.chooseMode(3);
        // Slot 2 is empty, so the tap saves the current program there and stores the slot list.
        // The mode is chosen first so that the saved slot carries 3.
        state.tapSlot(2);
        const QString presets = presetsText({"4294901760", "4278255360", "4278190335", "4294967040", "4278255615",
                                             "4294902015", "4294967295", "4294934272", kNull, kNull, kNull,
                                             "4279383126"});
        // Taking off the outer brackets and splitting at the commas gives back the 16 elements, so
        // slotText has nothing to add.
        const QString stored = slotsText({kNull, kNull, slotText(presets.mid(1, presets.size() - 2).split(u','), 3,
                                                                state.brightness(), state.speed())});
        QCOMPARE(fileText(kPresetsKey), presets);
        QCOMPARE(fileText(kSlotsKey), stored);
        // A failing platform store keeps nothing, yet the file checks above hold in every row: a
        // platform failure must not stop the file from being written.
        QCOMPARE(platformText(kPresetsKey), fault == PlatformFault::None ? presets : QString());
        QCOMPARE(platformText(kSlotsKey), fault == PlatformFault::None ? stored : QString());
        QCOMPARE(slotsOf(state), stored);
    }

    void slotsStoredWhenTheApplicationLeavesTheForeground_data()
    {
        QTest::addColumn<Qt::ApplicationState>("appState");
        QTest::newRow("inactive") << Qt::ApplicationInactive;
        QTest::newRow("hidden") << Qt::ApplicationHidden;
        QTest::newRow("suspended") << Qt::ApplicationSuspended;
    }
    void slotsStoredWhenTheApplicationLeavesTheForeground()
    {
        QFETCH(Qt::ApplicationState, appState);
        auto controller = test_link::unreachableController();
        {
            // The inner block ends the page's life halfway through, so the second half can check
            // that no handler is left behind.
            CustomPageState state(*controller);
            // Creating the page stores no slots, so the text found after the state change was
            // written because of that change.
            QVERIFY(!_store->contains(kSlotsKey));
            AppLifecycle::instance().setState(appState);
            QCOMPARE(platformText(kSlotsKey), kNoSlotsText);
            QCOMPARE(fileText(kSlotsKey), kNoSlotsText);
            // Back to active, so that setting appState again after the block is once more a real
            // change.
            AppLifecycle::instance().setState(Qt::ApplicationActive);
        }
        // A page that is gone no longer listens.
        _store->remove(kSlotsKey);
        // The key was removed just before. A handler that was still connected would write it again
        // here.
        AppLifecycle::instance().setState(appState);
        QVERIFY(!_store->contains(kSlotsKey));
    }

    // ---- sending

    void sendShapes_data()
    {
        QTest::addColumn<QList<int>>("positions");  // filled positions, 0-based
        QTest::addColumn<int>("mode");
        QTest::newRow("empty: the current colour alone") << QList<int>{} << 1;
        QTest::newRow("positions 1, 5, 9") << QList<int>{0, 4, 8} << 2;
        QTest::newRow("a full program of 16") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << 4;
        QTest::newRow("position 12 alone, fade") << QList<int>{11} << 4;
    }
    void sendShapes()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, mode);
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        // Starts with all 16 positions empty, so only those named in the row take part.
        model::Presets presets{};
        QList<QRgb> expected;
        for (const int p : positions) {
            // Every position gets a colour of its own, such as (40, 251, 4) for position 4, so a
            // wrong order or a skipped position shows up in the frames.
            presets[size_t(p)] = qRgb(10 * p, 255 - p, p);
            expected << qRgb(10 * p, 255 - p, p);
        }
        // Setting the members directly sends nothing, so the list holds only the frames of the
        // send below. 55 and 66 differ from the values the page starts with.
        state._applyPresetsList(presets);
        state._mode = mode;
        state._brightness = 55;
        state._speed = 66;
        // With an empty grid the current colour goes out as a program of one, so the expected
        // count is 1 and not 0.
        if (expected.isEmpty())
            expected << state.currentColor();

        // The returned task is dropped on purpose: the coroutine starts at once and goes on by
        // itself as the clock advances.
        state.sendAllCustomColorsPublic();
        QVERIFY(link.finish(state));
        const int count = int(expected.size());
        QCOMPARE(framesOf(link.sent), programFrames(mode - 1, expected, count, 55, 66));
        // A 4 ms pause after every colour, the last included.
        for (int i = 1; i <= count; ++i)
            QVERIFY2(link.sent[i].atUs - link.sent[i - 1].atUs >= 4000, qPrintable(describe(link.sent)));
        // Speed follows brightness without a pause. Three colours go out at 0, 4 and 8 ms and both
        // brightness and speed at 12 ms, so first to last is 3 x 4000 us.
        QCOMPARE(link.sent.last().atUs - link.sent.first().atUs, qint64(count) * 4000);
    }

    void requestsDuringASendCollapseIntoOne()
    {
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        const QList<QRgb> before = model::orderedColors(state.presets());
        state.sendAllCustomColorsPublic();
        QVERIFY(state.isSending());
        // 5 ms is past the first pause of 4 ms, so the first send is in the middle of its colours
        // when the next requests arrive.
        link.clock.advanceMs(5);
        // Three requests while the first runs, and a change they should carry.
        state.sendAllCustomColorsPublic();
        // The running send keeps the mode it began with; the later one reads the new value when it
        // starts. That gives index 0 in the first half of the expected frames and index 1 in the
        // second.
        state._mode = 2;
        state.sendAllCustomColorsPublic();
        state.sendAllCustomColorsPublic();
        QVERIFY(state.isResendPending());
        QVERIFY(link.finish(state));
        QVERIFY(!state.isResendPending());
        // With the eight default colours each send has 8 + 2 frames, 20 in all. Three separate
        // re-sends would give 40.
        const int n = int(before.size());
        QCOMPARE(framesOf(link.sent), programFrames(0, before, n, 100, 80) + programFrames(1, before, n, 100, 80));
        // The second send starts after the first ended, with its own spacing.
        for (int i = 1; i < link.sent.size(); ++i)
            if (link.sent[i - 1].command == u"custom")
                QVERIFY2(link.sent[i].atUs - link.sent[i - 1].atUs >= 4000, qPrintable(describe(link.sent)));
    }

    void anErrorClearsTheFlagAndKeepsThePendingSend()
    {
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        model::Presets presets{};
        presets[0] = 0xFFFF0000;
        presets[1] = 0xFF00FF00;
        state._applyPresetsList(presets);
        // The second frame's write fails, while a further send is pending.
        link.throwAt = 1;
        // Declared before the send starts and read after finish, so it is there for as long as the
        // coroutine writes to it.
        SendOutcome outcome;
        // Runs up to the first pause and returns, with one frame written. The second write, which
        // throws, comes only when finish advances the clock.
        awaitSend(&state, &outcome);
        // Asked for while the first send is still running, so it is kept as pending and has to
        // survive the failure.
        state.sendAllCustomColorsPublic();
        QVERIFY(state.isResendPending());
        QVERIFY(link.finish(state));
        QVERIFY(outcome.done);
        QVERIFY(outcome.threw);
        QVERIFY(!state.isSending());
        QVERIFY(!state.isResendPending());
        const QList<QRgb> colors{0xFFFF0000, 0xFF00FF00};
        // The failed send leaves two frames, the second recorded just before the throw, and no
        // brightness or speed. The pending send then goes out whole as indexes 2 to 5, which
        // throwAt does not match.
        QCOMPARE(framesOf(link.sent), (QList<QByteArray>{customFrame(0, colors[0], 2), customFrame(0, colors[1], 2)})
                                          + programFrames(0, colors, 2, 100, 80));
        // And the page sends again afterwards.
        link.throwAt = -1;
        // Clearing the list makes the indexes start at 0 again. Without throwAt being reset first,
        // the second frame of this send would fail too.
        link.sent.clear();
        state.sendAllCustomColorsPublic();
        QVERIFY(link.finish(state));
        QCOMPARE(framesOf(link.sent), programFrames(0, colors, 2, 100, 80));
    }

    // ---- what the controls do

    void controlsSendOrNot_data()
    {
        // The last column is about the colour list only. Saving and clearing a slot write the slot
        // list, which has another key, so both have false there.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<bool>("storesPresets");
        QTest::newRow("choose a mode") << "mode" << true << false;
        QTest::newRow("choose the highlighted mode again") << "same mode" << true << false;
        QTest::newRow("tap a colour tile") << "tap tile" << true << false;
        QTest::newRow("add a colour") << "add" << true << true;
        QTest::newRow("remove a colour") << "remove" << false << true;
        QTest::newRow("save to an empty slot") << "save" << false << false;
        QTest::newRow("clear a slot") << "clear" << false << false;
        QTest::newRow("apply a slot") << "apply" << true << false;
    }
    void controlsSendOrNot()
    {
        QFETCH(QString, action);
        QFETCH(bool, sends);
        QFETCH(bool, storesPresets);
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        // A slot to apply, made without the page's own operations.
        model::SavedSlots saved{};
        // Slot 1 gets one colour at position 0, mode 2, brightness 30 and speed 40. Clearing and
        // applying need a filled slot, while saving uses slot 0, which stays empty.
        saved[1] = model::SavedCustomConfig{model::Presets{0xFF010203}, 2, 30, 40};
        state._setSavedSlots(saved);
        // Created after the slot has been put in place, so it counts only redraws caused by the
        // action itself.
        QSignalSpy redraws(&state, &CustomPageState::changed);
        if (action == u"mode")
            state.chooseMode(3);
        else if (action == u"same mode")
            state.chooseMode(1);
        else if (action == u"tap tile")
            state.tapColorTile(2);
        else if (action == u"add")
            state.addColorAt(12, 0xFF0A0B0C);
        else if (action == u"remove")
            state.removeColorAt(2);
        else if (action == u"save")
            state.tapSlot(0);
        else if (action == u"clear")
            state.longPressSlot(1);
        else if (action == u"apply")
            state.tapSlot(1);
        // No events have been processed yet, so the signal must have been emitted within the
        // control's own call.
        QVERIFY(!redraws.isEmpty());
        // Nothing goes out before the redraw: the send is deferred.
        QVERIFY(link.sent.isEmpty());
        // For an action that sends nothing this returns at once after processing events, which is
        // what shows that no send was waiting.
        QVERIFY(link.finish(state));
        QCOMPARE(!link.sent.isEmpty(), sends);
        if (sends) {
            // The expected frames are built from the state after the action. For the applied slot
            // that means one colour, index 1, brightness 30 and speed 40.
            const QList<QRgb> colors = model::orderedColors(state.presets());
            QCOMPARE(framesOf(link.sent), programFrames(model::modeIndexForCode(state.mode()), colors, int(colors.size()),
                                                        state.brightness(), state.speed()));
        }
        // Nothing was stored under this key before the action, so its presence alone tells whether
        // the action wrote the colours.
        QCOMPARE(_store->contains(kPresetsKey), storesPresets);
        if (storesPresets)
            QCOMPARE(platformText(kPresetsKey), presetsOf(state));
    }

    void addingAndRemovingColours()
    {
        auto controller = test_link::unreachableController();
        CustomPageState state(*controller);
        state.addColorAt(11, 0xFF0A0B0C);
        QCOMPARE(state.presets()[11], std::optional<QRgb>(0xFF0A0B0C));
        QCOMPARE(state.selectedIndex(), std::optional<int>(11));
        QCOMPARE(state.currentColor(), QRgb(0xFF0A0B0C));
        // Sent after the colours at lower positions.
        QCOMPARE(state._orderedNonNullPresets().last(), QRgb(0xFF0A0B0C));
        // Tapping a tile moves the highlight but leaves the current colour alone, as the check
        // further down shows.
        state.tapColorTile(3);
        QCOMPARE(state.selectedIndex(), std::optional<int>(3));
        // Removing another colour keeps the highlight; removing the highlighted one drops it.
        state.removeColorAt(11);
        QCOMPARE(state.selectedIndex(), std::optional<int>(3));
        state.removeColorAt(3);
        QVERIFY(!state.selectedIndex());
        QVERIFY(!state.presets()[3]);
        // The current colour stays the last one added.
        QCOMPARE(state.currentColor(), QRgb(0xFF0A0B0C));
        QCOMPARE(platformText(kPresetsKey), presetsOf(state));
        // Empty positions take no tap and no removal.
        QSignalSpy redraws(&state, &CustomPageState::changed);
        // Position 3 was emptied above, 16 is one past the last position and -1 lies before the
        // first. Each call has to return without a change, and so without a redraw.
        state.tapColorTile(3);
        state.removeColorAt(3);
        state.tapColorTile(16);
        state.addColorAt(-1, 0xFF000000);
        QVERIFY(redraws.isEmpty());
    }

    void slidersSendOnTheirOwn()
    {
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        // Slider values are rounded to the nearest whole number, not cut off: 42.6 becomes 43 and
        // 7.2 becomes 7.
        state.setBrightnessFromSlider(42.6);
        state.setSpeedFromSlider(7.2);
        QCOMPARE(state.brightness(), 43);
        QCOMPARE(state.speed(), 7);
        QVERIFY(link.finish(state));
        // Moving a slider sends just its own frame, with no colours around it.
        QCOMPARE(framesOf(link.sent), (QList<QByteArray>{Protocol::brightness(43), Protocol::speed(7)}));
        // Every later program send carries them.
        link.sent.clear();
        state.sendAllCustomColorsPublic();
        QVERIFY(link.finish(state));
        // A program ends with brightness and then speed, so the frame before the last is the
        // brightness.
        QCOMPARE(link.sent.mid(link.sent.size() - 2, 1).first().frame, Protocol::brightness(43));
        QCOMPARE(link.sent.last().frame, Protocol::speed(7));
    }

    void savingApplyingAndClearingSlots()
    {
        Link link;
        QVERIFY(link.start());
        CustomPageState state(*link.controller);
        // An empty grid saves as a program without colours.
        for (int p = 0; p < model::kPositionCount; ++p)
            state.removeColorAt(p);
        state.chooseMode(2);
        state.setBrightnessFromSlider(20);
        state.setSpeedFromSlider(30);
        // Lets the sends caused by the mode and the sliders run out, so they cannot mix with the
        // frames checked later.
        QVERIFY(link.finish(state));
        state.tapSlot(0);
        QCOMPARE(slotsOf(state), slotsText({slotText({}, 2, 20, 30)}));
        QCOMPARE(platformText(kSlotsKey), slotsOf(state));

        // A program of two colours in slot 3.
        state.addColorAt(4, 0xFF112233);
        // The colour added last becomes the current one, 0xFF445566, and is still so when the
        // empty slot is applied below.
        state.addColorAt(9, 0xFF445566);
        state.chooseMode(4);
        QVERIFY(link.finish(state));
        state.tapSlot(3);
        // 4279312947 is 0xFF112233 at position 4 and 4282668390 is 0xFF445566 at position 9.
        const QString withTwo = presetsText({kNull, kNull, kNull, kNull, "4279312947", kNull, kNull, kNull, kNull,
                                             "4282668390"});
        const QString twoSlots = slotsText({slotText({}, 2, 20, 30), kNull, kNull,
                                            slotText(withTwo.mid(1, withTwo.size() - 2).split(u','), 4, 20, 30)});
        QCOMPARE(slotsOf(state), twoSlots);
        // A filled slot is not overwritten by a tap: it is applied.
        link.sent.clear();
        // Slot 0 holds the program without colours, so applying it empties the grid and drops the
        // highlight.
        state.tapSlot(0);
        QCOMPARE(slotsOf(state), twoSlots);
        QCOMPARE(state.mode(), 2);
        QVERIFY(model::orderedColors(state.presets()).isEmpty());
        QVERIFY(!state.selectedIndex());
        QVERIFY(link.finish(state));
        // An applied empty program sends the current colour alone.
        QCOMPARE(framesOf(link.sent), programFrames(1, {0xFF445566}, 1, 20, 30));
        // Applying stores nothing: the colour list is the one last stored.
        QCOMPARE(platformText(kPresetsKey), withTwo);
        CustomPageState restarted(*link.controller);
        // A second page reads what is stored. It shows the two colours although the first page's
        // grid is empty now, because applying a slot did not touch the stored list.
        QCOMPARE(presetsOf(restarted), withTwo);
        QCOMPARE(slotsOf(restarted), twoSlots);

        // Clearing, also of an empty slot, rewrites the stored list.
        state.longPressSlot(0);
        // Only slot 0 is emptied; the program in slot 3 keeps its place.
        QCOMPARE(slotsOf(state), slotsText({kNull, kNull, kNull, slotText(withTwo.mid(1, withTwo.size() - 2).split(u','), 4, 20, 30)}));
        // Slot 1 is empty already, so clearing it gives the same list as before. Replacing both
        // stored texts first makes it visible that they are written again.
        _store->setString(kSlotsKey, QStringLiteral("stale"));
        SimpleStore::setString(kSlotsKey, QStringLiteral("stale"));
        state.longPressSlot(1);
        QCOMPARE(platformText(kSlotsKey), slotsOf(state));
        QCOMPARE(fileText(kSlotsKey), slotsOf(state));
    }

    void appliedSlotValuesOutOfRangeAreBoundedWhenSent()
    {
        Link link;
        QVERIFY(link.start());
        // Each number lies outside its range: the mode ends at 1, the brightness at 100 and the
        // speed at 1.
        _store->setString(kSlotsKey, "[{\"colors\":[4294901760],\"mode\":-1e300,\"brightness\":1e300,\"speed\":-7}]");
        CustomPageState state(*link.controller);
        // The stored slot already has mode 1 before it is applied, so the limits take effect while
        // loading and not first when sending.
        QCOMPARE(state.savedSlots()[0]->mode, 1);
        state.tapSlot(0);
        QCOMPARE(state.brightness(), 100);
        QCOMPARE(state.speed(), 1);
        QVERIFY(link.finish(state));
        QCOMPARE(framesOf(link.sent), programFrames(0, {0xFFFF0000}, 1, 100, 1));
    }
};

} // namespace custom_page

QTEST_GUILESS_MAIN(custom_page::TestCustomPageState)
#include "test_custom_page_state.moc"
