#include "ui/widgets/spinner.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

namespace {

// 30 frames a second is smooth enough for a small turning arc and costs half of 60.
constexpr int kFrameMs = 33;
constexpr int kDegreesPerFrame = 16; // one turn in about 0.75 s

constexpr int kArcSpanDegrees = 270;
constexpr double kStrokeFraction = 0.14; // of the diameter
constexpr int kQtAngleUnit = 16;        // QPainter angles are in 1/16 degree

bool gAnimationsEnabled = true;

} // namespace

Spinner::Spinner(int diameter, QWidget *parent) : QWidget(parent), _diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    _timer.setInterval(kFrameMs);
    connect(&_timer, &QTimer::timeout, this, &Spinner::_advance);
}

void Spinner::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

void Spinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

QPixmap Spinner::_renderGround(qreal ratio) const
{
    QPixmap ground(size() * ratio);
    ground.setDevicePixelRatio(ratio);
    ground.fill(Qt::transparent);
    QList<QWidget *> ancestors;
    for (QWidget *w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        ancestors.prepend(w);
    // Outermost first; each paints only itself (and its background), clipped to our square.
    for (QWidget *ancestor : std::as_const(ancestors)) {
        const QPoint origin = mapTo(ancestor, QPoint(0, 0));
        ancestor->render(&ground, QPoint(), QRegion(QRect(origin, size())), QWidget::DrawWindowBackground);
    }
    return ground;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (_ground.isNull() || _ground.devicePixelRatio() != ratio)
        _ground = _renderGround(ratio);
    painter.drawPixmap(0, 0, _ground);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = _diameter * kStrokeFraction;
    QPen pen(_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF arcRect = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.drawArc(arcRect, -_angle * kQtAngleUnit, kArcSpanDegrees * kQtAngleUnit);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _ground = QPixmap(); // the ground may have changed while hidden
    if (gAnimationsEnabled)
        _timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _timer.stop();
}

void Spinner::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    _ground = QPixmap();
}

void Spinner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _ground = QPixmap();
}

void Spinner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _ground = QPixmap();
}

void Spinner::_advance()
{
    _angle = (_angle + kDegreesPerFrame) % 360;
    // Painted now, in the timer's own pass of the event loop, rather than posted as a
    // request that costs the loop a second pass per frame.
    repaint();
}
