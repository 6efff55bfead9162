/*
 * Routes an OSC message to the controls behind its address and sums up what happened in one
 * outcome. The address splits into a prefix, which picks a registered target, and a tail, which
 * picks an entry in a table shared by the targets; the entry checks the arguments and calls the
 * control. A plain address finds its entry by hash lookup, while a pattern is matched against
 * prefixes and tails and may run several entries. The address that chooses the rig's target is
 * outside the table and is handled last, when a rig is set.
 */
#include "osc/osc_dispatch.h"

#include "model/mode_effect.h"
#include "model/mode_preset.h"
#include "osc/effect_names.h"
#include "osc/osc_pattern.h"
#include "osc/show_controls.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <optional>

namespace osc {

namespace {

using Arguments = std::vector<Argument>;

// A value or why there is none.
struct Read {
    // Empty means refused, and only then does why hold a reason to report.
    std::optional<int> value;
    Outcome why = Outcome::WrongType;
};

Read refuse(Outcome why) { return {std::nullopt, why}; }

// One number in low..high: an integer as it is, a float 0.0-1.0 scaled onto the range.
Read number(const Argument &argument, int low, int high)
{
    switch (argument.type) {
    case 'i':
    case 'h':
        // Compared before the cast to int, so a large 'h' value is refused rather than cut down
        // into the range.
        if (argument.integer < low || argument.integer > high)
            return refuse(Outcome::OutOfRange);
        return {int(argument.integer), Outcome::Applied};
    case 'f':
    case 'd':
        // NaN would pass both comparisons, so it needs the isfinite test.
        if (!std::isfinite(argument.real) || argument.real < 0.0 || argument.real > 1.0)
            return refuse(Outcome::OutOfRange);
        // The type decides the meaning: on 0..100 an integer 1 is 1, but a float 1.0 is 100.
        // Halves round up here, so 0.5 on 0..255 gives 128 and on 1..100 gives 51.
        return {low + int(std::lround(argument.real * (high - low))), Outcome::Applied};
    default:
        return refuse(Outcome::WrongType);
    }
}

// Exactly one number in low..high.
Read single(const Arguments &arguments, int low, int high)
{
    if (arguments.size() != 1)
        return refuse(Outcome::WrongType);
    return number(arguments.front(), low, high);
}

// Exactly one integer in low..high (slots and codes are counted, never scaled).
Read whole(const Arguments &arguments, int low, int high)
{
    // Tested before number() is called, which would otherwise scale a float 1.0 to the highest
    // slot.
    if (arguments.size() != 1 || (arguments.front().type != 'i' && arguments.front().type != 'h'))
        return refuse(Outcome::WrongType);
    return number(arguments.front(), low, high);
}

// A control that returns false had nothing to act on, which is reported apart from a bad argument.
Outcome done(bool acted) { return acted ? Outcome::Applied : Outcome::NotApplicable; }

template <typename Act>
Outcome withValue(const Read &read, Act act)
{
    return read.value ? done(act(*read.value)) : read.why;
}

// A button's address: nothing, or a press (a surface sends 1 on press and 0 on release;
// the release does nothing).
Outcome press(const Arguments &arguments, const std::function<bool()> &act)
{
    if (arguments.empty())
        return done(act());
    // A float is rounded to 0 or 1 first, so 0.4 counts as a release and 0.5 as a press.
    const Read read = single(arguments, 0, 1);
    if (!read.value) {
        // Any other number is a press too.
        if (read.why == Outcome::OutOfRange)
            return done(act());
        // Left for arguments that are no single number, such as a string or two values.
        return read.why;
    }
    return *read.value ? done(act()) : Outcome::NotApplicable;
}

Outcome power(ShowControls &controls, const Arguments &arguments)
{
    // The tags 'T' and 'F' are the value themselves, so there is no number to read.
    if (arguments.size() == 1 && (arguments.front().type == 'T' || arguments.front().type == 'F'))
        return done(controls.power(arguments.front().type == 'T'));
    return withValue(single(arguments, 0, 1), [&](int on) { return controls.power(on != 0); });
}

Outcome color(ShowControls &controls, const Arguments &arguments)
{
    if (arguments.size() == 1) {
        if (arguments.front().type != 's' && arguments.front().type != 'S')
            return Outcome::WrongType;
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString &text = arguments.front().text;
        if (!hex.match(text).hasMatch())
            return Outcome::OutOfRange;
        // The mask makes the colour opaque: "#FF8000" becomes 0xFFFF8000.
        return done(controls.color(0xFF000000u | text.mid(1).toUInt(nullptr, 16)));
    }
    if (arguments.size() != 3)
        return Outcome::WrongType;
    int rgb[3] = {};
    Outcome worst = Outcome::Applied;
    // Each component is read by its own type, so 255, 0.5, 0 gives 255, 128, 0. The loop goes on
    // after a bad one because a later component may be of a wrong type, which takes precedence.
    for (size_t i = 0; i < 3; ++i) {
        const Read read = number(arguments[i], 0, 255);
        if (!read.value) {
            // A wrong kind says more than a value out of range.
            if (worst == Outcome::Applied || read.why == Outcome::WrongType)
                worst = read.why;
            continue;
        }
        rgb[i] = *read.value;
    }
    // One bad component refuses the whole colour; no partial colour is sent.
    if (worst != Outcome::Applied)
        return worst;
    return done(controls.color(qRgb(rgb[0], rgb[1], rgb[2])));
}

Outcome effect(ShowControls &controls, const Arguments &arguments)
{
    if (arguments.size() != 1)
        return Outcome::WrongType;
    const Argument &argument = arguments.front();
    if (argument.type == 's' || argument.type == 'S') {
        const std::optional<int> code = effectCodeNamed(argument.text);
        return code ? done(controls.effect(*code)) : Outcome::OutOfRange;
    }
    if (argument.type != 'i' && argument.type != 'h')
        return Outcome::WrongType;
    // The range test comes first so that the cast to int is exact; a negative position means the
    // catalogue has no such code.
    if (argument.integer < 0 || argument.integer > 255 || model::positionOfCode(int(argument.integer)) < 0)
        return Outcome::OutOfRange;
    return done(controls.effect(int(argument.integer)));
}

Outcome page(ShowControls &controls, const Arguments &arguments)
{
    if (arguments.size() != 1 || (arguments.front().type != 's' && arguments.front().type != 'S'))
        return Outcome::WrongType;
    // The position in this list is the index handed to page(), so the order matters.
    static const QStringList names{QStringLiteral("color"), QStringLiteral("mode"), QStringLiteral("custom"),
                                   QStringLiteral("channels")};
    const qsizetype index = names.indexOf(arguments.front().text.trimmed().toLower());
    return index < 0 ? Outcome::OutOfRange : done(controls.page(int(index)));
}

Outcome chooseTarget(RigControls &rig, const Arguments &arguments)
{
    if (arguments.size() != 1 || (arguments.front().type != 's' && arguments.front().type != 'S'))
        return Outcome::WrongType;
    // A refused name is a bad value, hence OutOfRange rather than the NotApplicable that done()
    // would give.
    return rig.chooseTarget(arguments.front().text) ? Outcome::Applied : Outcome::OutOfRange;
}

// One address of the table: its place under a prefix and what it does.
struct Entry {
    // Starts with '/' and leaves out the prefix, as dispatch() compares it with what follows the
    // prefix.
    QByteArray address;
    std::function<Outcome(ShowControls &, const Arguments &)> run;
};

std::vector<Entry> buildTable()
{
    // The order here is also the order in which a pattern runs its matches: one that fits both
    // power and brightness sets power first.
    std::vector<Entry> table{
        {"/power", power},
        {"/brightness",
         [](ShowControls &c, const Arguments &a) {
             return withValue(single(a, 0, 100), [&](int v) { return c.brightness(v); });
         }},
        {"/color", color},
        {"/white",
         [](ShowControls &c, const Arguments &a) {
             return withValue(single(a, 0, 100), [&](int v) { return c.white(v); });
         }},
        {"/effect", effect},
        {"/effect/next", [](ShowControls &c, const Arguments &a) { return press(a, [&] { return c.stepEffect(1); }); }},
        {"/effect/previous",
         [](ShowControls &c, const Arguments &a) { return press(a, [&] { return c.stepEffect(-1); }); }},
        {"/speed",
         [](ShowControls &c, const Arguments &a) {
             return withValue(single(a, 1, 100), [&](int v) { return c.speed(v); });
         }},
        {"/preset",
         [](ShowControls &c, const Arguments &a) {
             return withValue(whole(a, 1, model::kPresetSlotCount), [&](int v) { return c.preset(v); });
         }},
        {"/playlist/play",
         [](ShowControls &c, const Arguments &a) { return press(a, [&] { return c.playlist(true); }); }},
        {"/playlist/stop",
         [](ShowControls &c, const Arguments &a) { return press(a, [&] { return c.playlist(false); }); }},
        {"/custom/slot",
         [](ShowControls &c, const Arguments &a) {
             return withValue(whole(a, 1, 4), [&](int v) { return c.customSlot(v); });
         }},
    };
    // The channel number is captured by value, since the entries run long after the loop has
    // ended.
    for (int channel = 1; channel <= Dispatch::kChannelCount; ++channel)
        table.push_back({"/channel/" + QByteArray::number(channel), [channel](ShowControls &c, const Arguments &a) {
                             return withValue(single(a, 0, 255), [&](int v) { return c.channel(channel, v); });
                         }});
    table.push_back({"/page", page});
    table.push_back({"/sync", [](ShowControls &c, const Arguments &a) { return press(a, [&] { return c.sync(); }); }});
    return table;
}

const std::vector<Entry> &table()
{
    // Built once and never changed afterwards, which keeps the entry pointers held by byAddress()
    // valid.
    static const std::vector<Entry> built = buildTable();
    return built;
}

const QHash<QByteArray, const Entry *> &byAddress()
{
    static const QHash<QByteArray, const Entry *> index = [] {
        QHash<QByteArray, const Entry *> out;
        for (const Entry &entry : table())
            out.insert(entry.address, &entry);
        return out;
    }();
    return index;
}

// Outcomes of several addresses: applied when one acted, else the first reason.
struct Tally {
    bool applied = false;
    std::optional<Outcome> firstFailure;

