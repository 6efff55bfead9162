#pragma once

#include "osc/show_controls.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

class FixtureRig;

namespace live_input {
class LiveInput;
}

namespace osc {

class FixtureControls;
class GroupControls;
class OscServer;

// The rig in the OSC tree: one prefix per fixture and per group ("/tindra/fixture/NAME",
// Dispatch::fixturePrefix) reaching that fixture's or group's own links without changing
// the target, and "/tindra/target" choosing the target. The prefixes follow the rig as
// fixtures and groups come, are renamed or go; a target or rig change is offered to the
// feedback.
class RigAddresses : public QObject, public RigControls {
    Q_OBJECT
public:
    // input, when given, gets the light back from a live source as a touch on a page does.
    RigAddresses(FixtureRig &rig, OscServer &server, live_input::LiveInput *input = nullptr,
                 QObject *parent = nullptr);
    ~RigAddresses() override;

    bool chooseTarget(const QString &name) override;
    QString targetName() const override;

    // The prefixes there are now, sorted.
    QList<QByteArray> prefixes() const;
    // A fixture's paced frame is held back for its slot.
    bool isHoldingFrames() const;

private:
    // Adds, moves and removes prefixes so there is one for each fixture and group now.
    void _follow();
    void _remove(const QByteArray &prefix);

    FixtureRig &_rig;
    QPointer<OscServer> _server;
    QPointer<live_input::LiveInput> _input;
    // By prefix; fixtures and groups share one name space, so a prefix is in one of them.
    std::map<QByteArray, std::unique_ptr<FixtureControls>> _fixtures;
    std::map<QByteArray, std::unique_ptr<GroupControls>> _groups;
};

} // namespace osc
