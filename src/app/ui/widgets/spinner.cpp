#include "ui/widgets/spinner.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr int kFrameMs = 16;
constexpr int kDegreesPerFrame = 8;
constexpr int kArcSpanDegrees = 270;
constexpr double kStrokeFraction = 0.14; // of the diameter
constexpr int kQtAngleUnit = 16;        // QPainter angles are in 1/16 degree

bool gAnimationsEnabled = true;

} // namespace

Spinner::Spinner(int diameter, QWidget *parent) : QWidget(parent), _diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer.setInterval(kFrameMs);
    connect(&_timer, &QTimer::timeout, this, &Spinner::_advance);
}

void Spinner::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

bool Spinner::animationsEnabled() { return gAnimationsEnabled; }

void Spinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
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
    if (gAnimationsEnabled)
        _timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _timer.stop();
}

void Spinner::_advance()
{
    _angle = (_angle + kDegreesPerFrame) % 360;
    update();
}
