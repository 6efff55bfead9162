#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <array>
#include <optional>

// The data of a custom colour program: 16 positions played in order, a mode code, and the
// brightness and speed that go with it. Plain values, shared by the page state, the stored
// text codec and the widgets.
namespace model {

constexpr int kPositionCount = 16;
constexpr int kCustomSlotCount = 4;

// Position i of the program (0-based here) holds a colour or nothing.
using Presets = std::array<std::optional<QRgb>, kPositionCount>;

// One saved program; made whole and replaced, never edited in place.
struct SavedCustomConfig {
    Presets colors{};
    int mode = 1;
    int brightness = 100;
    int speed = 80;

    bool operator==(const SavedCustomConfig &) const = default;
};

using SavedSlots = std::array<std::optional<SavedCustomConfig>, kCustomSlotCount>;

// Mode codes held by the page and the slots; the fixture is sent code - 1.
constexpr int kModeJump = 1;
constexpr int kModeBreath = 2;
constexpr int kModeStrobe = 3;
constexpr int kModeFade = 4;
constexpr std::array<int, 4> kModeCodes{kModeJump, kModeBreath, kModeStrobe, kModeFade};

// Positions 1-8 of a new program; 9-16 start empty.
constexpr std::array<QRgb, 8> kDefaultPalette{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                              0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF7F00};

Presets defaultPresets();

// The mode index the fixture is sent for a code: code - 1 limited to 0..3. Any int is
// accepted (codes read from a damaged file may be INT_MIN or INT_MAX).
int modeIndexForCode(int code);

// The localization key of a code's label; codes other than 1-4 are "custom.mode.custom".
QString modeLabelKey(int code);

// The filled positions in position order.
QList<QRgb> orderedColors(const Presets &presets);

} // namespace model
