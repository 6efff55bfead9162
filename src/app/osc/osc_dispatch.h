#pragma once

#include "osc/osc_message.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace osc {

class RigControls;
class ShowControls;

// What became of a message.
enum class Outcome {
    Applied,
    // No address of ours matches.
    UnknownAddress,
    // The arguments are not of the kinds the address takes.
    WrongType,
    // Of the right kind, outside the control's range (or a name nobody has).
    OutOfRange,
    // Well formed, with nothing to act on: an empty slot, no further card, a release.
    NotApplicable,
};

// Turns decoded messages into the controls they name. Pure: no sockets, no widgets.
//
// Addresses live under a prefix that chooses whose controls they reach: the application's
// own is "/tindra" (kRoot). A rig of fixtures adds one prefix per fixture or group
// ("/tindra/fixture/NAME", fixturePrefix) with that fixture's controls through addTarget;
// the same table of addresses then serves each, and a pattern may reach several at once.
// With a rig, "/tindra/target s" chooses the rig's target.
class Dispatch {
public:
    static constexpr const char *kRoot = "/tindra";
    static constexpr const char *kTargetAddress = "/tindra/target";
    static constexpr int kChannelCount = 20;

    // "/tindra/fixture/" and the name percent-encoded as in a URL (UTF-8; letters, digits
    // and "-._~" stay as they are): a name may hold blanks, '/' or the pattern characters,
    // which an address part cannot.
    static QByteArray fixturePrefix(const QString &name);

    // The addresses under a prefix, in the README's order ("/power" … "/sync"), with
    // "/channel/1" to "/channel/20".
    static QList<QByteArray> addresses();

    // Messages under prefix reach controls (the caller keeps controls alive until removed).
    void addTarget(const QByteArray &prefix, ShowControls *controls);
    void removeTarget(const QByteArray &prefix);
    bool hasTargets() const { return !_targets.empty(); }
    // Whose target kTargetAddress chooses; null for none (the address is then unknown).
    void setRig(RigControls *rig) { _rig = rig; }
    RigControls *rig() const { return _rig; }

    // Runs every address the message's pattern names, in table order. Applied when at
    // least one acted; otherwise why none did.
    Outcome dispatch(const Message &message) const;

private:
    struct Target {
        QByteArray prefix;
        ShowControls *controls = nullptr;
    };
    std::vector<Target> _targets;
    RigControls *_rig = nullptr;
};

} // namespace osc
