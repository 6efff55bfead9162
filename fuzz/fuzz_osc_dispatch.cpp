// Decoded OSC messages of any address, pattern and arguments through the dispatch, with the
// application's root, fixtures of a rig (one under an escaped name) and the rig's target. It
// must never crash, hand a control only values inside that control's range, and say Applied
// exactly when some control acted.
//
// Input: an address built of table words, pattern characters and raw bytes, then records of
// [type][value…] for its arguments.
#include "fuzz_support.h"
#include "model/mode_effect.h"
#include "osc/osc_dispatch.h"
#include "osc/show_controls.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The words also serve as text arguments, so "left", "all" and "Fixture 1" can reach the rig as
// target names. Both spellings of the spaced name are here because an address needs the escaped
// one while CheckingRig knows only the plain one.
constexpr std::array<const char *, 26> kWords{
    "tindra", "power", "brightness", "color", "white", "effect", "next", "previous", "speed", "preset", "playlist",
    "play", "stop", "custom", "slot", "channel", "page", "sync", "fixture", "left", "1", "20",
    "target", "Fixture%201", "Fixture 1", "all"};
// Whole patterns stand beside broken ones, such as an unclosed "[" or "{" and the cut-off range
// "[a-", so the matcher also meets syntax that never ends.
constexpr std::array<const char *, 12> kPatterns{"*", "?", "[0-9]", "[!a]", "{a,b}", "[", "{", "]", "}", "[a-", "{,}", "[-]"};
constexpr std::array<char, 10> kTypes{'i', 'f', 's', 'T', 'F', 'h', 'd', 'b', 'S', 'N'};

// Controls that check every value against its control's range.
struct CheckingControls : osc::ShowControls {
    int calls = 0;
    // False plays a control that refuses: the call is still counted, but the dispatch is told that
    // nothing happened.
    bool acts = true;

    // Counts before answering, so a refused call still shows up in the check for an unknown
    // address.
    bool note()
    {
        ++calls;
        return acts;
    }
    static bool within(int v, int low, int high) { return v >= low && v <= high; }

    bool power(bool) override { return note(); }
    bool brightness(int v) override { FUZZ_CHECK(within(v, 0, 100)); return note(); }
    // A colour must arrive opaque, whichever argument form it was made from.
    bool color(QRgb c) override { FUZZ_CHECK(qAlpha(c) == 255); return note(); }
    bool white(int v) override { FUZZ_CHECK(within(v, 0, 100)); return note(); }
    // The code must be one the catalogue lists; a number merely in some range is not enough.
    bool effect(int code) override { FUZZ_CHECK(model::positionOfCode(code) >= 0); return note(); }
    bool stepEffect(int step) override { FUZZ_CHECK(step == 1 || step == -1); return note(); }
    bool speed(int v) override { FUZZ_CHECK(within(v, 1, 100)); return note(); }
    bool preset(int slot) override { FUZZ_CHECK(within(slot, 1, 50)); return note(); }
    bool playlist(bool) override { return note(); }
    bool customSlot(int slot) override { FUZZ_CHECK(within(slot, 1, 4)); return note(); }
    bool channel(int c, int level) override
    {
        FUZZ_CHECK(within(c, 1, 20) && within(level, 0, 255));
        return note();
    }
    bool page(int index) override { FUZZ_CHECK(within(index, 0, 3)); return note(); }
    bool sync() override { return note(); }
};

// A rig that knows a few names and checks what it is asked.
struct CheckingRig : osc::RigControls {
    int calls = 0;
    // Counts only the calls that named a known target, while calls counts every question.
    int chosen = 0;

    bool chooseTarget(const QString &name) override
    {
        ++calls;
        const bool known = name == QLatin1String("left") || name == QLatin1String("all")
                           || name == QLatin1String("Fixture 1");
        chosen += known;
        return known;
    }
    QString targetName() const override { return QStringLiteral("all"); }
};

