#pragma once

#include <QRgb>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

namespace mode_page {

// One saved effect with its speed, brightness, playlist duration, tile colours and weight.
// Immutable in use: editing a slot replaces the record.
struct ModePreset {
    int modeId = 0;
    int speed = 0;
    int brightness = 0;
    int durationSec = 0;
    QRgb colorA = 0;
    QRgb colorB = 0;
    int weight = 1;

    // The stored member map, members in their stored order.
    nlohmann::ordered_json toMap() const;
    // None when a required member is missing or not a number. Numbers saturate into int
    // (colours keep the low 32 bits), so no stored value is out of reach.
    static std::optional<ModePreset> fromMap(const nlohmann::ordered_json &map);

    bool operator==(const ModePreset &) const = default;
};

constexpr int kSlotCount = 50;
using PresetSlots = std::array<std::optional<ModePreset>, kSlotCount>;

} // namespace mode_page
