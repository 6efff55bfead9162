/*
 * Turns the --fixture, --group and --target options into a rig for this run, or into a message
 * naming the option that is wrong. addCommandLineOptions() has to run before the parser processes
 * the arguments and read() after it; read() copies the texts unchecked. resolve() does the
 * checking: fixtures, then groups, then the rig as a whole, then the target, since groups and
 * target are looked up by name in what was built before them. The first problem ends the work.
 */
#include "main/rig_command_line.h"

#include "services/endpoint_input.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace rig_command_line {

namespace {

const QString kFixture = QStringLiteral("fixture");
const QString kGroup = QStringLiteral("group");
const QString kTarget = QStringLiteral("target");

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// "NAME=VALUE": the name and the value, or none without '='.
std::optional<std::pair<QString, QString>> namedValue(const QString &text)
{
    // The first '=' splits, so "a=b=c" is the name "a" with the value "b=c". A name can be empty
    // here; the callers pass it to nameProblem().
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return std::pair{text.left(equals), text.mid(equals + 1)};
}

} // namespace

void addCommandLineOptions(QCommandLineParser &parser)
{
    parser.addOption({kFixture,
                      QStringLiteral("A fixture of this run's rig (repeatable, in order): its name, the module's "
                                     "host:port and optionally its DMX start address for live input (1-512, default 1). "
                                     "Replaces the stored rig for this run; nothing is stored."),
                      QStringLiteral("NAME=HOST:PORT[@ADDRESS]")});
    parser.addOption({kGroup, QStringLiteral("A group of this run's rig (repeatable): its name and its fixtures."),
                      QStringLiteral("NAME=FIXTURE,FIXTURE,...")});
    parser.addOption({kTarget, QStringLiteral("What the pages act on for this run: all, a fixture or a group."),
                      QStringLiteral("all|NAME")});
}

Options read(const QCommandLineParser &parser)
{
    Options options;
    options.fixtures = parser.values(kFixture);
    options.groups = parser.values(kGroup);
    // Left unset without the option, which resolve() reads as no change of target. Given more than
    // once, the last value counts.
    if (parser.isSet(kTarget))
        options.target = parser.value(kTarget);
    return options;
}

std::variant<model::Fixture, QString> parseFixture(const QString &text)
{
    const auto parts = namedValue(text);
    if (!parts)
        return QStringLiteral("--fixture %1: not NAME=HOST:PORT[@ADDRESS]").arg(quoted(text));
    const auto &[name, rest] = *parts;
    // Both texts go into one arg() call: with chained calls, a "%2" typed by the user would be
    // taken for a place marker.
    if (QString problem = model::nameProblem(name); !problem.isEmpty())
        return QStringLiteral("--fixture %1: %2").arg(quoted(text), problem);
    // The address used when the text has no '@'.
    model::Fixture fixture{name, {}, model::Rig::kMinAddress};
    QString endpointText = rest;
    // The address follows the last '@': a host never holds one.
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        endpointText = rest.left(at);
        const QString addressText = rest.mid(at + 1);
        // The pattern rules out signs and an empty text, so toInt() has a number to read; the
        // range is left to addressProblem(). "0017" is read as 17.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        if (!digits.match(addressText).hasMatch() || !model::addressProblem(addressText.toInt()).isEmpty())
            return QStringLiteral("--fixture %1: DMX address %2 is not in 1-512").arg(quoted(text), quoted(addressText));
        fixture.address = addressText.toInt();
    }
    const auto endpoint = parseEndpointInput(endpointText);
    const Endpoint *valid = std::get_if<Endpoint>(&endpoint);
    if (!valid)
        return QStringLiteral("--fixture %1: %2 is not HOST:PORT with a port 1-65535").arg(quoted(text), quoted(endpointText));
    fixture.endpoint = *valid;
    return fixture;
}

std::variant<model::Group, QString> parseGroup(const QString &text)
{
    const auto parts = namedValue(text);
    if (!parts)
        return QStringLiteral("--group %1: not NAME=FIXTURE,FIXTURE,...").arg(quoted(text));
    const auto &[name, rest] = *parts;
    if (QString problem = model::nameProblem(name); !problem.isEmpty())
        return QStringLiteral("--group %1: %2").arg(quoted(text), problem);
    // "a,,b," gives the members "a" and "b", and "," alone gives none and fails below. Spaces are
    // kept: "a, b" names "a" and " b".
    model::Group group{name, rest.split(QLatin1Char(','), Qt::SkipEmptyParts)};
    if (group.members.isEmpty())
        return QStringLiteral("--group %1: no fixture named").arg(quoted(text));
    return group;
}

std::variant<model::rig_store::RunOverride, QString> resolve(const Options &options, const model::Rig &storedRig)
{
    model::rig_store::RunOverride out;
    if (options.isEmpty())
        return out;
    // Any --fixture drops the stored groups along with the stored fixtures. With --group alone,
    // the new groups are added to the stored rig and may name its fixtures.
    model::Rig rig = options.fixtures.isEmpty() ? storedRig : model::Rig{};
    for (const QString &text : options.fixtures) {
        auto fixture = parseFixture(text);
        if (const QString *problem = std::get_if<QString>(&fixture))
            return *problem;
        const model::Fixture &parsed = std::get<model::Fixture>(fixture);
        // Checked before the append, while the rig holds only the fixtures given earlier.
        if (rig.fixtureIndex(parsed.name) >= 0)
            return QStringLiteral("--fixture %1: the name %2 is given twice").arg(quoted(text), quoted(parsed.name));
        rig.fixtures.append(parsed);
    }
    if (rig.fixtures.size() > model::Rig::kMaxFixtures)
        return QStringLiteral("--fixture: %1 fixtures, at most %2").arg(rig.fixtures.size()).arg(model::Rig::kMaxFixtures);
    for (const QString &text : options.groups) {
        auto group = parseGroup(text);
        if (const QString *problem = std::get_if<QString>(&group))
            return *problem;
        const model::Group &parsed = std::get<model::Group>(group);
        // Members are looked up among the fixtures only, so a group cannot contain another group.
        for (const QString &member : parsed.members)
            if (rig.fixtureIndex(member) < 0)
                return QStringLiteral("--group %1: no fixture is named %2").arg(quoted(text), quoted(member));
        // Fixtures and groups share one set of names, because --target picks either by name alone.
        if (rig.fixtureIndex(parsed.name) >= 0 || rig.groupIndex(parsed.name) >= 0)
            return QStringLiteral("--group %1: the name %2 is already taken").arg(quoted(text), quoted(parsed.name));
        rig.groups.append(parsed);
    }
    if (QString problem = model::rigProblem(rig); !problem.isEmpty())
        return QStringLiteral("the rig of the command line: %1").arg(problem);
    // Looked up once the rig is complete, so a group defined in the same command line can be the
    // target.
    if (options.target) {
        out.target = rig.targetNamed(*options.target);
        if (!out.target)
            return QStringLiteral("--target %1: no fixture or group is named so (all, or one of the rig's names)")
                .arg(quoted(*options.target));
    }
    // With --target alone the rig is not put into the override: only the target is.
    if (!options.fixtures.isEmpty() || !options.groups.isEmpty())
        out.rig = rig;
    return out;
}

} // namespace rig_command_line
