/*
 * Draws a horizontal slider and turns drags, wheel turns and keys into values on a stepped scale.
 * User input goes through _userMove(), which emits valueChanged() only if the snapped value
 * differs; setValue() shares _moveTo() with it but stays silent. Painting and pointer mapping both
 * start from trackRect(), so the thumb is drawn where a press looks for it. pointerDown() and
 * pointerUp() enclose a drag, while wheel and keys report value changes alone.
 */
#include "ui/widgets/value_slider.h"

#include "ui/theme/theme.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTrackHeight = 4;
constexpr double kThumbRadius = 10;
constexpr double kHaloRadius = 18;
constexpr int kLabelGap = 8;
constexpr int kMinimumWidth = 120;
constexpr int kPreferredWidth = 320;
constexpr int kPageSteps = 10;
constexpr double kWheelNotchDegrees = 15;

constexpr int kInactiveAlpha = 64;  // 25 %
constexpr int kHaloAlpha = 51;      // 20 %
constexpr QColor kThumbShadow{0, 0, 0, 110};
constexpr QPointF kThumbShadowOffset{0, 1};

QColor withAlpha(QRgb rgb, int alpha)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlpha(alpha);
    return color;
}

} // namespace

ValueSlider::ValueSlider(QWidget *parent)
    : QWidget(parent),
      _thumb(QRectF(-kThumbRadius - 1, -kThumbRadius - 1, 2 * kThumbRadius + 2, 2 * kThumbRadius + 2 + kThumbShadowOffset.y()),
             [this](QPainter &painter) {
                 // Reads _accent when it runs, which is why setAccentColor() has to invalidate
                 // _thumb.
                 painter.setPen(Qt::NoPen);
                 painter.setBrush(kThumbShadow);
                 painter.drawEllipse(kThumbShadowOffset, kThumbRadius, kThumbRadius);
                 painter.setBrush(QColor::fromRgba(_accent));
                 painter.drawEllipse(QPointF(0, 0), kThumbRadius, kThumbRadius);
             })
{
    setFixedHeight(kTrackAreaHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab reaches it for the keys; a click does not take the focus, so a scroll area
    // around it never jumps to a slider the user only dragged.
    setFocusPolicy(Qt::TabFocus);
}

QSize ValueSlider::sizeHint() const { return {kPreferredWidth, height()}; }

QSize ValueSlider::minimumSizeHint() const { return {kMinimumWidth, height()}; }

// Snaps the current value to the new scale without emitting valueChanged(), even if that moves it.
void ValueSlider::setRange(double minimum, double maximum, int steps)
{
    _scale = {minimum, maximum, steps};
    _value = slider_geometry::snap(_scale, _value);
    update();
}

// Silent, so a value fed in from outside is not reported back as a user's change.
void ValueSlider::setValue(double value)
{
    _moveTo(value);
}

// Returns whether the value changed. The comparison comes after snapping, so a small drag within
// one step neither repaints nor reports.
bool ValueSlider::_moveTo(double value)
{
    const double snapped = slider_geometry::snap(_scale, value);
    if (snapped == _value)
        return false;
    const double before = _value;
    _value = snapped;
    update(_moveRegion(before, _value));
    return true;
}

// Covers the old and new thumb with the halo and everything between, where the filled track
// changes. The reach is max(18, 11) + 1 = 19, so a move from x = 100 to 130 repaints 81 to 149.
// The label lies apart from that span and is added on its own.
QRegion ValueSlider::_moveRegion(double from, double to) const
{
    const double reach = std::max(kHaloRadius, kThumbRadius + 1) + 1;
    const double left = std::min(thumbX(from), thumbX(to)) - reach;
    const double right = std::max(thumbX(from), thumbX(to)) + reach;
    QRegion region(QRectF(left, 0, right - left, kTrackAreaHeight).toAlignedRect());
    if (_labelVisible)
        region += QRect(width() - _labelWidth(), 0, _labelWidth(), kTrackAreaHeight);
    return region;
}

void ValueSlider::setAccentColor(QRgb color)
{
    if (color == _accent)
        return;
    _accent = color;
    _thumb.invalidate();
    update();
}

void ValueSlider::setValueLabelVisible(bool visible)
{
    _labelVisible = visible;
    update();
}

void ValueSlider::setValueLabelSuffix(const QString &suffix)
{
    _suffix = suffix;
    update();
}

QString ValueSlider::valueLabelText() const
{
    return QString::number(std::lround(_value)) + _suffix;
}

// Measured at the ends of the range and not at the current value, so the track keeps its length
// while the value changes. For 0 to 100 the room is that of "100" with the suffix, plus the gap.
int ValueSlider::_labelWidth() const
{
    if (!_labelVisible)
        return 0;
    const QFontMetrics metrics(theme::font(theme::kLabelPx));
    const auto widthOf = [&](double v) {
        return metrics.horizontalAdvance(QString::number(std::lround(v)) + _suffix);
    };
    return std::max(widthOf(_scale.minimum), widthOf(_scale.maximum)) + kLabelGap;
}

// Inset by the thumb's radius so the thumb stays whole at both ends: 320 px without a label gives
// a track from 10 to 310. The length never falls below 1, however narrow the widget.
QRectF ValueSlider::trackRect() const
{
    const double left = kThumbRadius;
    const double length = std::max(1.0, width() - 2 * kThumbRadius - _labelWidth());
    return {left, kTrackAreaHeight / 2.0 - kTrackHeight / 2, length, kTrackHeight};
}

double ValueSlider::valueAt(double x) const
{
    const QRectF track = trackRect();
    return slider_geometry::valueAt(_scale, track.left(), track.width(), x);
}

double ValueSlider::thumbX(double value) const
{
    const QRectF track = trackRect();
    return slider_geometry::thumbX(_scale, track.left(), track.width(), value);
}

void ValueSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSlider(painter);
}

