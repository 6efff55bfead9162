#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRgb>

// Geometry of the Color page's dials, shared by painting and pointer handling. All
// positions are in the dial's own coordinates (origin at the top left of its square).
namespace color_tabs {

inline constexpr double kDialSize = 320;
inline constexpr double kDialRadius = kDialSize / 2;
inline constexpr QPointF kDialCenter{kDialRadius, kDialRadius};

// The ring and the value arc share one circle and one stroke width.
inline constexpr double kRingRadius = 0.82 * kDialRadius;
inline constexpr double kRingWidth = 0.1 * kDialRadius;
inline constexpr double kCenterDiscDiameter = 192;

// The pointer triangle: base just outside the centre disc, tip short of the ring.
inline constexpr double kPointerBaseRadius = 0.6 * kDialRadius + 2;
inline constexpr double kPointerLength = 15;
inline constexpr double kPointerHalfBase = 8;

// The value 0..100 a pointer at `position` sets: its angle clockwise from 12 o'clock.
// Any position counts, the centre included (it gives 25); never yields 100.
double valueFromPoint(QPointF position);

// Screen angle of `value` in radians, clockwise from 3 o'clock: 0 points to 12 o'clock.
double screenAngle(double value);

// The point at `radius` from the centre in direction `angle` (radians, clockwise from
// 3 o'clock).
QPointF dialPoint(double angle, double radius);

// Degrees of the value arc, clockwise from 12 o'clock: 0 for value 0, a full turn at 100.
double arcSpanDegrees(double value);

// The pointer's corners for `value`: tip first, then the two base corners.
QPolygonF pointerTriangle(double value);

// The colour of a warm/cold mix: white at 0 turning to the warm end 0xFFFDE047 at 1;
// `t` is clamped to 0..1. Opaque.
QRgb _mixCctColor(double t);

} // namespace color_tabs
