#pragma once

#include "services/endpoint.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The rig: the modules one window drives, in the user's order, and named groups of them.
// Plain values without widgets or sockets; controllers/fixture_rig gives each fixture its link.
namespace model {

// One pass-through module and where its slice of a lighting universe starts.
struct Fixture {
    QString name;
    Endpoint endpoint;
    int address = 1; // DMX start address for live input, 1..512

    friend bool operator==(const Fixture &, const Fixture &) = default;
};

// A named set of fixtures, by name, in the order they were ticked.
struct Group {
    QString name;
    QStringList members;

    friend bool operator==(const Group &, const Group &) = default;
};

// What the pages act on: every fixture, one group or one fixture.
struct Target {
    enum class Kind { All, Group, Fixture };
    Kind kind = Kind::All;
    QString name; // empty for All

    static Target all() { return {}; }
    static Target group(const QString &name) { return {Kind::Group, name}; }
    static Target fixture(const QString &name) { return {Kind::Fixture, name}; }
    bool isAll() const { return kind == Kind::All; }

    // "all", "group:NAME" or "fixture:NAME": the stored form.
    QString toText() const;
    static std::optional<Target> fromText(const QString &text);

    friend bool operator==(const Target &, const Target &) = default;
};

struct Rig {
    static constexpr int kMaxFixtures = 64;
    static constexpr int kMaxGroups = 64;
    static constexpr int kMaxNameLength = 32;
    static constexpr int kMinAddress = 1;
    static constexpr int kMaxAddress = 512;

    QList<Fixture> fixtures;
    QList<Group> groups;

    // The one-fixture rig of a single endpoint, as every earlier version drove it.
    static Rig single(const Endpoint &endpoint, const QString &name = QStringLiteral("Fixture 1"));

    // Index in fixtures / groups of the one named so (names compare case-insensitively);
    // -1 when there is none.
    int fixtureIndex(const QString &name) const;
    int groupIndex(const QString &name) const;
    const Fixture *fixture(const QString &name) const;
    const Group *group(const QString &name) const;

    // The fixtures a target names, as indices in rig order, each once; none when the target
    // names a fixture or group the rig does not have. All is every fixture.
    std::optional<QList<int>> resolve(const Target &target) const;
    // The target as given when the rig has what it names, else All.
    Target fallback(const Target &target) const { return resolve(target) ? target : Target::all(); }
    // A fixture or group of this name, for "--target NAME" and the like; All for "all".
    std::optional<Target> targetNamed(const QString &name) const;

    friend bool operator==(const Rig &, const Rig &) = default;
};

// Why a name cannot be a fixture's or group's name; empty when it can. Names are 1–32
// characters, no blanks at either end, no control characters, no ',' or '=' (they separate
// the command line's lists), and never "All", which always names every fixture.
QString nameProblem(const QString &name);
// Why the rig is not a valid one (the first problem, naming the bad value); empty when valid:
// 1..64 fixtures with valid, unique names (fixtures and groups share one name space), hosts
// the address field accepts, ports 1..65535, addresses 1..512; groups whose members are
// fixtures of the rig, each once.
QString rigProblem(const Rig &rig);
QString endpointProblem(const Endpoint &endpoint);
QString addressProblem(int address);

// The stored text:
//   {"version":1,"fixtures":[{"name":…,"host":…,"port":…,"address":…},…],
//    "groups":[{"name":…,"members":[…]},…]}
namespace rig_codec {
constexpr int kVersion = 1;
QString encode(const Rig &rig);
// The rig, or why the text is not a valid one (a message naming the bad value). The text
// itself is never changed: a caller keeps it stored until the user saves a new rig.
std::variant<Rig, QString> decode(const QString &text);
} // namespace rig_codec

} // namespace model