// Painted from back to front: the faint full track, the filled part up to the thumb's centre, the
// halo while held, then the thumb over them.
void ValueSlider::paintSlider(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = trackRect();
    const double thumb = thumbX(_value);
    const double centreY = track.center().y();
    const double radius = kTrackHeight / 2;
    painter.setBrush(withAlpha(_accent, kInactiveAlpha));
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(QColor::fromRgba(_accent));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), thumb - track.left(), kTrackHeight), radius, radius);
    if (_held) {
        painter.setBrush(withAlpha(_accent, kHaloAlpha));
        painter.drawEllipse(QPointF(thumb, centreY), kHaloRadius, kHaloRadius);
    }
    _thumb.draw(painter, QPointF(thumb, centreY));

    if (_labelVisible) {
        painter.setFont(theme::font(theme::kLabelPx));
        painter.setPen(palette().color(QPalette::WindowText));
        // The gap belongs to the label's reserved width but not to its text: with 40 px reserved,
        // the text gets the last 32.
        const QRectF label(width() - _labelWidth() + kLabelGap, 0, _labelWidth() - kLabelGap, kTrackAreaHeight);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, valueLabelText());
    }
}

// Only a move that changes the value reports it: a drag past the end of the track or a
// press on the thumb where it stands would otherwise repeat the same value to the fixture.
void ValueSlider::_userMove(double value)
{
    if (_moveTo(value))
        emit valueChanged(_value);
}

void ValueSlider::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    _held = true;
    update();  // the halo
    // Sent before any value of this press, so a listener knows of the hold when the first
    // valueChanged() arrives.
    emit pointerDown();
    // A press on the thumb takes hold of it where it stands; the drag then moves it by the
    // pointer's travel. A press beside it moves it under the pointer.
    const double x = event->position().x();
    const double thumb = thumbX(_value);
    if (std::abs(x - thumb) <= kThumbRadius) {
        // With the thumb at 100 and a press at 106 the offset is 6; dragging to 126 then asks for
        // the value at 120, and the thumb does not jump at the first movement.
        _grabOffset = x - thumb;
        return;
    }
    // Clears the offset of an earlier grab, which would otherwise shift this drag.
    _grabOffset = 0;
    _userMove(valueAt(x));
}

void ValueSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (_held && (event->buttons() & Qt::LeftButton))
        _userMove(valueAt(event->position().x() - _grabOffset));
}

void ValueSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        _release();
}

namespace {
// Whether a scroll area around the widget has room to scroll: then a wheel turn over a
// slider the user is not working with scrolls the page, as in scrolling settings panes.
bool insideScrollingArea(const QWidget *widget)
{
    // Checks every ancestor, so an inner area with nothing to scroll does not hide an outer one
    // that can. Only vertical room counts.
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(above))
            if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
                return true;
    return false;
}
} // namespace

void ValueSlider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus() && insideScrollingArea(this)) {
        // Ignoring the event passes it on to the parent, and so to the scroll area.
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    // Qt gives the angle in eighths of a degree: 120 is 15 degrees, one notch. Finer devices add
    // up, so three turns of 40 make one step. Horizontal movement counts only when there is no
    // vertical one.
    _wheelDegrees += (angle.y() != 0 ? angle.y() : angle.x()) / 8.0;
    const int notches = int(_wheelDegrees / kWheelNotchDegrees);
    if (notches == 0) {
        event->accept();
        return;
    }
    // Only whole notches are taken off. The division rounds towards zero, so -20 degrees gives one
    // step down and leaves -5 for the next event.
    _wheelDegrees -= notches * kWheelNotchDegrees;
    event->accept();
    _userMove(_value + notches * slider_geometry::stepSize(_scale));
}

void ValueSlider::keyPressEvent(QKeyEvent *event)
{
    const double step = slider_geometry::stepSize(_scale);
    double target = _value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += step;
        break;
    case Qt::Key_PageDown:
        target -= kPageSteps * step;
        break;
    case Qt::Key_PageUp:
        target += kPageSteps * step;
        break;
    case Qt::Key_Home:
        target = _scale.minimum;
        break;
    case Qt::Key_End:
        target = _scale.maximum;
        break;
    default:
        // Unhandled keys go on to the base class, so Tab and a window's own keys keep working.
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even if the value stays as it is, so an arrow key at the end of the range does not
    // scroll the page around the slider.
    event->accept();
    if (slider_geometry::snap(_scale, target) != _value)
        _userMove(target);
}

void ValueSlider::hideEvent(QHideEvent *event)
{
    // A slider hidden during a drag may not see the button go up, so the hold ends here and
    // pointerUp() still follows pointerDown().
    _release();
    QWidget::hideEvent(event);
}

void ValueSlider::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        update();
}

void ValueSlider::_release()
{
    // Both a mouse release and hiding come here; the exchange lets only the first one emit
    // pointerUp(), and _held is already false when its slots run.
    if (!std::exchange(_held, false))
        return;
    update();
    emit pointerUp();
}
