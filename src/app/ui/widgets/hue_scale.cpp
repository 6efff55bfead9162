/*
 * Turns an angle into a colour by blending neighbouring entries of kStops, and lays the same
 * entries into a conic gradient.
 */
#include "ui/widgets/hue_scale.h"

#include "model/color_math.h"

#include <QColor>
#include <algorithm>

namespace hue_scale {

namespace {
constexpr int kLast = int(kStops.size()) - 1;
constexpr double kStep = 360.0 / kLast;
} // namespace

QRgb colorForHue(double degrees)
{
    const double wrapped = color_math::wrapDegrees(degrees);
    // kStep is 60, so 90 degrees gives index 1 and blends yellow and green half and half. The
    // clamp keeps index + 1 inside the array.
    const int index = std::clamp(static_cast<int>(wrapped / kStep), 0, kLast - 1);
    return color_math::lerpColor(kStops[index], kStops[index + 1], (wrapped - kStep * index) / kStep);
}

QConicalGradient sweep(QPointF centre, double redDegrees)
{
    QConicalGradient gradient(centre, redDegrees);
    // QConicalGradient runs counter-clockwise: the stops are laid in from the far end.
    for (int i = 0; i <= kLast; ++i)
        gradient.setColorAt(1.0 - double(i) / kLast, QColor::fromRgba(kStops[i]));
    return gradient;
}

} // namespace hue_scale
