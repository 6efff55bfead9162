/*
 * Turns pointer positions and key steps into a dial value and paints it as an arc and a pointer
 * around a centre disc. Pointer input is divided by the widget's scale, converted by
 * valueFromPoint, shown through _showValue and then emitted; key steps join at _showValue.
 * Painting runs in nominal units after _toNominal, while partial repaints go through _toWidget to
 * find the widget pixels to refresh. The ring and the shadow depend on neither value nor centre
 * colour, so they sit in the static layer.
 */
#include "ui/pages/color_tabs/dial.h"

#include "ui/pages/color_tabs/dial_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace color_tabs {

namespace {

constexpr QColor kRingColor{255, 255, 255, 64}; // white at 25 %

// The centre disc's soft drop shadow.
constexpr QPointF kShadowOffset{0, 4};
constexpr double kShadowBlur = 12;
constexpr QColor kShadowColor{0, 0, 0, 90};

constexpr double kCenterDiscRadius = kCenterDiscDiameter / 2;
// Angles in QPainterPath run counter-clockwise from 3 o'clock; 12 o'clock is 90.
constexpr double kTwelveOClockDegrees = 90;

QRectF ringRect()
{
    return {kDialCenter.x() - kRingRadius, kDialCenter.y() - kRingRadius, 2 * kRingRadius,
            2 * kRingRadius};
}

} // namespace

Dial::Dial(double value, QRgb centerColor, QWidget *parent)
    : SquareControl(kDialSize, 0, parent), _value(value), _centerColor(centerColor)
{
}

void Dial::setCenterColor(QRgb color)
{
    if (color == _centerColor)
        return;
    _centerColor = color;
    const double r = kCenterDiscRadius + 1;
    // The extra unit of radius and the extra pixel on each side take in the disc's antialiased
    // edge, which would otherwise keep a rim of the old colour.
    update(_toWidget(QRectF(kDialCenter.x() - r, kDialCenter.y() - r, 2 * r, 2 * r)).adjusted(-1, -1, 1, 1));
}

void Dial::_showValue(double value)
{
    if (value == _value)
        return;
    _value = value;
    // Arc and pointer live outside the centre disc: the square inscribed in the disc
    // never changes with the value.
    const double half = kCenterDiscRadius / std::sqrt(2.0) - 2;
    // With a disc radius of 96, half is about 65.9 units. toAlignedRect rounds outward, so the
    // one-pixel inset keeps the excluded square from growing past the disc.
    const QRect inner = _toWidget(QRectF(kDialCenter.x() - half, kDialCenter.y() - half, 2 * half, 2 * half))
                            .adjusted(1, 1, -1, -1);
    update(QRegion(rect()).subtracted(QRegion(inner)));
}

void Dial::pointerAt(QPointF local)
{
    // The geometry is in nominal units; a squeezed dial scales it down.
    _updateFromLocal(local / scale());
}

QRect Dial::_toWidget(const QRectF &nominal) const
{
    const double s = scale();
    const QPointF origin = contentRect().topLeft();
    return QRectF(origin + nominal.topLeft() * s, nominal.size() * s).toAlignedRect();
}

void Dial::_toNominal(QPainter &painter) const
{
    // Both calls add to the painter's current transform, so this may run only once per painter.
    // Translating first keeps the origin, already in widget pixels, from being scaled.
    painter.translate(contentRect().topLeft());
    painter.scale(scale(), scale());
}

void Dial::keyStep(int dx, int dy, bool large)
{
    // A key step sends its own pointerDown and pointerUp; during a drag that pair would report a
    // release while the pointer is still down.
    if (isPointerHeld())
        return;
    // The pointer's scale ends just short of 100 (a full turn is 0 again); keys stop at 99.
    constexpr double kKeyMax = 99;
    // Rounding comes before the step: one step up from 42.6 gives 44, and a large step from 95
    // stops at 99.
    const double value = std::clamp(std::round(_value) + (dx - dy) * (large ? 10 : 1), 0.0, kKeyMax);
    emit pointerDown();
    _showValue(value);
    emit valueChanged(value);
    emit pointerUp();
}

void Dial::_updateFromLocal(QPointF local)
{
    const double value = valueFromPoint(local);
    // The value is stored before the signal, so a slot reading value() gets the new one. The
    // signal goes out even when the value is unchanged.
    _showValue(value);
    emit valueChanged(value);
}

void Dial::paintStaticLayer(QPainter &painter)
{
    _toNominal(painter);
    painter.setPen(QPen(kRingColor, kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kDialCenter, kRingRadius, kRingRadius);

    const QPointF shadowCentre = kDialCenter + kShadowOffset;
    const double outer = kCenterDiscRadius + kShadowBlur;
    QRadialGradient shadow(shadowCentre, outer);
    QColor clear = kShadowColor;
    clear.setAlpha(0);
    QColor half = kShadowColor;
    half.setAlpha(kShadowColor.alpha() / 2);
    shadow.setColorAt(0, kShadowColor);
    // With radius 96 and blur 12, full strength holds to 84 of 108 units, halves at the disc's
    // edge and reaches zero at 108.
    shadow.setColorAt((kCenterDiscRadius - kShadowBlur) / outer, kShadowColor);
    shadow.setColorAt(kCenterDiscRadius / outer, half);
    shadow.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, outer, outer);
}

void Dial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawStaticLayer(painter);
    _toNominal(painter);

    const QColor scale = QColor::fromRgba(scaleColor(_value));
    const double span = arcSpanDegrees(_value);
    if (span > 0) {
        QPainterPath arc;
        arc.arcMoveTo(ringRect(), kTwelveOClockDegrees);
        // The negative span turns clockwise: value 25 gives -90 degrees and ends at 3 o'clock.
        arc.arcTo(ringRect(), kTwelveOClockDegrees, -span);
        painter.setPen(QPen(scale, kRingWidth, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arc);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(_centerColor));
    painter.drawEllipse(kDialCenter, kCenterDiscRadius, kCenterDiscRadius);

    painter.setBrush(scale);
    painter.drawPolygon(pointerTriangle(_value));
}

} // namespace color_tabs
