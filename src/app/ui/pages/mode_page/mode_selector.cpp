/*
 * Draws a row of evenly spaced dots with a knob over the current one, and turns mouse and key
 * input into position signals. The input handlers do not move the knob: they emit selected or
 * scrubbed, and it follows once the owner calls setSelectedIndex or setCount, which emit neither.
 * The target index and the drawn knob index are separate, as the drawn one is fractional during a
 * glide. The dots are cached in a pixmap until the size, count or dot colour changes.
 */
#include "ui/pages/mode_page/mode_selector.h"

#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace mode_page {

namespace sel = geometry::selector;

namespace {
constexpr QRgb kKnobBorder = theme::kOverlayStrong;
constexpr QRgb kKnobShadow = 0x2E000000;  // black at 18 %
constexpr double kShadowOffset = 2;
constexpr double kShadowBlur = 4;
constexpr int kMinWidth = 60;
} // namespace

ModeSelector::ModeSelector(int count, Clock &clock, QWidget *parent)
    : QWidget(parent), _count(count), _pressTimer(clock.createTimer([this] { _recognisePress(); }))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::TabFocus);
}

QSize ModeSelector::sizeHint() const { return QSize(316, int(sel::kHeight)); }
QSize ModeSelector::minimumSizeHint() const { return QSize(kMinWidth, int(sel::kHeight)); }

double ModeSelector::step() const { return sel::step(width(), _count); }

int ModeSelector::indexAt(double x) const { return sel::indexFor(sel::limitX(x, width()), step(), _count); }

double ModeSelector::xOf(int index) const { return sel::kInset + index * step(); }

double ModeSelector::knobLeft() const { return sel::knobLeft(_knobIndex, step(), width()); }

void ModeSelector::setSelectedIndex(int index, bool glide)
{
    if (index == _selectedIndex)
        return;
    // The glide starts where the knob is drawn now: sent to 5 while passing 2.6, it runs from 2.6
    // to 5.
    const double from = _knobIndex;
    _selectedIndex = index;
    // No knob is drawn at -1, so there is nowhere to glide from or to. A running glide must stop,
    // or its next value would overwrite the jump.
    if (!_animated || !glide || from < 0 || index < 0) {
        if (_glide)
            _glide->stop();
        _knobIndex = index;
        update();
        return;
    }
    if (!_glide) {
        _glide = new QVariantAnimation(this);
        _glide->setDuration(kGlideMs);
        _glide->setEasingCurve(QEasingCurve::OutCubic);
        connect(_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            _knobIndex = value.toDouble();
            update();
        });
    }
    _glide->stop();
    _glide->setStartValue(from);
    _glide->setEndValue(double(index));
    _glide->start();
}

void ModeSelector::setCount(int count, int index)
{
    if (count == _count)
        return;
    // An empty list still counts as one position, which keeps the clamp range in keyPressEvent
    // valid, 0 to 0.
    _count = std::max(1, count);
    if (_glide)
        _glide->stop();
    _selectedIndex = index;
    _knobIndex = index;
    _dots = QPixmap();
    update();
}

void ModeSelector::setColors(QRgb activeColor, QRgb dotColor)
{
    if (activeColor == _activeColor && dotColor == _dotColor)
        return;
    _activeColor = activeColor;
    // Must compare before _dotColor is overwritten. The active colour is used by the knob alone,
    // so changing it keeps the cached dots.
    if (dotColor != _dotColor)
        _dots = QPixmap();
    _dotColor = dotColor;
    update();
}

void ModeSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _dots = QPixmap();
}

void ModeSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double top = (sel::kHeight - sel::kDot) / 2;
    // The cache is in device pixels: a strip 316 wide at ratio 2 needs 632, so a changed screen
    // ratio also fails this test and redraws the dots.
    if (_dots.isNull() || _dots.size() != size() * devicePixelRatioF()) {
        _dots = QPixmap(size() * devicePixelRatioF());
        _dots.setDevicePixelRatio(devicePixelRatioF());
        _dots.fill(Qt::transparent);
        QPainter dots(&_dots);
        dots.setRenderHint(QPainter::Antialiasing);
        dots.setPen(Qt::NoPen);
        dots.setBrush(QColor::fromRgba(_dotColor));
        const double s = step();
        for (int i = 0; i < _count; ++i)
            dots.drawEllipse(QRectF(sel::dotLeft(i, s, width()), top, sel::kDot, sel::kDot));
    }
    painter.drawPixmap(0, 0, _dots);
    if (_knobIndex < 0)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF knob(knobLeft(), (sel::kHeight - sel::kKnob) / 2, sel::kKnob, sel::kKnob);
    // A soft shadow: a few widening rings fading out.
    painter.setPen(Qt::NoPen);
    const int rings = 4;
    // Goes from the widest ring, grown by 2, to the narrowest, grown by 0.5. Each has a quarter of
    // the shadow's alpha, so the full shade is nearly reached only where all four overlap.
    for (int r = rings; r >= 1; --r) {
        const double grow = kShadowBlur * r / rings / 2;
        QColor shade = QColor::fromRgba(kKnobShadow);
        shade.setAlphaF(shade.alphaF() / rings);
        painter.setBrush(shade);
        painter.drawEllipse(knob.translated(0, kShadowOffset).adjusted(-grow, -grow, grow, grow));
    }
    painter.setBrush(QColor::fromRgba(_activeColor));
    painter.setPen(QPen(QColor::fromRgba(kKnobBorder), 1));
    painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}

void ModeSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    _pressed = true;
    _dragging = false;
    _tapDone = false;
    _pressPos = event->position();
    _pressTimer->start(kPressRecogniseMs);
}

void ModeSelector::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    // The threshold applies only until the drag starts; after that each move scrubs, even one back
    // at the press point.
    if (!_dragging && std::abs(event->position().x() - _pressPos.x()) < QApplication::startDragDistance())
        return;
    if (!_dragging) {
        _dragging = true;
        _pressTimer->stop();
    }
    emit scrubbed(indexAt(event->position().x()));
}

void ModeSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    _pressed = false;
    // A release before the timer fires makes the tap itself, at the press point; _tapDone keeps a
    // press already recognised from being selected twice.
    if (!_dragging && !_tapDone) {
        _pressTimer->stop();
        emit selected(indexAt(_pressPos.x()));
    }
    _dragging = false;
    event->accept();
}

void ModeSelector::keyPressEvent(QKeyEvent *event)
{
    int target = _selectedIndex;
    switch ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Left:
    case Qt::Key_Down: target -= 1; break;
    case Qt::Key_Right:
    case Qt::Key_Up: target += 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = _count - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // With nothing selected (-1), Left gives -2 and Right gives 0, and both end at position 0. At
    // either end the target equals the selection and nothing is emitted.
    target = std::clamp(target, 0, _count - 1);
    if (target != _selectedIndex)
        emit selected(target);
}

// Runs when the press timer fires. The press stays active afterwards, so moving on can still turn
// it into a drag.
void ModeSelector::_recognisePress()
{
    if (!_pressed || _dragging)
        return;
    _tapDone = true;
    emit selected(indexAt(_pressPos.x()));
}

} // namespace mode_page
