/*
 * Keeps one FixtureLink for each fixture of a rig, in the same order, and points one
 * PassThroughController at the links of the current target. An edit to fixtures, groups or target
 * reaches _apply as a complete new rig and target; _apply checks them, reuses or replaces links,
 * moves the controller over, stores the result and emits the signals. A refused edit returns its
 * reason as text, and an empty string means success. _targetIndices holds positions that are valid
 * in both _rig.fixtures and _links, so the three are replaced together.
 */
#include "controllers/fixture_rig.h"

#include "model/rig_store.h"
#include "services/live_input_prefs.h"

#include <QPointer>
#include <algorithm>

using model::Fixture;
using model::Group;
using model::Rig;
using model::Target;

namespace {

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Names match without regard to case: "Left" and "left" are one fixture.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

FixtureRig::FixtureRig(const Rig &rig, const Target &target, Storage storage, bool firstLinkFindsModule,
                       QObject *parent)
    : QObject(parent), _rig(rig), _target(rig.fallback(target)), _storage(storage)
{
    Q_ASSERT(model::rigProblem(rig).isEmpty());
    // The links come before the controller, which is built on a reference to the first one; a rig
    // therefore needs at least one fixture.
    for (qsizetype i = 0; i < _rig.fixtures.size(); ++i)
        _links.push_back(_makeLink(_rig.fixtures[i], i == 0 && firstLinkFindsModule));
    _targetIndices = _rig.resolve(_target).value_or(QList<int>{});
    _controller = std::make_unique<PassThroughController>(*_links.front());
    const QList<FixtureLink *> targets = targetLinks();
    if (targets != QList<FixtureLink *>{_links.front().get()})
        _controller->setLinks(targets);
}

std::unique_ptr<FixtureRig> FixtureRig::fromStore()
{
    model::rig_store::Loaded loaded = model::rig_store::load(FixtureLink::defaultEndpoints()[0]);
    // The one module of an earlier version followed live input from the stored start address:
    // the rig made from it keeps that address for when more fixtures join.
    if (!loaded.stored && !model::rig_store::runOverride().rig)
        loaded.rig.fixtures.first().address = LiveInputPrefs::load().startAddress;
    // Overriding either the rig or the target keeps later edits of both out of the store. With
    // only the target overridden and no rig stored, the first link still searches for the module.
    const bool thisRun = bool(model::rig_store::runOverride().rig) || bool(model::rig_store::runOverride().target);
    return std::make_unique<FixtureRig>(loaded.rig, loaded.target, thisRun ? Storage::ThisRunOnly : Storage::Stored,
                                        !loaded.stored && !model::rig_store::runOverride().rig);
}

FixtureRig::~FixtureRig() = default;

std::unique_ptr<FixtureLink> FixtureRig::_makeLink(const Fixture &fixture, bool findsModule)
{
    std::unique_ptr<FixtureLink> link;
    if (findsModule) {
        // Exactly the single link of earlier versions: the stored endpoint first, then the
        // defaults; the one that answers is stored.
        const auto defaults = FixtureLink::defaultEndpoints();
        link = std::make_unique<FixtureLink>(defaults[0], defaults[1]);
        _findingLink = link.get();
    } else {
        // The same endpoint twice leaves the link a single candidate, so it never wanders off to
        // another fixture's module.
        link = std::make_unique<FixtureLink>(fixture.endpoint, fixture.endpoint);
        // One module among several: the stored endpoint is the rig's business, not the link's.
        link->setRemembersEndpoint(false);
    }
    // Links made after setClock must run on that clock too.
    if (_clock)
        link->setClock(*_clock);
    _wireLink(link.get());
    return link;
}

void FixtureRig::_wireLink(FixtureLink *link)
{
    QObject::connect(link, &FixtureLink::changed, this, [this, link] { _onLinkChanged(link); });
}

void FixtureRig::_onLinkChanged(FixtureLink *link)
{
    // The position is looked up at each signal, not captured when wiring, because moving or
    // removing fixtures shifts it. A link no longer in _links is ignored.
    for (size_t i = 0; i < _links.size(); ++i) {
        if (_links[i].get() != link)
            continue;
        // The first module found where a single link looked for it: the rig says where it is.
        if (link == _findingLink && link->isConnected()) {
            const Endpoint found{link->host(), link->port()};
            // The link emits changed many times while connected; the comparison lets rigChanged
            // out only when the endpoint differs. Only the rig in memory is updated here, since
            // the link stores the endpoint it found.
            if (!(_rig.fixtures[int(i)].endpoint == found)) {
                _rig.fixtures[int(i)].endpoint = found;
                emit rigChanged();
            }
        }
        emit linkChanged(int(i));
        return;
    }
}

FixtureLink *FixtureRig::link(const QString &name) const
{
    const int index = _rig.fixtureIndex(name);
    return index < 0 ? nullptr : _links[size_t(index)].get();
}

// The pointers are borrowed: an edit that replaces or removes a fixture's link schedules it for
// deletion.
QList<FixtureLink *> FixtureRig::targetLinks() const
{
    QList<FixtureLink *> out;
    for (int index : _targetIndices)
        out << _links[size_t(index)].get();
    return out;
}

// Does not wait for the results. A link whose connect run is under way just answers
// AlreadyConnecting, so calling this again is harmless.
void FixtureRig::connectAll()
{
    for (const auto &link : _links)
        if (!link->isConnected())
            link->connect();
}

void FixtureRig::setClock(Clock &clock)
{
    _clock = &clock;
    // Links the controller holds are skipped here and left to its own setClock below.
    for (const auto &link : _links)
        if (!_controller->links().contains(link.get()))
            link->setClock(clock);
    _controller->setClock(clock);
}

// Both checks come before any member changes, so a refused edit leaves links, rig and target as
// they were. A reconnectName makes the fixture of that name get a new link even if its endpoint is
// unchanged.
QString FixtureRig::_apply(Rig rig, Target target, bool rigMoved, const QString &reconnectName)
{
    if (QString problem = model::rigProblem(rig); !problem.isEmpty())
        return problem;
    if (!rig.resolve(target))
        return QStringLiteral("the rig has no fixture or group named %1").arg(quoted(target.name));

    // Each fixture keeps its link while its name and endpoint stay; a new or re-pointed one
    // gets a new link, which connects at once.
    std::vector<std::unique_ptr<FixtureLink>> links;
    // Links to be kept are moved out of old one by one; what remains there at the end belongs to
    // removed or re-pointed fixtures. Positions in old match before, not the new rig. With A, B, C
    // reordered to C, A, B, each fixture finds its link by name and nothing reconnects.
    std::vector<std::unique_ptr<FixtureLink>> old = std::move(_links);
    const Rig before = _rig;
    QList<FixtureLink *> made;
    for (const Fixture &fixture : rig.fixtures) {
        std::unique_ptr<FixtureLink> kept;
        for (size_t i = 0; i < old.size(); ++i) {
            if (!old[i] || !sameName(before.fixtures[int(i)].name, fixture.name))
                continue;
            const bool repointed = !(before.fixtures[int(i)].endpoint == fixture.endpoint);
            if (!repointed && !sameName(fixture.name, reconnectName))
                kept = std::move(old[i]);
            break;
        }
        if (!kept) {
            kept = _makeLink(fixture, false);
            made << kept.get();
        }
        links.push_back(std::move(kept));
    }
    _links = std::move(links);
    // Compared before _target is overwritten below.
    const bool targetMoved = !(target == _target);
    _rig = std::move(rig);
    _target = target;
    _targetIndices = _rig.resolve(_target).value_or(QList<int>{});
    // The controller lets go of links before they go.
    const QList<FixtureLink *> targets = targetLinks();
    if (targets.isEmpty())
        _controller->setLinks({_links.front().get()});
    _controller->setLinks(targets);
    for (auto &gone : old) {
        if (!gone)
            continue;
        // Cleared so that it doesn't dangle, or match a later link allocated at the same address.
        if (gone.get() == _findingLink)
            _findingLink = nullptr;
        QObject::disconnect(gone.get(), nullptr, this, nullptr);
        // Later: the link may be the sender of what led here.
        gone.release()->deleteLater();
    }
    // connect() emits changed before its first wait, which runs _onLinkChanged at once, so _links
    // and _rig must already be in place.
    for (FixtureLink *link : std::as_const(made))
        link->connect();

    if (_storage == Storage::Stored) {
        if (rigMoved)
            model::rig_store::save(_rig);
        if (targetMoved)
            model::rig_store::saveTarget(_target);
    }
    // Signals come last, so listeners see the new state.
    if (rigMoved)
        emit rigChanged();
    if (targetMoved)
        emit targetChanged();
    return {};
}

// The current target may name something the new rig lacks, hence fallback. A fixture whose name
// differs here counts as new and gets a new link, unlike in renameFixture.
QString FixtureRig::setRig(const Rig &rig) { return _apply(rig, rig.fallback(_target), true); }

QString FixtureRig::addFixture(const Fixture &fixture)
{
    Rig rig = _rig;
    rig.fixtures.append(fixture);
    return _apply(std::move(rig), _target, true);
}

QString FixtureRig::removeFixture(const QString &name)
{
    const int index = _rig.fixtureIndex(name);
    if (index < 0)
        return QStringLiteral("no fixture is named %1").arg(quoted(name));
    if (_rig.fixtures.size() == 1)
        return QStringLiteral("fixture %1 is the last one; a rig keeps at least one").arg(quoted(name));
    Rig rig = _rig;
    rig.fixtures.removeAt(index);
    // Otherwise groups would still name the removed fixture. A group left without members is not
    // removed here.
    for (Group &group : rig.groups)
        group.members.removeIf([&](const QString &member) { return sameName(member, name); });
    Target target = _target;
    if (target.kind == Target::Kind::Fixture && sameName(target.name, name))
        target = Target::all();
    return _apply(std::move(rig), target, true);
}

QString FixtureRig::renameFixture(const QString &name, const QString &newName)
{
    const int index = _rig.fixtureIndex(name);
    if (index < 0)
        return QStringLiteral("no fixture is named %1").arg(quoted(name));
    Rig rig = _rig;
    rig.fixtures[index].name = newName;
    for (Group &group : rig.groups)
        for (QString &member : group.members)
            if (sameName(member, name))
                member = newName;
    Target target = _target;
    if (target.kind == Target::Kind::Fixture && sameName(target.name, name))
        target.name = newName;
    // Checked here as well as in _apply, because the next step already changes _rig and a refusal
    // after it would leave the name half changed. With "Left" renamed to "Front", _apply then
    // finds "Front" on both sides and keeps the link.
    if (QString problem = model::rigProblem(rig); !problem.isEmpty())
        return problem;
    // The link stays: it is still the same module.
    _rig.fixtures[index].name = newName;
    return _apply(std::move(rig), target, true);
}

// The replacement link is made without the search for a module, so from now on this fixture is
// tried at the given endpoint only.
QString FixtureRig::setEndpoint(const QString &name, const Endpoint &endpoint)
{
    const int index = _rig.fixtureIndex(name);
    if (index < 0)
        return QStringLiteral("no fixture is named %1").arg(quoted(name));
    Rig rig = _rig;
    rig.fixtures[index].endpoint = endpoint;
    // The same endpoint typed again still asks for a fresh connection.
    return _apply(std::move(rig), _target, true, name);
}

// The address plays no part in matching links, so the connection stays up.
QString FixtureRig::setAddress(const QString &name, int address)
{
    const int index = _rig.fixtureIndex(name);
    if (index < 0)
        return QStringLiteral("no fixture is named %1").arg(quoted(name));
    Rig rig = _rig;
    rig.fixtures[index].address = address;
    return _apply(std::move(rig), _target, true);
}

// index counts from 0, the message from 1: index 4 in a rig of three gives "position 5 is not in
// 1-3".
QString FixtureRig::moveFixture(const QString &name, int index)
{
    const int from = _rig.fixtureIndex(name);
    if (from < 0)
        return QStringLiteral("no fixture is named %1").arg(quoted(name));
    if (index < 0 || index >= _rig.fixtures.size())
        return QStringLiteral("position %1 is not in 1-%2").arg(index + 1).arg(_rig.fixtures.size());
    Rig rig = _rig;
    rig.fixtures.move(from, index);
    return _apply(std::move(rig), _target, true);
}

// Replaces the whole group of that name, members included, or appends a new one.
QString FixtureRig::setGroup(const Group &group)
{
    Rig rig = _rig;
    if (const int index = rig.groupIndex(group.name); index >= 0)
        rig.groups[index] = group;
    else
        rig.groups.append(group);
    return _apply(std::move(rig), _target, true);
}

QString FixtureRig::renameGroup(const QString &name, const QString &newName)
{
    const int index = _rig.groupIndex(name);
    if (index < 0)
        return QStringLiteral("no group is named %1").arg(quoted(name));
    Rig rig = _rig;
    rig.groups[index].name = newName;
    // A target that names this group must follow it, or it would point at a name the rig no longer
    // has.
    Target target = _target;
    if (target.kind == Target::Kind::Group && sameName(target.name, name))
        target.name = newName;
    return _apply(std::move(rig), target, true);
}

QString FixtureRig::removeGroup(const QString &name)
{
    const int index = _rig.groupIndex(name);
    if (index < 0)
        return QStringLiteral("no group is named %1").arg(quoted(name));
    Rig rig = _rig;
    rig.groups.removeAt(index);
    // The fixtures stay; only a target on this group has to change, and it widens to all.
    Target target = _target;
    if (target.kind == Target::Kind::Group && sameName(target.name, name))
        target = Target::all();
    return _apply(std::move(rig), target, true);
}

QString FixtureRig::setTarget(const Target &target)
{
    // Choosing the current target again neither resets the controller nor writes to the store.
    if (target == _target)
        return {};
    // Names and endpoints are unchanged, so every link is kept and only the target is saved and
    // announced.
    return _apply(_rig, target, false);
}
