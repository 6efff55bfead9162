#pragma once

#include "controllers/fixture_link.h"
#include "controllers/pass_through_controller.h"
#include "model/rig.h"

#include <QList>
#include <QObject>
#include <memory>
#include <vector>

// The rig at run time: one FixtureLink per fixture (its own connection, pacing, telemetry and
// reconnect), the target, and the one PassThroughController the pages hold, whose commands go
// to the target's links. Every change is checked first (an error text naming the bad value,
// nothing changed) and, when the rig stores, stored at once. Choosing a target sends nothing.
class FixtureRig : public QObject {
    Q_OBJECT
public:
    // Whether changes are written to the preference store (not for a command-line rig).
    enum class Storage { Stored, ThisRunOnly };

    // The rig must be valid (model::rigProblem empty). firstLinkFindsModule: the rig was made
    // from the stored endpoint, not stored yet; the first fixture's link then looks for the
    // module as a single link always did (the stored endpoint, then the default endpoints)
    // and stores the one that answers.
    FixtureRig(const model::Rig &rig, const model::Target &target, Storage storage,
               bool firstLinkFindsModule = false, QObject *parent = nullptr);
    // From the store (or this run's command line), the default endpoints as the fallback.
    static std::unique_ptr<FixtureRig> fromStore();
    ~FixtureRig() override;

    const model::Rig &rig() const { return _rig; }
    const model::Target &target() const { return _target; }
    int count() const { return int(_rig.fixtures.size()); }
    const model::Fixture &fixture(int index) const { return _rig.fixtures[index]; }
    FixtureLink &link(int index) const { return *_links[size_t(index)]; }
    // The link of the fixture of that name; null when none.
    FixtureLink *link(const QString &name) const;
    // The target's fixtures (indices in rig order) and links.
    QList<int> targetIndices() const { return _targetIndices; }
    QList<FixtureLink *> targetLinks() const;
    // What the pages hold: each command goes to every link of the target.
    PassThroughController &controller() { return *_controller; }
    Storage storage() const { return _storage; }

    // Every link starts connecting; each keeps trying on its own.
    void connectAll();
    // The clock of every link and of the controller's pacing (tests).
    void setClock(Clock &clock);

    // ---- changes: empty on success, else why nothing changed (naming the bad value)
    QString setRig(const model::Rig &rig);
    QString addFixture(const model::Fixture &fixture);
    QString removeFixture(const QString &name);
    // Group members and the target follow the new name.
    QString renameFixture(const QString &name, const QString &newName);
    // The fixture's link drops its connection and connects to the new endpoint.
    QString setEndpoint(const QString &name, const Endpoint &endpoint);
    QString setAddress(const QString &name, int address);
    // Moves the fixture to position index (0-based) of the list.
    QString moveFixture(const QString &name, int index);
    // Adds the group, or replaces the one of the same name.
    QString setGroup(const model::Group &group);
    QString renameGroup(const QString &name, const QString &newName);
    QString removeGroup(const QString &name);
    QString setTarget(const model::Target &target);

signals:
    // Fixtures, their order, names, endpoints or addresses, or the groups changed.
    void rigChanged();
    void targetChanged();
    // A link's state or telemetry moved (as FixtureLink::changed, with its index in the rig).
    void linkChanged(int index);

private:
    QString _apply(model::Rig rig, model::Target target, bool rigMoved, const QString &reconnectName = {});
    std::unique_ptr<FixtureLink> _makeLink(const model::Fixture &fixture, bool findsModule);
    void _wireLink(FixtureLink *link);
    void _onLinkChanged(FixtureLink *link);

    model::Rig _rig;
    model::Target _target;
    Storage _storage;
    QList<int> _targetIndices;
    std::vector<std::unique_ptr<FixtureLink>> _links;
    // The link that looks for the module as a single link did (first fixture, rig not stored).
    FixtureLink *_findingLink = nullptr;
    Clock *_clock = nullptr;
    std::unique_ptr<PassThroughController> _controller;
};
