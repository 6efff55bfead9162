/*
 * Adds a level bar below the inherited slider and keeps a whole percent beside the slider's own
 * unrounded value. The thumb follows the inherited value, while the bar follows the percent given
 * to setValue(), so a drag reaches the bar only once the owner hands the rounded value back. Both
 * setters repaint just the bar's strip, and paintEvent() uses that to leave out the slider.
 */
#include "ui/pages/color_tabs/brightness_slider.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace color_tabs {

namespace {

constexpr double kMaxValue = 100;
// The filled bar under the slider's track.
constexpr int kBarGap = 6;
constexpr double kBarHeight = 8;

} // namespace

BrightnessSlider::BrightnessSlider(QWidget *parent) : ValueSlider(parent)
{
    setRange(0, kMaxValue);
    setAccentColor(theme::kWhite);
    setFixedHeight(kTrackAreaHeight + kBarGap + int(kBarHeight));
    // The tabs scroll and swipe; a focused slider would pull its tab back into view.
}

void BrightnessSlider::setValue(int percent)
{
    // Both values must match before anything is skipped: during a drag the slider may already
    // round to the new percent while the bar still shows the old one.
    if (percent == _percent && std::lround(value()) == percent)
        return;
    _percent = percent;
    // With the thumb at 42.4 and a percent of 42 the thumb is left alone; writing 42 would make it
    // jump back under the pointer.
    if (std::lround(value()) != percent)
        ValueSlider::setValue(percent);
    update(_barRect());
}

QRect BrightnessSlider::_barRect() const
{
    return {0, kTrackAreaHeight + kBarGap, width(), int(std::ceil(kBarHeight))};
}

void BrightnessSlider::setBarEndColor(QRgb color)
{
    if (color == _barEndColor)
        return;
    _barEndColor = color;
    update(_barRect());
}

void BrightnessSlider::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A new colour repaints the bar alone, a followed desk's at every step.
    if (!_barRect().contains(event->rect()))
        paintSlider(painter);
    if (!event->region().intersects(_barRect()))
        return;

    const QRectF track = trackRect();
    const double barTop = kTrackAreaHeight + kBarGap;
    const double barRadius = kBarHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme::kSurface));
    painter.drawRoundedRect(QRectF(track.left(), barTop, track.width(), kBarHeight), barRadius, barRadius);
    const double filled = track.width() * std::clamp(_percent / kMaxValue, 0.0, 1.0);
    if (filled > 0) {
        // The gradient ends where the filling ends, not at the track's end, so the full end colour
        // shows at the bar's tip at any level above 0.
        QLinearGradient fill(track.left(), 0, track.left() + filled, 0);
        fill.setColorAt(0, QColor::fromRgba(theme::kBlack));
        fill.setColorAt(1, QColor::fromRgba(_barEndColor));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(track.left(), barTop, filled, kBarHeight), barRadius, barRadius);
    }
}

} // namespace color_tabs