// Joins zero to six pieces, so the address may be empty. Two pieces can give "/tindra/power", or
// "/tindrapower" when the second slash is left out.
QString address(fuzz::Bytes &in)
{
    QByteArray out;
    const int parts = in.in(0, 6);
    for (int i = 0; i < parts; ++i) {
        if (in.in(0, 9))
            out += '/';
        switch (in.in(0, 3)) {
        case 0:
            out += char(in.byte());
            break;
        case 1:
            out += kPatterns[size_t(in.in(0, int(kPatterns.size()) - 1))];
            break;
        // Takes two of the four draws, so table words come up more often than patterns or raw
        // bytes and more addresses get past the first part.
        default:
            out += kWords[size_t(in.in(0, int(kWords.size()) - 1))];
            break;
        }
        // A pattern glued straight onto the piece gives mixed parts such as "power*".
        if (in.in(0, 3) == 0)
            out += kPatterns[size_t(in.in(0, int(kPatterns.size()) - 1))];
    }
    // Raw bytes that are not valid UTF-8 become replacement characters here.
    return QString::fromUtf8(out);
}

double real(fuzz::Bytes &in)
{
    switch (in.in(0, 7)) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -0.0;
    case 3:
        return double(int32_t(in.word()));
    default:
        // Spans 0 to 1, or 0 to 1.5 to overshoot the unit range: the largest word gives 1.0 or
        // 1.5.
        return double(in.word()) / double(std::numeric_limits<uint32_t>::max()) * (in.flag() ? 1.0 : 1.5);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    CheckingControls root;
    CheckingControls fixture;
    CheckingControls named;
    CheckingRig rig;
    // Only root and named may refuse. fixture keeps acts true, which is why its calls alone count
    // as acting below.
    root.acts = in.flag();
    named.acts = in.flag();
    osc::Dispatch dispatch;
    dispatch.addTarget(osc::Dispatch::kRoot, &root);
    if (in.flag())
        dispatch.addTarget(osc::Dispatch::fixturePrefix(QStringLiteral("left")), &fixture);
    if (in.flag())
        dispatch.addTarget(osc::Dispatch::fixturePrefix(QStringLiteral("Fixture 1")), &named);
    if (in.flag())
        dispatch.setRig(&rig);
    osc::Message message;
    message.address = address(in);
    const int count = in.in(0, 4);
    for (int i = 0; i < count; ++i) {
        osc::Argument argument;
        argument.type = kTypes[size_t(in.in(0, int(kTypes.size()) - 1))];
        // The narrow draw straddles the controls' limits, from just below 0 to just above 255; the
        // other gives any 32-bit value.
        argument.integer = in.flag() ? int32_t(in.word()) : in.in(-2, 260);
        // Every value field is filled whatever the type, so a reader that picks the wrong field
        // gets a plausible value, not a blank.
        argument.real = real(in);
        argument.text = in.flag() ? QStringLiteral("#%1").arg(in.word() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                  : QString::fromLatin1(kWords[size_t(in.in(0, int(kWords.size()) - 1))]);
        message.arguments.push_back(argument);
    }
    const osc::Outcome outcome = dispatch.dispatch(message);
    // A pattern can reach several controls, and one that acts is enough: if root refuses but
    // fixture is called, the outcome must be Applied. If only a refusing root was called, it must
    // not be.
    const bool acted = (root.calls > 0 && root.acts) || fixture.calls > 0 || (named.calls > 0 && named.acts)
                       || rig.chosen > 0;
    FUZZ_CHECK((outcome == osc::Outcome::Applied) == acted);
    // A refusal is not an unknown address: even one call that returned false rules this outcome
    // out.
    if (outcome == osc::Outcome::UnknownAddress)
        FUZZ_CHECK(root.calls == 0 && fixture.calls == 0 && named.calls == 0 && rig.calls == 0);
    // Only the one address, and only with one text, asks the rig.
    if (rig.calls > 0)
        FUZZ_CHECK(rig.calls == 1 && message.arguments.size() == 1
                   && (message.arguments.front().type == 's' || message.arguments.front().type == 'S'));
    return 0;
}
