/*
 * Describes a set of fixtures and named groups, checks it, resolves targets to fixture positions
 * and converts the whole to and from JSON. Groups and targets refer to fixtures by name, and
 * lookups ignore case, so names have to be unique across fixtures and groups regardless of case.
 * rigProblem() enforces that, and decode() ends with it, so a decoded rig has passed the same
 * checks as one tested directly. The lookups themselves don't check the rig.
 */
#include "model/rig.h"

#include "services/endpoint_input.h"
#include "services/json_values.h"

#include <QSet>

namespace model {

using Json = nlohmann::ordered_json;

namespace {

const QString kAllName = QStringLiteral("all");
const QString kGroupPrefix = QStringLiteral("group:");
const QString kFixturePrefix = QStringLiteral("fixture:");

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

QString Target::toText() const
{
    switch (kind) {
    case Kind::All:
        return kAllName;
    case Kind::Group:
        return kGroupPrefix + name;
    case Kind::Fixture:
        return kFixturePrefix + name;
    }
    return kAllName;
}

// Reads back what toText() writes, matching "all" and the prefixes in exact case. "group:Left"
// gives a group target, while "group:" and "group:all" give none because nameProblem() refuses
// those names. Whether the rig has such a name is left to resolve().
std::optional<Target> Target::fromText(const QString &text)
{
    if (text == kAllName)
        return all();
    const auto named = [&](const QString &prefix, Kind kind) -> std::optional<Target> {
        const QString name = text.mid(prefix.size());
        if (!nameProblem(name).isEmpty())
            return std::nullopt;
        return Target{kind, name};
    };
    if (text.startsWith(kGroupPrefix))
        return named(kGroupPrefix, Kind::Group);
    if (text.startsWith(kFixturePrefix))
        return named(kFixturePrefix, Kind::Fixture);
    return std::nullopt;
}

// Makes a rig of one fixture at the lowest DMX address and without groups. Name and endpoint are
// taken unchecked, so rigProblem() is still needed for values a user typed.
Rig Rig::single(const Endpoint &endpoint, const QString &name)
{
    Rig rig;
    rig.fixtures.append({name, endpoint, kMinAddress});
    return rig;
}

int Rig::fixtureIndex(const QString &name) const
{
    for (qsizetype i = 0; i < fixtures.size(); ++i)
        if (fixtures[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Rig::groupIndex(const QString &name) const
{
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The pointer leads into the rig's own list, so it must not be kept once fixtures are added or
// removed or the rig is gone. The same holds for group().
const Fixture *Rig::fixture(const QString &name) const
{
    const int i = fixtureIndex(name);
    return i < 0 ? nullptr : &fixtures[i];
}

const Group *Rig::group(const QString &name) const
{
    const int i = groupIndex(name);
    return i < 0 ? nullptr : &groups[i];
}

// Gives positions in the fixtures list, which are only meaningful until that list changes. None
// means the target's name is unknown; a group without members gives an empty list instead, so
// callers can tell the two apart.
std::optional<QList<int>> Rig::resolve(const Target &target) const
{
    QList<int> out;
    switch (target.kind) {
    case Target::Kind::All:
        for (int i = 0; i < fixtures.size(); ++i)
            out << i;
        return out;
    case Target::Kind::Fixture: {
        const int i = fixtureIndex(target.name);
        if (i < 0)
            return std::nullopt;
        out << i;
        return out;
    }
    case Target::Kind::Group: {
        const Group *named = group(target.name);
        if (!named)
            return std::nullopt;
        // Rig order, so every page's fan-out meets the modules in the same order.
        for (int i = 0; i < fixtures.size(); ++i)
            for (const QString &member : named->members)
                if (member.compare(fixtures[i].name, Qt::CaseInsensitive) == 0) {
                    // With fixtures A, B, C and members C, A the result is 0, 2. Leaving the inner
                    // loop at the first match adds a fixture once even if the group repeats it,
                    // and members that match no fixture add nothing.
                    out << i;
                    break;
                }
        return out;
    }
    }
    return std::nullopt;
}

// Looks a bare name up as "all", then as a fixture, then as a group. The target carries the rig's
// own spelling, not the caller's, so asking for "left" when the fixture is "Left" gives a target
// whose text is "fixture:Left".
std::optional<Target> Rig::targetNamed(const QString &name) const
{
    if (name.compare(kAllName, Qt::CaseInsensitive) == 0)
        return Target::all();
    if (const Fixture *f = fixture(name))
        return Target::fixture(f->name);
    if (const Group *g = group(name))
        return Target::group(g->name);
    return std::nullopt;
}

// Returns a message for the first rule the name breaks, or an empty string when it breaks none;
// the other problem functions answer in the same way. The length is counted in UTF-16 units, so a
// character outside the basic plane counts as two.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("a name is empty");
    if (name.size() > Rig::kMaxNameLength)
        return QStringLiteral("name %1 is longer than %2 characters").arg(quoted(name)).arg(Rig::kMaxNameLength);
    if (name.trimmed() != name)
        return QStringLiteral("name %1 starts or ends with a blank").arg(quoted(name));
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char(',') || c == QLatin1Char('='))
            return QStringLiteral("name %1 holds a control character, ',' or '='").arg(quoted(name));
    // A fixture or group called "All" could never be reached through targetNamed(), which tries
    // the reserved word first.
    if (name.compare(kAllName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("name %1 is taken by All, which always names every fixture").arg(quoted(name));
    return {};
}

QString endpointProblem(const Endpoint &endpoint)
{
    if (!isAcceptedHost(endpoint.host))
        return QStringLiteral("host %1 is not a host name or IP address").arg(quoted(endpoint.host));
    if (endpoint.port < 1 || endpoint.port > 65535)
        return QStringLiteral("port %1 is not in 1-65535").arg(endpoint.port);
    return {};
}

QString addressProblem(int address)
{
    if (address < Rig::kMinAddress || address > Rig::kMaxAddress)
        return QStringLiteral("DMX address %1 is not in 1-512").arg(address);
    return {};
}

// Reports only the first problem found, with the counts tested before any name. Fixtures are
// handled before groups, so a name used by both is reported when the group claims it. A group
// without members is accepted.
QString rigProblem(const Rig &rig)
{
    if (rig.fixtures.isEmpty())
        return QStringLiteral("the rig has no fixture");
    if (rig.fixtures.size() > Rig::kMaxFixtures)
        return QStringLiteral("the rig has %1 fixtures, at most %2").arg(rig.fixtures.size()).arg(Rig::kMaxFixtures);
    if (rig.groups.size() > Rig::kMaxGroups)
        return QStringLiteral("the rig has %1 groups, at most %2").arg(rig.groups.size()).arg(Rig::kMaxGroups);
    QSet<QString> names;
    // One set serves fixtures and groups alike, so a fixture "Left" and a group "LEFT" clash.
    // Folding case here matches the case-insensitive lookups, which would otherwise find only the
    // first of the two.
    const auto claim = [&names](const QString &name) -> QString {
        if (QString problem = nameProblem(name); !problem.isEmpty())
            return problem;
        if (names.contains(name.toCaseFolded()))
            return QStringLiteral("name %1 is used twice").arg(quoted(name));
        names.insert(name.toCaseFolded());
        return {};
    };
    for (const Fixture &fixture : rig.fixtures) {
        if (QString problem = claim(fixture.name); !problem.isEmpty())
            return problem;
        if (QString problem = endpointProblem(fixture.endpoint); !problem.isEmpty())
            return QStringLiteral("fixture %1: %2").arg(quoted(fixture.name), problem);
        if (QString problem = addressProblem(fixture.address); !problem.isEmpty())
            return QStringLiteral("fixture %1: %2").arg(quoted(fixture.name), problem);
    }
    for (const Group &group : rig.groups) {
        if (QString problem = claim(group.name); !problem.isEmpty())
            return problem;
        QSet<QString> members;
        for (const QString &member : group.members) {
            // Members must name fixtures, so a group can't contain another group. Renaming or
            // removing a fixture without updating the groups that list it makes the rig fail here.
            if (rig.fixtureIndex(member) < 0)
                return QStringLiteral("group %1: no fixture is named %2").arg(quoted(group.name), quoted(member));
            if (members.contains(member.toCaseFolded()))
                return QStringLiteral("group %1 lists %2 twice").arg(quoted(group.name), quoted(member));
            members.insert(member.toCaseFolded());
        }
    }
    return {};
}

namespace rig_codec {

// Writes the rig as it stands, without checking it, so a rig that rigProblem() refuses produces
// text that decode() refuses as well. Members keep the order in which they are inserted here.
QString encode(const Rig &rig)
{
    Json fixtures = Json::array();
    for (const Fixture &fixture : rig.fixtures) {
        Json object = Json::object();
        object["name"] = fixture.name.toStdString();
        object["host"] = fixture.endpoint.host.toStdString();
        object["port"] = fixture.endpoint.port;
        object["address"] = fixture.address;
        fixtures.push_back(std::move(object));
    }
    Json groups = Json::array();
    for (const Group &group : rig.groups) {
        Json members = Json::array();
        for (const QString &member : group.members)
            members.push_back(member.toStdString());
        Json object = Json::object();
        object["name"] = group.name.toStdString();
        object["members"] = std::move(members);
        groups.push_back(std::move(object));
    }
    Json root = Json::object();
    root["version"] = kVersion;
    root["fixtures"] = std::move(fixtures);
    root["groups"] = std::move(groups);
    return json_values::dumpCompact(root);
}

namespace {

// A missing member and one of another type are treated alike; an empty string is passed on, for
// nameProblem() or endpointProblem() to judge.
std::optional<QString> textMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Whole numbers only: 1.5 or "1" is not an address, and a huge one is not clipped into range.
std::optional<qint64> wholeMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !(it->is_number_integer() || it->is_number_unsigned()))
        return std::nullopt;
    // Tested as unsigned first, because a value above the signed 64-bit range would turn negative
    // in the conversion below. Anything too large for 32 bits becomes 2147483648, which is still
    // out of range for every member read this way.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT32_MAX))
        return qint64(INT32_MAX) + 1;
    const qint64 value = it->get<qint64>();
    return std::clamp<qint64>(value, qint64(INT32_MIN) - 1, qint64(INT32_MAX) + 1);
}

} // namespace

// Gives either a complete rig or a message for the first problem, never a partly read rig. Shape
// and types are checked while reading; names, ranges and references wait for rigProblem() at the
// end, once the fixtures that groups refer to are known.
std::variant<Rig, QString> decode(const QString &text)
{
    const std::optional<Json> parsed = json_values::parse(text);
    if (!parsed || !parsed->is_object())
        return QStringLiteral("the rig is not a JSON object");
    const Json &root = *parsed;
    const std::optional<qint64> version = wholeMember(root, "version");
    if (!version)
        return QStringLiteral("the rig has no version");
    // Settled before the lists are looked at, so text in another version is refused for its
    // version and not for a member it happens to lack.
    if (*version != kVersion)
        return QStringLiteral("rig version %1 is not known (this one reads %2)").arg(*version).arg(kVersion);
    const auto fixtures = root.find("fixtures");
    if (fixtures == root.end() || !fixtures->is_array())
        return QStringLiteral("the rig has no list of fixtures");
    // Refuses an oversized list before any element is copied; rigProblem() applies the same limit
    // to rigs built in other ways.
    if (fixtures->size() > size_t(Rig::kMaxFixtures))
        return QStringLiteral("the rig has %1 fixtures, at most %2").arg(fixtures->size()).arg(Rig::kMaxFixtures);
    Rig rig;
    int position = 0;
    for (const Json &element : *fixtures) {
        ++position;
        if (!element.is_object())
            return QStringLiteral("fixture %1 is not an object").arg(position);
        const std::optional<QString> name = textMember(element, "name");
        const std::optional<QString> host = textMember(element, "host");
        const std::optional<qint64> port = wholeMember(element, "port");
        const std::optional<qint64> address = wholeMember(element, "address");
        // The name is tested before the other members because their messages quote it; until then
        // only the position, counted from 1, can identify the fixture.
        if (!name)
            return QStringLiteral("fixture %1 has no name").arg(position);
        if (!host)
            return QStringLiteral("fixture %1 has no host").arg(quoted(*name));
        if (!port)
            return QStringLiteral("fixture %1 has no whole-number port").arg(quoted(*name));
        if (!address)
            return QStringLiteral("fixture %1 has no whole-number address").arg(quoted(*name));
        // The limits lie just outside the valid ranges, so narrowing to int can't turn a bad
        // number into a good one. Port 70000 is held as 65536, differs from what was read and is
        // refused just below; port 65536 is held unchanged and is refused by rigProblem() instead.
        rig.fixtures.append({*name, Endpoint{*host, int(std::clamp<qint64>(*port, -1, 65536))},
                             int(std::clamp<qint64>(*address, -1, 513))});
        if (*port != rig.fixtures.last().endpoint.port)
            return QStringLiteral("fixture %1: port %2 is not in 1-65535").arg(quoted(*name)).arg(*port);
        if (*address != rig.fixtures.last().address)
            return QStringLiteral("fixture %1: DMX address %2 is not in 1-512").arg(quoted(*name)).arg(*address);
    }
    // Groups are optional: text without the member gives a rig with no groups, but a member that
    // isn't a list is an error.
    if (const auto groups = root.find("groups"); groups != root.end()) {
        if (!groups->is_array())
            return QStringLiteral("the rig's groups are not a list");
        if (groups->size() > size_t(Rig::kMaxGroups))
            return QStringLiteral("the rig has %1 groups, at most %2").arg(groups->size()).arg(Rig::kMaxGroups);
        position = 0;
        for (const Json &element : *groups) {
            ++position;
            if (!element.is_object())
                return QStringLiteral("group %1 is not an object").arg(position);
            const std::optional<QString> name = textMember(element, "name");
            if (!name)
                return QStringLiteral("group %1 has no name").arg(position);
            const auto members = element.find("members");
            if (members == element.end() || !members->is_array())
                return QStringLiteral("group %1 has no list of members").arg(quoted(*name));
            // A valid group lists each fixture at most once, so it can't have more members than a
            // rig may have fixtures.
            if (members->size() > size_t(Rig::kMaxFixtures))
                return QStringLiteral("group %1 lists %2 members, at most %3")
                    .arg(quoted(*name)).arg(members->size()).arg(Rig::kMaxFixtures);
            Group group{*name, {}};
            for (const Json &member : *members) {
                if (!member.is_string())
                    return QStringLiteral("group %1 lists a member that is not a name").arg(quoted(*name));
                group.members << QString::fromStdString(member.get<std::string>());
            }
            rig.groups.append(std::move(group));
        }
    }
    // Catches what reading let through: unusable or repeated names, bad hosts, values such as port
    // 0 or address 513, an empty fixture list and members that name no fixture.
    if (QString problem = rigProblem(rig); !problem.isEmpty())
        return problem;
    return rig;
}

} // namespace rig_codec

} // namespace model
