/*
 * Converts colours between 8-bit RGB and HSV and blends them. The work is done in fractions of 0
 * to 1, and results return to 8 bits through one rounding helper, which also clamps them. The
 * functions keep no state and can be called in any order.
 */
#include "model/color_math.h"

#include <algorithm>
#include <cmath>

namespace color_math {

int channel8(double fraction)
{
    // std::lround rounds halves away from zero.
    return static_cast<int>(std::lround(255.0 * std::clamp(fraction, 0.0, 1.0)));
}

Hsv toHsv(QRgb color)
{
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;

    Hsv hsv;
    hsv.val = max;
    if (delta <= 0.0)
        return hsv; // grey: hue and saturation stay 0
    // A delta above 0 means max is above 0 too, so black never reaches this division.
    hsv.sat = delta / max;

    double hue;
    if (max == r)
        hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        hue = 60.0 * ((b - r) / delta + 2.0);
    else
        hue = 60.0 * ((r - g) / delta + 4.0);
    // Only the red case can go negative, when blue exceeds green: (255, 0, 128) gives about -30,
    // which becomes 330.
    if (hue < 0.0)
        hue += 360.0;
    hsv.hue = hue >= 360.0 ? 0.0 : hue;
    return hsv;
}

double wrapDegrees(double angle)
{
    double wrapped = std::fmod(angle, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    // A tiny negative angle plus 360 can round to 360 itself.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

QRgb fromHsv(double hue, double sat, double val, double alpha)
{
    const double h = wrapDegrees(hue);
    const double s = std::clamp(sat, 0.0, 1.0);
    const double v = std::clamp(val, 0.0, 1.0);

    // Hue 30 at full saturation and value: sector 0.5, chroma 1, x 0.5 and m 0, which gives (255,
    // 128, 0).
    const double chroma = v * s;
    const double sector = h / 60.0;
    const double x = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double m = v - chroma;

    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector) % 6) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;
    }
    return qRgba(channel8(r + m), channel8(g + m), channel8(b + m), channel8(alpha));
}

QRgb lerpColor(QRgb a, QRgb b, double t)
{
    const double f = std::clamp(t, 0.0, 1.0);
    const auto mix = [f](int from, int to) {
        const double x = from / 255.0;
        return channel8(x + (to / 255.0 - x) * f);
    };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

QRgb atFullValue(QRgb color)
{
    // Black and greys have saturation 0, so they all come out white.
    const Hsv hsv = toHsv(color);
    return fromHsv(hsv.hue, hsv.sat, 1.0);
}

} // namespace color_math
