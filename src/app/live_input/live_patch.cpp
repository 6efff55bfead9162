/*
 * Spreads one universe over several fixtures, each with its own controller and LiveMapping. Every
 * frame goes whole to each mapping, which picks its slice by start address and does its own change
 * detection and pacing. The personality is shared by all of them.
 */
#include "live_input/live_patch.h"

#include "controllers/pass_through_controller.h"

#include <algorithm>

namespace live_input {

QList<Overlap> overlaps(const model::Rig &rig, Personality personality)
{
    const int width = footprint(personality);
    // Last slot of a slice: with width 4, address 510 ends at 512, not 513.
    const auto lastOf = [width](int address) { return std::min(address + width - 1, int(kSlotCount)); };
    QList<Overlap> out;
    for (qsizetype i = 0; i < rig.fixtures.size(); ++i)
        for (qsizetype j = i + 1; j < rig.fixtures.size(); ++j) {
            const model::Fixture &a = rig.fixtures[i];
            const model::Fixture &b = rig.fixtures[j];
            const int first = std::max(a.address, b.address);
            const int last = std::min(lastOf(a.address), lastOf(b.address));
            // Slices at 1 and 3 with width 4 cover 1..4 and 3..6, so they share 3..4; an empty
            // intersection has first above last.
            if (first <= last)
                out.append({a.name, b.name, first, last});
        }
    return out;
}

LivePatch::LivePatch(QObject *parent) : QObject(parent) {}

LivePatch::~LivePatch() = default;

void LivePatch::setFixtures(const QList<Patched> &fixtures)
{
    _entries.clear();
    for (const Patched &patched : fixtures) {
        Entry entry;
        // Commands on the fixture's own link: the pacing is that link's, beside the pages'.
        entry.controller = std::make_unique<PassThroughController>(*patched.link);
        // The mapping keeps a reference to the controller, so Entry declares the controller first
        // and it is destroyed last.
        entry.mapping = std::make_unique<LiveMapping>(*entry.controller);
        entry.mapping->setPersonality(_personality);
        entry.mapping->setStartAddress(patched.address);
        connect(entry.mapping.get(), &LiveMapping::applied, this, &LivePatch::applied);
        _entries.push_back(std::move(entry));
    }
}

void LivePatch::setPersonality(Personality personality)
{
    // Kept for fixtures set later, too.
    _personality = personality;
    for (const Entry &entry : _entries)
        entry.mapping->setPersonality(personality);
}

void LivePatch::apply(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount)
{
    for (const Entry &entry : _entries)
        entry.mapping->apply(levels, slotCount);
}

void LivePatch::reset()
{
    for (const Entry &entry : _entries)
        entry.mapping->reset();
}

void LivePatch::takeOver()
{
    // The mappings' memory stays; only reset makes the next frame go out in full.
    for (const Entry &entry : _entries) {
        entry.controller->stopRgbBurst();
        entry.controller->forgetChangesWhileDown();
    }
}

} // namespace live_input