    void add(Outcome outcome)
    {
        // One success outweighs failures before or after it; a pattern may well reach a control
        // that has nothing to act on.
        if (outcome == Outcome::Applied)
            applied = true;
        else if (!firstFailure)
            firstFailure = outcome;
    }
    // With no outcome added, no address matched.
    Outcome result() const { return applied ? Outcome::Applied : firstFailure.value_or(Outcome::UnknownAddress); }
};

// Where the part after the prefix's parts starts in a pattern (its '/'); -1 when the
// pattern has no part beyond them. Patterns match part by part, so the prefix's parts and
// the rest can be matched apart.
qsizetype restAfter(const QByteArray &pattern, const QByteArray &prefix)
{
    // The rest begins at the slash after the prefix's own. For "/tindra" with its one slash,
    // "/tindra/effect/next" yields 7, where "/effect/next" starts, and "/tindra" alone yields -1.
    const qsizetype parts = prefix.count('/');
    qsizetype at = -1;
    for (qsizetype seen = 0; seen <= parts; ++seen) {
        at = pattern.indexOf('/', at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

} // namespace

QByteArray Dispatch::fixturePrefix(const QString &name)
{
    // Encoding keeps the name a single literal address part: "Front Left" becomes "Front%20Left",
    // and a '/' or '*' in a name cannot act as a separator or wildcard.
    return QByteArray(kRoot) + "/fixture/" + QUrl::toPercentEncoding(name);
}

QList<QByteArray> Dispatch::addresses()
{
    QList<QByteArray> out;
    for (const Entry &entry : table())
        out.append(entry.address);
    return out;
}

void Dispatch::addTarget(const QByteArray &prefix, ShowControls *controls)
{
    // Keeps prefixes unique, so a command does not run twice. Adding a known prefix again replaces
    // its controls and moves it to the end; null controls just remove it.
    removeTarget(prefix);
    if (controls)
        _targets.push_back({prefix, controls});
}

void Dispatch::removeTarget(const QByteArray &prefix)
{
    std::erase_if(_targets, [&](const Target &target) { return target.prefix == prefix; });
}

Outcome Dispatch::dispatch(const Message &message) const
{
    const QByteArray address = message.address.toUtf8();
    Tally tally;
    if (!isPattern(address)) {
        for (const Target &target : _targets) {
            // The slash test keeps "/tindra" from claiming "/tindrax/power", and the size test
            // before it keeps the index inside the address.
            if (!address.startsWith(target.prefix) || address.size() <= target.prefix.size()
                || address[target.prefix.size()] != '/')
                continue;
            // A short prefix can also fit a longer target's address: "/tindra" leaves
            // "/fixture/A/power", which is not in the table, so the lookup gives null and nothing
            // is tallied.
            const Entry *entry = byAddress().value(address.mid(target.prefix.size()));
            if (entry)
                tally.add(entry->run(*target.controls, message.arguments));
        }
        if (_rig && address == kTargetAddress)
            tally.add(chooseTarget(*_rig, message.arguments));
        return tally.result();
    }
    for (const Target &target : _targets) {
        // A prefix the pattern does not name is passed over whole: a rig has many.
        const qsizetype rest = restAfter(address, target.prefix);
        if (rest < 0 || !patternMatches(address.left(rest), target.prefix))
            continue;
        const QByteArray tail = address.mid(rest);
        for (const Entry &entry : table())
            if (patternMatches(tail, entry.address))
                tally.add(entry.run(*target.controls, message.arguments));
    }
    // Comes after the controls, so commands from the same pattern go out before the target
    // changes.
    if (_rig && patternMatches(address, kTargetAddress))
        tally.add(chooseTarget(*_rig, message.arguments));
    return tally.result();
}

} // namespace osc
