#pragma once

#include <QRgb>

// Colour arithmetic shared by the pickers, dials and pages. Colours are QRgb (ARGB,
// 8 bits a channel); fractions run 0..1 and are clamped where they enter a channel.
namespace color_math {

// HSV with hue in degrees [0, 360), saturation and value 0..1.
struct Hsv {
    double hue = 0;
    double sat = 0;
    double val = 0;
};

// An 8-bit channel from a fraction: round(255 × fraction), halves away from zero,
// the fraction clamped to 0..1 first.
int channel8(double fraction);

// Standard RGB to HSV; black, white and greys get hue 0 and saturation 0. Alpha is ignored.
Hsv toHsv(QRgb color);

// Standard HSV to RGB. Hue is taken modulo 360; sat, val and alpha are clamped to 0..1.
QRgb fromHsv(double hue, double sat, double val, double alpha = 1.0);
inline QRgb fromHsv(const Hsv &hsv, double alpha = 1.0)
{
    return fromHsv(hsv.hue, hsv.sat, hsv.val, alpha);
}

// The hue and saturation of a colour at full value, opaque: what the palette's ring shows.
QRgb atFullValue(QRgb color);

// An angle in degrees brought into [0, 360).
double wrapDegrees(double angle);

// Linear interpolation of every channel (alpha included) taken as a fraction; t is
// clamped to 0..1, so t = 0 gives a and t = 1 gives b.
QRgb lerpColor(QRgb a, QRgb b, double t);

} // namespace color_math
