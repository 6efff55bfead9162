/*
 * Finds the accent for an effect code, and derives a stronger highlight from a given colour. The
 * highlight is decided by luminance but made in HSL, where saturation and lightness can change
 * while the hue stays.
 */
#include "ui/pages/mode_page/mode_colors.h"

#include "model/mode_effect.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"

#include <QColor>

namespace mode_page {

namespace {
constexpr QRgb kNearWhiteHighlight = 0xFF00E5FF;
constexpr double kMinSaturation = 0.7;
constexpr double kRaisedSaturation = 0.9;
constexpr double kLightLuminance = 0.8;
constexpr double kDarkLuminance = 0.15;
constexpr double kNearWhiteLuminance = 0.92;
constexpr double kLightTarget = 0.45;
constexpr double kDarkTarget = 0.65;

} // namespace

QRgb activeColorForMode(int code)
{
    const model::ModeEffect *effect = model::effectForCode(code);
    return effect ? effect->accent() : theme::kWhite;
}

QRgb vividHighlight(QRgb color)
{
    const double luminance = theme::relativeLuminance(QColor::fromRgba(color));
    if (luminance > kNearWhiteLuminance)
        return kNearWhiteHighlight;
    const QColor hsl = QColor::fromRgba(color).toHsl();
    double hue = hsl.hslHueF();
    if (hue < 0)
        hue = 0; // achromatic colours have no hue; take red's
    // The two corrections are independent: a colour of luminance 0.10 and saturation 0.5 gets
    // saturation 0.9 and lightness 0.65, while one of luminance 0.5 and saturation 0.8 keeps both
    // values. Alpha is carried over.
    double saturation = hsl.hslSaturationF();
    if (saturation < kMinSaturation)
        saturation = kRaisedSaturation;
    double lightness = hsl.lightnessF();
    if (luminance > kLightLuminance)
        lightness = kLightTarget;
    else if (luminance < kDarkLuminance)
        lightness = kDarkTarget;
    QColor result = QColor::fromHslF(float(hue), float(saturation), float(lightness), hsl.alphaF());
    return result.rgba();
}

} // namespace mode_page
