/*
 * Writes the colour positions and saved slots as compact JSON text and reads them back. Both
 * formats share the same colour array helpers, and a slot is coded as an object that the slot list
 * then embeds. Decoders build a local value and return it only when complete, so a caller gets a
 * whole result or none. Arrays of the wrong length are accepted: extra elements are ignored and
 * missing ones stay empty.
 */
#include "model/custom_codec.h"

#include "services/json_values.h"

#include <algorithm>
#include <cstdint>

namespace model::custom_codec {

using Json = nlohmann::ordered_json;

namespace {

Json colorsToJson(const Presets &colors)
{
    // Empty positions are written as null, not skipped, because an element's index is its
    // position. Colours go out unsigned, so opaque red 0xFFFF0000 becomes 4294901760 and not a
    // negative number.
    Json array = Json::array();
    for (const std::optional<QRgb> &color : colors)
        array.push_back(color ? Json(std::uint32_t(*color)) : Json(nullptr));
    return array;
}

// Fills positions from the elements of `array`, extra elements ignored. False on an
// element that is neither null nor a finite number.
bool colorsFromJson(const Json &array, Presets &colors)
{
    // Cleared first so that positions beyond a short array are empty. After a false return the
    // earlier positions are already filled, so callers must discard the result.
    colors = {};
    const size_t n = std::min(array.size(), colors.size());
    for (size_t i = 0; i < n; ++i) {
        const Json &element = array[i];
        if (element.is_null())
            continue;
        const std::optional<QRgb> color = json_values::toArgb(element);
        if (!color)
            return false;
        colors[i] = *color;
    }
    return true;
}

// A stored slot's numbers are read into the ranges the page itself keeps: its four mode
// codes and its sliders' 1-100.
constexpr int kMinSliderValue = 1;
constexpr int kMaxSliderValue = 100;

// A missing member or one that is not a number gives none, but a number out of range is pulled to
// the nearest limit: with 1-100, 250 reads as 100 and 0 as 1.
std::optional<int> intMember(const Json &object, const char *name, int minimum, int maximum)
{
    const auto it = object.find(name);
    if (it == object.end())
        return std::nullopt;
    const std::optional<int> value = json_values::toIntSaturating(*it);
    return value ? std::optional<int>(std::clamp(*value, minimum, maximum)) : std::nullopt;
}

} // namespace

QString encodePresets(const Presets &presets)
{
    return json_values::dumpCompact(colorsToJson(presets));
}

std::optional<Presets> decodePresets(const QString &text)
{
    const std::optional<Json> parsed = json_values::parse(text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    // An empty array is valid and gives sixteen empty positions, which differs from the none
    // returned for unreadable text.
    Presets presets;
    if (!colorsFromJson(*parsed, presets))
        return std::nullopt;
    return presets;
}

Json encodeSlot(const SavedCustomConfig &slot)
{
    // The ordered JSON type keeps insertion order, so the order of these assignments is the order
    // in the stored text.
    Json object = Json::object();
    object["colors"] = colorsToJson(slot.colors);
    object["mode"] = slot.mode;
    object["brightness"] = slot.brightness;
    object["speed"] = slot.speed;
    return object;
}

std::optional<SavedCustomConfig> decodeSlot(const Json &object)
{
    if (!object.is_object())
        return std::nullopt;
    SavedCustomConfig slot;
    // Absent or null colours leave the slot's positions empty without refusing it.
    const auto colors = object.find("colors");
    if (colors != object.end() && !colors->is_null()) {
        if (!colors->is_array() || !colorsFromJson(*colors, slot.colors))
            return std::nullopt;
    }
    // The limits rely on kModeJump being the lowest mode code and kModeFade the highest.
    const std::optional<int> mode = intMember(object, "mode", model::kModeJump, model::kModeFade);
    const std::optional<int> brightness = intMember(object, "brightness", kMinSliderValue, kMaxSliderValue);
    const std::optional<int> speed = intMember(object, "speed", kMinSliderValue, kMaxSliderValue);
    // The struct's own defaults never stand in for a missing number; the slot is refused instead.
    if (!mode || !brightness || !speed)
        return std::nullopt;
    slot.mode = *mode;
    slot.brightness = *brightness;
    slot.speed = *speed;
    return slot;
}

QString encodeSlots(const SavedSlots &slotList)
{
    Json array = Json::array();
    for (const std::optional<SavedCustomConfig> &slot : slotList)
        array.push_back(slot ? encodeSlot(*slot) : Json(nullptr));
    return json_values::dumpCompact(array);
}

std::optional<SavedSlots> decodeSlots(const QString &text)
{
    const std::optional<Json> parsed = json_values::parse(text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    SavedSlots slotList{};
    const size_t n = std::min(parsed->size(), slotList.size());
    for (size_t i = 0; i < n; ++i) {
        const Json &element = (*parsed)[i];
        if (!element.is_object())
            continue;  // null, and anything else that is no slot, leaves it empty
        // One bad object refuses the whole list: [null, {"mode": 2}] gives none, since brightness
        // and speed are missing.
        std::optional<SavedCustomConfig> slot = decodeSlot(element);
        if (!slot)
            return std::nullopt;
        slotList[i] = std::move(slot);
    }
    return slotList;
}

} // namespace model::custom_codec
