#pragma once

#include "model/mode_preset.h"

#include <QString>
#include <optional>

// The stored text of the preset slots, both ways. Pure: no store, no widgets, so it can be
// fed any text.
namespace model::preset_codec {

// The slots of a stored list: elements beyond the 50th are dropped, elements that are not
// objects leave their slot empty, missing elements leave the rest empty. None when the text
// is not a JSON array or any object element is not a valid preset: the list is then ignored
// as a whole.
std::optional<PresetSlots> decode(const QString &text);

// The compact array of exactly 50 elements: null or the preset's member map.
QString encode(const PresetSlots &slotList);

} // namespace model::preset_codec
