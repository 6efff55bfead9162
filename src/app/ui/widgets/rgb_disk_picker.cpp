#include "ui/widgets/rgb_disk_picker.h"

#include "ui/widgets/color_math.h"

#include "ui/widgets/color_sweep.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The crosshair: a 2-pixel circle 24 across crossed by two 2 × 18 bars.
constexpr double kMarkerDiameter = 24;
constexpr double kMarkerLine = 2;
constexpr double kMarkerBarLength = 18;
constexpr QRgb kMarkerColor = kWhite;
// Antialiased edges may touch one pixel more.
constexpr double kRepaintSlack = 1;

} // namespace

QString colorPlateModeToString(ColorPlateMode mode)
{
    switch (mode) {
    case ColorPlateMode::Disk: return QStringLiteral("ColorPlateMode.disk");
    }
    return QStringLiteral("ColorPlateMode.disk");
}

namespace rgb_disk {

DiskPoint pointAt(QPointF local, double radius)
{
    const double dx = local.x() - radius;
    const double dy = local.y() - radius;
    DiskPoint point;
    point.sat = radius > 0 ? std::min(std::hypot(dx, dy), radius) / radius : 0.0;
    point.hue = color_math::wrapDegrees(std::atan2(dy, dx) * kDegreesPerRadian);
    return point;
}

QPointF markerCenter(DiskPoint point, double radius)
{
    const double angle = point.hue / kDegreesPerRadian;
    const double distance = std::min(point.sat, 1.0) * radius;
    return {radius + distance * std::cos(angle), radius + distance * std::sin(angle)};
}

QRgb colorAt(DiskPoint point)
{
    // The painted scale starts at 12 o'clock, a quarter turn after the marker's 0°.
    const QRgb hue = _colorForHue(color_math::wrapDegrees(point.hue + 90.0));
    return color_math::lerpColor(kWhite, hue, point.sat);
}

DiskPoint pointForColor(QRgb color)
{
    const color_math::Hsv hsv = color_math::toHsv(color);
    return {color_math::wrapDegrees(hsv.hue - 90.0), hsv.sat};
}

QRgb _colorForHue(double angle)
{
    constexpr double kStep = 360.0 / (kScale.size() - 1);
    const double wrapped = color_math::wrapDegrees(angle);
    const int index = std::clamp(static_cast<int>(wrapped / kStep), 0, int(kScale.size()) - 2);
    return color_math::lerpColor(kScale[index], kScale[index + 1], (wrapped - kStep * index) / kStep);
}

} // namespace rgb_disk

RgbDiskPicker::RgbDiskPicker(QRgb color, double size, ColorPlateMode mode, QWidget *parent)
    : SquareControl(size, kMarkerMargin, parent), _mode(mode)
{
    const rgb_disk::DiskPoint start = rgb_disk::pointForColor(color);
    _hue = start.hue;
    _sat = start.sat;
    setCursor(Qt::CrossCursor);
}

void RgbDiskPicker::pointerAt(QPointF local)
{
    _applyLocal(local);
}

void RgbDiskPicker::_applyLocal(QPointF local)
{
    const QRectF before = _markerRect();
    const rgb_disk::DiskPoint point = rgb_disk::pointAt(local, diameter() / 2);
    _hue = point.hue;
    _sat = point.sat;
    // Only the marker moves; the disk comes from the cached layer.
    update(before.united(_markerRect()).toAlignedRect());
    emit colorChanged(rgb_disk::colorAt(point));
}

QRectF RgbDiskPicker::_markerRect() const
{
    const QPointF centre = toWidget(rgb_disk::markerCenter(marker(), diameter() / 2));
    const double half = kMarkerDiameter / 2 + kRepaintSlack;
    return {centre.x() - half, centre.y() - half, 2 * half, 2 * half};
}

void RgbDiskPicker::paintStaticLayer(QPainter &painter)
{
    const QRectF disk = contentRect();
    const QPointF centre = disk.center();
    const double radius = diameter() / 2;

    // The scale runs clockwise from 12 o'clock.
    painter.setPen(Qt::NoPen);
    painter.setBrush(clockwiseSweep(centre, 90, rgb_disk::kScale));
    painter.drawEllipse(centre, radius, radius);

    QRadialGradient whiteness(centre, radius);
    whiteness.setColorAt(0, QColor::fromRgba(kWhite));
    whiteness.setColorAt(1, QColor::fromRgba(kWhite & RGB_MASK));
    painter.setBrush(whiteness);
    painter.drawEllipse(centre, radius, radius);
}

void RgbDiskPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawStaticLayer(painter);

    const QPointF centre = toWidget(rgb_disk::markerCenter(marker(), diameter() / 2));
    const QColor markerColor = QColor::fromRgba(kMarkerColor);
    const double ringRadius = (kMarkerDiameter - kMarkerLine) / 2;
    painter.setPen(QPen(markerColor, kMarkerLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ringRadius, ringRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(markerColor);
    const double halfBar = kMarkerBarLength / 2;
    const double halfLine = kMarkerLine / 2;
    painter.drawRect(QRectF(centre.x() - halfLine, centre.y() - halfBar, kMarkerLine, kMarkerBarLength));
    painter.drawRect(QRectF(centre.x() - halfBar, centre.y() - halfLine, kMarkerBarLength, kMarkerLine));
}

QPointF RgbDiskPicker::keyboardPoint() const { return rgb_disk::markerCenter(marker(), diameter() / 2); }
