#include "ui/pages/mode_page/mode_colors.h"

#include "ui/pages/mode_page/mode_effect.h"

#include <QColor>
#include <cmath>

namespace mode_page {

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kNearWhiteHighlight = 0xFF00E5FF;
constexpr double kMinSaturation = 0.7;
constexpr double kRaisedSaturation = 0.9;
constexpr double kLightLuminance = 0.8;
constexpr double kDarkLuminance = 0.15;
constexpr double kNearWhiteLuminance = 0.92;
constexpr double kLightTarget = 0.45;
constexpr double kDarkTarget = 0.65;

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

QRgb activeColorForMode(int code)
{
    const ModeEffect *effect = effectForCode(code);
    return effect ? effect->accent() : kWhite;
}

double relativeLuminance(QRgb color)
{
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

QRgb vividHighlight(QRgb color)
{
    const double luminance = relativeLuminance(color);
    if (luminance > kNearWhiteLuminance)
        return kNearWhiteHighlight;
    const QColor hsl = QColor::fromRgba(color).toHsl();
    double hue = hsl.hslHueF();
    if (hue < 0)
        hue = 0; // achromatic colours have no hue; take red's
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
