/*
 * Keeps a set of OSC prefixes in step with the rig, each bound to a control object owned here.
 * Construction registers this object for target choice, fills the prefixes through _follow() and
 * hooks the rig's signals; each later rig change runs _follow() again before feedback is offered.
 * The dispatch is handed raw pointers into the two maps, so a prefix is removed there before its
 * object is destroyed. The server is held weakly, and without it the maps are still maintained.
 */
#include "osc/rig_addresses.h"

#include "controllers/fixture_rig.h"
#include "live_input/live_input.h"
#include "osc/fixture_controls.h"
#include "osc/osc_dispatch.h"
#include "osc/osc_server.h"

#include <set>

namespace osc {

RigAddresses::RigAddresses(FixtureRig &rig, OscServer &server, live_input::LiveInput *input, QObject *parent)
    : QObject(parent), _rig(rig), _server(&server), _input(input)
{
    server.dispatch().setRig(this);
    _follow();
    const auto offer = [this] {
        if (_server)
            emit _server->feedbackValuesChanged();
    };
    // A renamed target is a new name to show.
    connect(&rig, &FixtureRig::rigChanged, this, [this, offer] {
        // The prefixes are brought up to date first, so that feedback is offered for the rig as it
        // is now.
        _follow();
        offer();
    });
    connect(&rig, &FixtureRig::targetChanged, this, offer);
}

RigAddresses::~RigAddresses()
{
    if (!_server)
        return;
    // Another object may have been registered since; only this one's own registration is cleared.
    if (_server->dispatch().rig() == this)
        _server->dispatch().setRig(nullptr);
    // Runs before the maps are destroyed, while the registered pointers are still valid.
    for (const QByteArray &prefix : prefixes())
        _server->dispatch().removeTarget(prefix);
}

QList<QByteArray> RigAddresses::prefixes() const
{
    // The set gives the sorted order and would merge a prefix found in both maps.
    std::set<QByteArray> all;
    for (const auto &entry : _fixtures)
        all.insert(entry.first);
    for (const auto &entry : _groups)
        all.insert(entry.first);
    return QList<QByteArray>(all.begin(), all.end());
}

bool RigAddresses::isHoldingFrames() const
{
    for (const auto &entry : _fixtures)
        if (entry.second->isHoldingFrames())
            return true;
    return false;
}

void RigAddresses::_remove(const QByteArray &prefix)
{
    if (_server)
        _server->dispatch().removeTarget(prefix);
}

void RigAddresses::_follow()
{
    const model::Rig &rig = _rig.rig();
    std::map<QByteArray, int> fixtures;
    std::map<QByteArray, const model::Group *> groups;
    // Keyed by prefix, so if two fixtures gave the same one, the later index would stand.
    for (int i = 0; i < rig.fixtures.size(); ++i)
        fixtures[Dispatch::fixturePrefix(rig.fixtures[i].name)] = i;
    for (const model::Group &group : rig.groups)
        groups[Dispatch::fixturePrefix(group.name)] = &group;

    // Names that went (or were renamed, or became the other kind) go first: their prefix may
    // be taken again below.
    for (auto it = _groups.begin(); it != _groups.end();) {
        if (groups.count(it->first)) {
            ++it;
            continue;
        }
        _remove(it->first);
        it = _groups.erase(it);
    }
    for (auto it = _fixtures.begin(); it != _fixtures.end();) {
        // Renaming a fixture from A to B drops A's prefix and its controls here; B then gets a new
        // object below.
        if (fixtures.count(it->first)) {
            ++it;
            continue;
        }
        _remove(it->first);
        it = _fixtures.erase(it);
    }
    // Each fixture on its link now (a new endpoint is a new link).
    for (const auto &[prefix, index] : fixtures) {
        // A prefix seen for the first time yields a null pointer here, which marks it as still to
        // be created and registered.
        std::unique_ptr<FixtureControls> &controls = _fixtures[prefix];
        if (controls) {
            controls->setLink(_rig.link(index));
            continue;
        }
        controls = std::make_unique<FixtureControls>(_rig.link(index), _input);
        if (_server)
            _server->dispatch().addTarget(prefix, controls.get());
    }
    for (const auto &[prefix, group] : groups) {
        QList<FixtureControls *> members;
        // Needs the fixture loop above to have finished: at() throws for a missing prefix. A group
        // that does not resolve gets no members.
        for (int index : rig.resolve(model::Target::group(group->name)).value_or(QList<int>{}))
            members << _fixtures.at(Dispatch::fixturePrefix(rig.fixtures[index].name)).get();
        std::unique_ptr<GroupControls> &controls = _groups[prefix];
        if (!controls) {
            controls = std::make_unique<GroupControls>();
            if (_server)
                _server->dispatch().addTarget(prefix, controls.get());
        }
        // Set on every pass, for kept groups too, because fixtures they pointed to may have been
        // destroyed above.
        controls->setMembers(members);
    }
}

bool RigAddresses::chooseTarget(const QString &name)
{
    const std::optional<model::Target> target = _rig.rig().targetNamed(name.trimmed());
    // An empty result from setTarget counts as success.
    if (!target)
        return false;
    // As the target list: sends nothing, stored when the rig is.
    return _rig.setTarget(*target).isEmpty();
}

QString RigAddresses::targetName() const
{
    const model::Target &target = _rig.target();
    return target.isAll() ? QStringLiteral("all") : target.name;
}

} // namespace osc
