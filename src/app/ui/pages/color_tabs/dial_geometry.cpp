/*
 * Converts between dial values and positions in the dial's nominal square, and mixes the warm/cold
 * colour. valueFromPoint and screenAngle are inverses along the circle, sharing the quarter-turn
 * offset that puts 0 at 12 o'clock; changing it in one alone would part the pointer from the
 * finger.
 */
#include "ui/pages/color_tabs/dial_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace color_tabs {

namespace {
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kMaxValue = 100;
constexpr QRgb kWarmEnd = 0xFFFDE047;
constexpr int kWhiteChannel = 255;
} // namespace

double valueFromPoint(QPointF position)
{
    // Screen y grows downward, so atan2 already runs clockwise. The sum lies between -π/2 and
    // 3π/2, so one added turn is enough; 9 o'clock gives 3π/2, value 75.
    double theta = std::atan2(position.y() - kDialCenter.y(), position.x() - kDialCenter.x())
        + std::numbers::pi / 2;
    if (theta < 0)
        theta += kFullTurn;
    const double value = std::clamp(theta / kFullTurn * kMaxValue, 0.0, kMaxValue);
    // Rounding can land a hair below 12 o'clock on exactly 100; that point is 0.
    return value >= kMaxValue ? 0.0 : value;
}

double screenAngle(double value)
{
    return value / kMaxValue * kFullTurn - std::numbers::pi / 2;
}

QPointF dialPoint(double angle, double radius)
{
    return kDialCenter + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

double arcSpanDegrees(double value)
{
    return std::clamp(value, 0.0, kMaxValue) / kMaxValue * 360.0;
}

QPolygonF pointerTriangle(double value)
{
    const double phi = screenAngle(value);
    const QPointF outward(std::cos(phi), std::sin(phi));
    // Perpendicular to outward. At value 25 the tip is (273, 160) and the base corners are (258,
    // 168) and (258, 152).
    const QPointF across(-std::sin(phi), std::cos(phi));
    const QPointF base = kDialCenter + outward * kPointerBaseRadius;
    return QPolygonF{kDialCenter + outward * (kPointerBaseRadius + kPointerLength),
                     base + across * kPointerHalfBase, base - across * kPointerHalfBase};
}

QRgb _mixCctColor(double t)
{
    const double share = std::clamp(t, 0.0, 1.0);
    const auto mix = [share](int warm) {
        return static_cast<int>(std::lround(warm * share + kWhiteChannel * (1 - share))) & 0xFF;
    };
    return qRgb(mix(qRed(kWarmEnd)), mix(qGreen(kWarmEnd)), mix(qBlue(kWarmEnd)));
}

} // namespace color_tabs
