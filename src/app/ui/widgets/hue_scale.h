#pragma once

#include <QConicalGradient>
#include <QPointF>
#include <QRgb>
#include <array>

// The one hue circle that every colour wheel paints: the six HSV hues 60° apart and red
// again. Between two stops the linear blend is the HSV hue itself, so a wheel painted with
// it shows, at full saturation and value, the colour that the HSV hue of the angle names.
namespace hue_scale {

inline constexpr std::array<QRgb, 7> kStops{0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                            0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};

// The scale's colour `degrees` past red, any angle: the stops blended channel by channel.
QRgb colorForHue(double degrees);

// The scale as a conic gradient about `centre` that runs clockwise on screen, with red at
// `redDegrees` in Qt's measure (counter-clockwise from 3 o'clock: 0 puts red at 3 o'clock,
// 90 at 12 o'clock).
QConicalGradient sweep(QPointF centre, double redDegrees);

} // namespace hue_scale
