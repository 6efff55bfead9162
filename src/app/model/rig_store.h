#pragma once

#include "model/rig.h"

#include <QString>
#include <optional>

// The stored rig and target. The rig is one versioned JSON text under kKey; the target a
// short text ("all", "group:NAME", "fixture:NAME") under kTargetKey. Until a rig is stored,
// the rig is the one module of the stored endpoint (or of the default endpoint), so what an
// earlier version stored keeps working; every save writes the first fixture's endpoint to the
// endpoint keys as well, so an earlier version started later still finds its module.
// A command line may give a rig for one run: it replaces the stored one and nothing is stored.
namespace model::rig_store {

inline const QString kKey = QStringLiteral("rig.v1");
inline const QString kTargetKey = QStringLiteral("rig.target");

struct Loaded {
    Rig rig;
    Target target;
    // The rig came from the store (else from the endpoint keys or the default).
    bool stored = false;
    // Why the stored text was not used; empty when it was, or when none is stored. The text
    // itself stays stored until a new rig is saved.
    QString problem;
};

// The stored rig, or the rig of one module at the stored endpoint, else at defaultEndpoint;
// the stored target when it names something of that rig, else All.
Loaded load(const Endpoint &defaultEndpoint);
// Stores the rig and the first fixture's endpoint; nothing while a run override is set.
void save(const Rig &rig);
void saveTarget(const Target &target);

// The rig (and target) of this run's command line: load() gives them, save() stores nothing.
struct RunOverride {
    std::optional<Rig> rig;
    std::optional<Target> target;
    bool isEmpty() const { return !rig && !target; }
};
void setRunOverride(const RunOverride &override_);
const RunOverride &runOverride();

} // namespace model::rig_store
