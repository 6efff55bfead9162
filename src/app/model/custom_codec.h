#pragma once

#include "model/custom_program.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The stored texts of the Custom page: text in, values out, no widgets and no stores, so
// that any input (damaged, hand-edited, hostile) can be fed straight to them. Numbers go
// through json_values: colours keep the low 32 bits of the truncated number, other members
// saturate into int, and nothing overflows.
namespace model::custom_codec {

using model::Presets;
using model::SavedCustomConfig;
using model::SavedSlots;

// Key "custom.presets.v1": 16 elements, each the ARGB integer or null.
QString encodePresets(const Presets &presets);
// The first 16 elements of a JSON array of colours and nulls; missing ones stay empty.
// None when the text is not such an array (a single bad element spoils it all).
std::optional<Presets> decodePresets(const QString &text);

// One slot as its object: "colors", "mode", "brightness", "speed", in that order.
nlohmann::ordered_json encodeSlot(const SavedCustomConfig &slot);
// A slot object; none when "colors" is neither absent, null nor an array of colours and
// nulls, or when "mode", "brightness" or "speed" is missing or not a number. Those three
// are limited to the page's ranges (mode 1-4, brightness and speed 1-100).
std::optional<SavedCustomConfig> decodeSlot(const nlohmann::ordered_json &object);

// Key "custom.saved_slots.v1": 4 elements, each a slot object or null.
QString encodeSlots(const SavedSlots &slotList);
// The first 4 elements of a JSON array: null and values that are not objects give empty
// slots, objects go through decodeSlot. None when the text is not an array or any slot
// object fails to decode.
std::optional<SavedSlots> decodeSlots(const QString &text);

} // namespace model::custom_codec
