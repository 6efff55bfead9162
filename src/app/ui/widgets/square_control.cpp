/*
 * Keeps a square centred in the widget and turns mouse and keyboard input into points within it. A
 * mouse gesture runs as pointerDown, calls to pointerAt, then pointerUp, and a key press sends the
 * same sequence in one go, so subclasses handle both alike. _pointerHeld marks an open mouse
 * gesture and keeps the signals paired. The static layer is painted into a pixmap that is
 * discarded on resize.
 */
#include "ui/widgets/square_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

SquareControl::SquareControl(double side, int margin, QWidget *parent)
    : QWidget(parent), _side(side), _margin(margin)
{
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Virtual calls in a constructor resolve to this class, so a subclass's own size hints do not
    // count here.
    setMinimumSize(minimumSizeHint());
    setMaximumSize(sizeHint());
    resize(sizeHint());
}

QSize SquareControl::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(_side)) + 2 * _margin;
    return {edge, edge};
}

QSize SquareControl::minimumSizeHint() const
{
    // A control whose full side is below kMinimumSide takes that side as its minimum, so the
    // minimum never exceeds the maximum and the clamp in heightForWidth stays valid.
    const int edge = static_cast<int>(std::ceil(std::min(_side, kMinimumSide))) + 2 * _margin;
    return {edge, edge};
}

int SquareControl::heightForWidth(int width) const
{
    return std::clamp(width, minimumSizeHint().height(), sizeHint().height());
}

double SquareControl::side() const
{
    const double room = std::min(width(), height()) - 2.0 * _margin;
    // The lower bound gives 0, not a negative side, when the widget is smaller than its margins.
    return std::clamp(room, 0.0, _side);
}

QRectF SquareControl::contentRect() const
{
    const QPointF centre = QRectF(rect()).center();
    const double edge = side();
    return {centre.x() - edge / 2, centre.y() - edge / 2, edge, edge};
}

void SquareControl::drawStaticLayer(QPainter &painter, const QRect &part)
{
    // The target's ratio, so a grab or print at another ratio stays crisp too.
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (_staticLayer.isNull() || _staticLayer.devicePixelRatio() != ratio
        || _staticLayer.deviceIndependentSize() != QSizeF(size())) {
        _staticLayer = QPixmap(size() * ratio);
        _staticLayer.setDevicePixelRatio(ratio);
        _staticLayer.fill(Qt::transparent);
        QPainter layer(&_staticLayer);
        layer.setRenderHint(QPainter::Antialiasing);
        paintStaticLayer(layer);
    }
    // The source rectangle is in the pixmap's own pixels: at ratio 2, a part at (10, 10) sized 20
    // × 20 reads from (20, 20) sized 40 × 40.
    painter.drawPixmap(QRectF(part), _staticLayer, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
}

void SquareControl::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    _pointerHeld = true;
    emit pointerDown();
    // Relative to the content square, so a press in the margin or a drag outside gives coordinates
    // below 0 or above side().
    pointerAt(event->position() - contentRect().topLeft());
}

void SquareControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (_pointerHeld && (event->buttons() & Qt::LeftButton))
        pointerAt(event->position() - contentRect().topLeft());
}

void SquareControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        _release();
}

void SquareControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: keyStep(-1, 0, false); break;
    case Qt::Key_Right: keyStep(1, 0, false); break;
    case Qt::Key_Up: keyStep(0, -1, false); break;
    case Qt::Key_Down: keyStep(0, 1, false); break;
    case Qt::Key_PageUp: keyStep(0, -1, true); break;
    case Qt::Key_PageDown: keyStep(0, 1, true); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void SquareControl::keyStep(int dx, int dy, bool large)
{
    if (_pointerHeld)
        return;  // the pointer leads while it is down
    const double edge = side();
    // For a side of 240 a small step is 3.75 and a large one 24.
    const double step = large ? edge / 10 : edge / 64;
    const QPointF from = keyboardPoint();
    const QPointF to(std::clamp(from.x() + dx * step, 0.0, edge), std::clamp(from.y() + dy * step, 0.0, edge));
    emit pointerDown();
    pointerAt(to);
    emit pointerUp();
}

void SquareControl::hideEvent(QHideEvent *event)
{
    // A control hidden in mid-drag may get no release event, so the gesture is ended here.
    _release();
    QWidget::hideEvent(event);
}

void SquareControl::resizeEvent(QResizeEvent *event)
{
    invalidateStaticLayer();
    QWidget::resizeEvent(event);
}

void SquareControl::_release()
{
    if (!_pointerHeld)
        return;
    // Cleared before the signal, so a slot that hides the control does not cause a second
    // pointerUp.
    _pointerHeld = false;
    emit pointerUp();
}
