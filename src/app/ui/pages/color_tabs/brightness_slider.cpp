#include "ui/pages/color_tabs/brightness_slider.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace color_tabs {

namespace {

constexpr double kMaxValue = 100;

// The track with its thumb on top, the filled bar below.
constexpr int kTrackAreaHeight = 32;
constexpr double kTrackHeight = 4;
constexpr double kThumbRadius = 10;
constexpr int kBarGap = 6;
constexpr double kBarHeight = 8;
constexpr int kMinimumWidth = 120;
constexpr int kPreferredWidth = 320;

constexpr QColor kTrackActive{255, 255, 255};
constexpr QColor kTrackInactive{255, 255, 255, 60};
constexpr QColor kThumb{255, 255, 255};
constexpr QColor kThumbShadow{0, 0, 0, 110};
constexpr QPointF kThumbShadowOffset{0, 1};

} // namespace

BrightnessSlider::BrightnessSlider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kTrackAreaHeight + kBarGap + int(kBarHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BrightnessSlider::sizeHint() const { return {kPreferredWidth, height()}; }

QSize BrightnessSlider::minimumSizeHint() const { return {kMinimumWidth, height()}; }

double BrightnessSlider::_trackLeft() const { return kThumbRadius; }

double BrightnessSlider::_trackWidth() const { return std::max(1.0, width() - 2 * kThumbRadius); }

double BrightnessSlider::valueAt(double x) const
{
    return std::clamp((x - _trackLeft()) / _trackWidth() * kMaxValue, 0.0, kMaxValue);
}

double BrightnessSlider::thumbX(double value) const
{
    return _trackLeft() + std::clamp(value, 0.0, kMaxValue) / kMaxValue * _trackWidth();
}

void BrightnessSlider::setValue(int percent)
{
    if (percent == _percent && std::lround(_value) == percent)
        return;
    _percent = percent;
    if (std::lround(_value) != percent)
        _value = percent;
    update();
}

void BrightnessSlider::setBarEndColor(QRgb color)
{
    if (color == _barEndColor)
        return;
    _barEndColor = color;
    update();
}

void BrightnessSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const double left = _trackLeft();
    const double width = _trackWidth();
    const double trackY = kTrackAreaHeight / 2.0;
    const double thumb = thumbX(_value);
    const double radius = kTrackHeight / 2;
    painter.setBrush(kTrackInactive);
    painter.drawRoundedRect(QRectF(left, trackY - radius, width, kTrackHeight), radius, radius);
    painter.setBrush(kTrackActive);
    painter.drawRoundedRect(QRectF(left, trackY - radius, thumb - left, kTrackHeight), radius, radius);
    painter.setBrush(kThumbShadow);
    painter.drawEllipse(QPointF(thumb, trackY) + kThumbShadowOffset, kThumbRadius, kThumbRadius);
    painter.setBrush(kThumb);
    painter.drawEllipse(QPointF(thumb, trackY), kThumbRadius, kThumbRadius);

    const double barTop = kTrackAreaHeight + kBarGap;
    const double barRadius = kBarHeight / 2;
    painter.setBrush(QColor::fromRgba(style::kSurface));
    painter.drawRoundedRect(QRectF(left, barTop, width, kBarHeight), barRadius, barRadius);
    const double filled = width * std::clamp(_percent / kMaxValue, 0.0, 1.0);
    if (filled > 0) {
        QLinearGradient fill(left, 0, left + filled, 0);
        fill.setColorAt(0, QColor::fromRgba(style::kBlack));
        fill.setColorAt(1, QColor::fromRgba(_barEndColor));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(left, barTop, filled, kBarHeight), barRadius, barRadius);
    }
}

void BrightnessSlider::_report(double x)
{
    _value = valueAt(x);
    update();
    emit valueChanged(_value);
}

void BrightnessSlider::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    _held = true;
    emit pointerDown();
    _report(event->position().x());
}

void BrightnessSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (_held && (event->buttons() & Qt::LeftButton))
        _report(event->position().x());
}

void BrightnessSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        _release();
}

void BrightnessSlider::hideEvent(QHideEvent *event)
{
    _release();
    QWidget::hideEvent(event);
}

void BrightnessSlider::_release()
{
    if (!std::exchange(_held, false))
        return;
    emit pointerUp();
}

} // namespace color_tabs
