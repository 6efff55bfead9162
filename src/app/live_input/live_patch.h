#pragma once

#include "live_input/live_mapping.h"
#include "model/rig.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class FixtureLink;
class PassThroughController;

namespace live_input {

// Two fixtures whose slices of the universe share slots: first..last (DMX addresses).
struct Overlap {
    QString first;
    QString second;
    int firstSlot = 0;
    int lastSlot = 0;
    friend bool operator==(const Overlap &, const Overlap &) = default;
};

// Every pair of the rig's fixtures whose slices (start address, the personality's footprint,
// cut at slot 512) share slots, in rig order. Overlaps are allowed; the settings name them.
QList<Overlap> overlaps(const model::Rig &rig, Personality personality);

// The patch: each fixture follows its own slice of the universe from its own start address,
// through a mapping on its own link, paced as that link's own commands are. A fixture away
// or stalled holds up no other.
class LivePatch : public QObject {
    Q_OBJECT
public:
    struct Patched {
        FixtureLink *link;
        int address;
    };

    explicit LivePatch(QObject *parent = nullptr);
    ~LivePatch() override;

    // The fixtures to follow, in order; the links must outlive the patch or be set again
    // without them first. Everything followed before is forgotten.
    void setFixtures(const QList<Patched> &fixtures);
    void setPersonality(Personality personality);
    Personality personality() const { return _personality; }
    int size() const { return int(_entries.size()); }
    const LiveMapping &mapping(int index) const { return *_entries[size_t(index)].mapping; }
    PassThroughController &controller(int index) const { return *_entries[size_t(index)].controller; }

    void apply(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount);
    void reset();
    // Stops a colour still held back for pacing and drops what was kept while a module was
    // away, on every fixture: the input's look comes next.
    void takeOver();

signals:
    void applied();

private:
    struct Entry {
        std::unique_ptr<PassThroughController> controller;
        std::unique_ptr<LiveMapping> mapping;
    };

    std::vector<Entry> _entries;
    Personality _personality = Personality::Colour;
};

} // namespace live_input
