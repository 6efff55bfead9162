/*
 * Holds the preset slots in memory and writes the full list out after each edit. Edits change the
 * array, emit changed() and then persist, so listeners run before the new text is stored.
 * restore() fills the array from the store through the codec, or from the default effects when
 * there is no text.
 */
#include "model/preset_store.h"

#include "model/mode_effect.h"
#include "model/preset_codec.h"
#include "services/prefs.h"

#include <algorithm>

namespace model {

int PresetStore::filledCount() const
{
    return int(std::count_if(_presets.begin(), _presets.end(), [](const auto &slot) { return bool(slot); }));
}

void PresetStore::restore(int speed, int brightness, int durationSec)
{
    const std::optional<QString> text = prefs::readString(kKey, prefs::FileRead::OnFailureOrMissing);
    if (!text || text->isEmpty()) {
        PresetSlots defaults{};
        size_t next = 0;
        // Counting with next instead of the loop position packs the defaults without gaps when a
        // code isn't in the catalogue.
        for (const int code : kDefaultCodes) {
            const ModeEffect *effect = effectForCode(code);
            if (!effect)
                continue;
            defaults[next++] = ModePreset{code, speed, brightness, durationSec, effect->colors[0], effect->colors[1], 1};
        }
        _assign(defaults);
        _persist();
        return;
    }
    // Text that can't be decoded isn't overwritten here; it stays in the store until the next edit
    // persists the slots.
    if (const std::optional<PresetSlots> stored = preset_codec::decode(*text))
        _assign(*stored);
}

void PresetStore::reload(int speed, int brightness, int durationSec)
{
    _presets = PresetSlots{};
    restore(speed, brightness, durationSec);
}

void PresetStore::put(int slot, const ModePreset &preset)
{
    if (slot < 0 || slot >= kPresetSlotCount)
        return;
    _presets[size_t(slot)] = preset;
    emit changed();
    _persist();
}

void PresetStore::remove(int slot)
{
    if (!isFilled(slot))
        return;
    _presets[size_t(slot)].reset();
    emit changed();
    _persist();
}

void PresetStore::setWeight(int slot, int weight)
{
    if (!isFilled(slot))
        return;
    ModePreset edited = *_presets[size_t(slot)];
    edited.weight = weight;
    _presets[size_t(slot)] = edited;
    emit changed();
    _persist();
}

// Stores a list of fifty nulls, not an empty text, so the next restore() finds a list and doesn't
// bring the defaults back.
void PresetStore::clear()
{
    _presets = PresetSlots{};
    emit changed();
    _persist();
}

void PresetStore::_assign(const PresetSlots &presets)
{
    _presets = presets;
    emit changed();
}

void PresetStore::_persist()
{
    prefs::writeString(kKey, preset_codec::encode(_presets), prefs::Write::PlatformElseFile);
}

} // namespace model
