/*
 * Converts both ways between a slider value and an x position; both directions go through snap, so
 * a painted thumb and a clicked value land on the same steps.
 */
#include "ui/widgets/value_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace slider_geometry {

namespace {
double span(const Scale &scale) { return scale.maximum - scale.minimum; }
}

double snap(const Scale &scale, double value)
{
    // std::clamp needs its bounds in order, so a scale running from 100 down to 0 is sorted first.
    const double clamped = std::clamp(value, std::min(scale.minimum, scale.maximum),
                                      std::max(scale.minimum, scale.maximum));
    if (scale.steps <= 0 || span(scale) == 0)
        return clamped;
    const double step = span(scale) / scale.steps;
    // With 0 to 100 in 8 steps, 30 is 2.4 steps of 12.5 and becomes 25.
    return scale.minimum + std::round((clamped - scale.minimum) / step) * step;
}

double stepSize(const Scale &scale)
{
    return scale.steps > 0 ? span(scale) / scale.steps : span(scale) / 100;
}

double valueAt(const Scale &scale, double trackLeft, double trackWidth, double x)
{
    const double fraction = trackWidth > 0 ? std::clamp((x - trackLeft) / trackWidth, 0.0, 1.0) : 0.0;
    return snap(scale, scale.minimum + fraction * span(scale));
}

double thumbX(const Scale &scale, double trackLeft, double trackWidth, double value)
{
    const double fraction = span(scale) != 0 ? (snap(scale, value) - scale.minimum) / span(scale) : 0.0;
    return trackLeft + std::clamp(fraction, 0.0, 1.0) * trackWidth;
}

} // namespace slider_geometry
