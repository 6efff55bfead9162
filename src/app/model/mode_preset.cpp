/*
 * Converts one preset to its stored JSON map and back. toMap() writes the fields as they are,
 * while fromMap() reads each through member() or colorMember() and brings the numbers into range,
 * so limits are applied on reading and not on writing.
 */
#include "model/mode_preset.h"

#include "services/json_values.h"

#include <algorithm>

namespace model {

namespace {

// A missing member and one that can't be read as a number both give none, leaving the caller to
// choose between refusal and a default. A number outside the range is moved to the nearer end: a
// speed of 250 becomes 100.
std::optional<int> member(const nlohmann::ordered_json &map, const char *name, int minimum, int maximum)
{
    const auto found = map.find(name);
    if (found == map.end())
        return std::nullopt;
    const std::optional<int> value = json_values::toIntSaturating(*found);
    return value ? std::optional<int>(std::clamp(*value, minimum, maximum)) : std::nullopt;
}

std::optional<QRgb> colorMember(const nlohmann::ordered_json &map, const char *name)
{
    const auto found = map.find(name);
    return found == map.end() ? std::nullopt : json_values::toArgb(*found);
}

} // namespace

nlohmann::ordered_json ModePreset::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["modeId"] = modeId;
    map["speed"] = speed;
    map["brightness"] = brightness;
    map["durationSec"] = durationSec;
    map["colorA"] = quint32(colorA);
    map["colorB"] = quint32(colorB);
    map["weight"] = weight;
    return map;
}

std::optional<ModePreset> ModePreset::fromMap(const nlohmann::ordered_json &map)
{
    if (!map.is_object())
        return std::nullopt;
    const auto modeId = member(map, "modeId", kMinModeId, kMaxModeId);
    const auto speed = member(map, "speed", kMinSpeed, kMaxSpeed);
    const auto brightness = member(map, "brightness", kMinBrightness, kMaxBrightness);
    const auto durationSec = member(map, "durationSec", kMinDurationSec, kMaxDurationSec);
    const auto colorA = colorMember(map, "colorA");
    const auto colorB = colorMember(map, "colorB");
    if (!modeId || !speed || !brightness || !durationSec || !colorA || !colorB)
        return std::nullopt;
    // Weight alone is optional: a map without a usable one still loads, and counts as weight 1.
    // The values follow the field order of ModePreset, so reordering its fields would mix them up
    // here.
    return ModePreset{*modeId, *speed, *brightness, *durationSec, *colorA, *colorB,
                      member(map, "weight", kMinWeight, kMaxWeight).value_or(1)};
}

} // namespace model
