#include "ui/pages/color_tabs/cct_dial.h"

#include "ui/pages/color_tabs/dial_geometry.h"

#include <algorithm>

namespace color_tabs {

namespace {
double clampValue(double value)
{
    return std::clamp(value, 0.0, 100.0);
}
} // namespace

CctDial::CctDial(double value, QRgb centerColor, QWidget *parent)
    : Dial(clampValue(value), centerColor, parent)
{
}

void CctDial::setValue(double value)
{
    // Re-synchronised at every redraw, so a drag's unrounded value gives way to the
    // page's rounded one at once.
    _showValue(clampValue(value));
}

QRgb CctDial::scaleColor(double value) const
{
    return _mixCctColor(value / 100.0);
}

} // namespace color_tabs
