#pragma once

#include <QRgb>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

namespace model {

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

    // The ranges a stored preset is read into: the fixture's mode codes, the controller's
    // brightness and speed, the playlist's step and the weight dialog's choices.
    static constexpr int kMinModeId = 1, kMaxModeId = 255;
    static constexpr int kMinSpeed = 1, kMaxSpeed = 100;
    static constexpr int kMinBrightness = 0, kMaxBrightness = 100;
    static constexpr int kMinDurationSec = 1, kMaxDurationSec = 180;
    static constexpr int kMinWeight = 1, kMaxWeight = 10;

    // The stored member map, members in their stored order.
    nlohmann::ordered_json toMap() const;
    // None when a required member is missing or not a number. Numbers are truncated and
    // limited to the ranges above (a hand-edited 1e308 is a speed of 100, not a number
    // that fills the tile); colours keep the low 32 bits.
    static std::optional<ModePreset> fromMap(const nlohmann::ordered_json &map);

    bool operator==(const ModePreset &) const = default;
};

constexpr int kPresetSlotCount = 50;
using PresetSlots = std::array<std::optional<ModePreset>, kPresetSlotCount>;

} // namespace model
