/*
 * Maps the dial's value to a grey and keeps the page's last value apart from the painted one.
 */
#include "ui/pages/color_tabs/mono_dial.h"

#include "model/color_math.h"
#include "ui/theme/theme.h"

namespace color_tabs {

namespace {
constexpr QRgb kBlack = 0xFF000000;
} // namespace

MonoDial::MonoDial(double value, QRgb centerColor, QWidget *parent)
    : Dial(value, centerColor, parent), _pageValue(value)
{
}

void MonoDial::setValue(double value)
{
    // After a drag to 42.7, a repeated page value of 42 stops here; 43 replaces the painted value.
    if (value == _pageValue)
        return;
    _pageValue = value;
    _showValue(value);
}

QRgb MonoDial::scaleColor(double value) const
{
    return color_math::lerpColor(kBlack, theme::kWhite, value / 100.0);
}

} // namespace color_tabs
