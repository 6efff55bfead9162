#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <vector>

namespace model {

// The command an effect sends. Every catalogue entry uses RgbMode.
enum class EffectCommand { RgbMode = 0, CustomColor = 1 };

// "EffectCommand.rgbMode" / "EffectCommand.customColor".
QString printable(EffectCommand command);

// The family an effect belongs to, shown as its icon.
enum class EffectIcon { Circle, Sparkle, Blur, Breath, Flash };

// One catalogue entry: a fixture program with its name, two display colours and family.
struct ModeEffect {
    const char *labelKey = "";
    std::array<QRgb, 2> colors{};
    EffectIcon icon = EffectIcon::Sparkle;
    EffectCommand command = EffectCommand::RgbMode;
    int code = 0;
    int param = 10;

    // The second colour: cards, tint and presets use it.
    QRgb accent() const { return colors[1]; }

    bool operator==(const ModeEffect &) const = default;
};

// The seven-colour palette of the custom-range effects, by code modulo 7.
QRgb customPalette(int code);

// The catalogue in carousel order: 7 static colours, 22 named effects, then the custom
// ranges 29–127 and 157–210. Built on each call; the page keeps one.
std::vector<ModeEffect> buildEffects();
// The 22 named effects (codes 135–156) in catalogue order.
std::vector<ModeEffect> builtinEffects();

constexpr int kCatalogueSize = 182;

// The catalogue's fixed contents, built once for everything that only looks things up.
const std::vector<ModeEffect> &catalogue();
// Position of the first entry with this code, or -1.
int positionOfCode(int code);
// The entry with this code, or null.
const ModeEffect *effectForCode(int code);

} // namespace model
