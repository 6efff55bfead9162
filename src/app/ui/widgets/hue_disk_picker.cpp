/*
 * Maps between points on a disk and hue with saturation, and handles the marker and the painted
 * layers of a picker built on that mapping. Pointer input becomes a place, moves the marker and is
 * then reported as a colour. placeMarker alone moves the marker silently, so code can position it
 * without a colorChanged signal.
 */
#include "ui/widgets/hue_disk_picker.h"

#include "model/color_math.h"
#include "ui/theme/theme.h"
#include "ui/widgets/hue_scale.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Antialiased edges and a marker's shadow may touch two pixels more.
constexpr int kRepaintSlack = 2;
} // namespace

namespace hue_disk {

// The angle is the hue and the distance from the centre is the saturation. Since y grows
// downwards, hue runs clockwise: with radius 100, (200, 100) is hue 0 and (100, 200) is hue 90,
// both at saturation 1. Points outside the disk clamp to the rim, and a zero radius gives
// saturation 0 instead of a division by zero.
Place placeAt(QPointF local, double radius)
{
    const double dx = local.x() - radius;
    const double dy = local.y() - radius;
    Place place;
    place.sat = radius > 0 ? std::min(std::hypot(dx, dy), radius) / radius : 0.0;
    place.hue = color_math::wrapDegrees(std::atan2(dy, dx) * kDegreesPerRadian);
    return place;
}

// The inverse of placeAt: hue 90 at saturation 0.5 with radius 100 gives (100, 150). At saturation
// 0 each hue lands on the centre, so the hue cannot be recovered from the point.
QPointF pointOf(Place place, double radius)
{
    const double angle = place.hue / kDegreesPerRadian;
    const double distance = std::min(place.sat, 1.0) * radius;
    return {radius + distance * std::cos(angle), radius + distance * std::sin(angle)};
}

} // namespace hue_disk

HueDiskPicker::HueDiskPicker(hue_disk::Place start, double size, QWidget *parent)
    : SquareControl(size, kMarkerMargin, parent), _place(start)
{
    setCursor(Qt::CrossCursor);
}

void HueDiskPicker::pointerAt(QPointF local)
{
    _applyLocal(local);
}

void HueDiskPicker::_applyLocal(QPointF local)
{
    const hue_disk::Place place = placeAt(local);
    // The marker moves first, so slots of colorChanged already find it at the new place.
    placeMarker(place);
    emit colorChanged(colorAt(place));
}

void HueDiskPicker::placeMarker(hue_disk::Place place)
{
    // The old place is kept because its area must be repainted too, or the old marker would stay
    // on screen.
    const hue_disk::Place before = _place;
    _place = place;
    markerMoved(before);
}

void HueDiskPicker::markerMoved(hue_disk::Place before)
{
    // Only the marker moves; the disk comes from the cached layer.
    update(QRegion(markerRect(before)).united(markerRect(_place)));
}

QRect HueDiskPicker::markerRect(hue_disk::Place place) const
{
    const QPointF centre = toWidget(markerCenter(place));
    const double half = kMarkerDiameter / 2;
    // toAlignedRect rounds outwards, so a marker at a fractional position is fully covered.
    return QRectF(centre.x() - half, centre.y() - half, kMarkerDiameter, kMarkerDiameter)
        .toAlignedRect()
        .adjusted(-kRepaintSlack, -kRepaintSlack, kRepaintSlack, kRepaintSlack);
}

void HueDiskPicker::paintScale(QPainter &painter, double redDegrees) const
{
    const QPointF centre = contentRect().center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(hue_scale::sweep(centre, redDegrees));
    painter.drawEllipse(centre, radius(), radius());
}

// Meant to lie over the hue sweep: opaque white at the centre thins out towards the rim, where the
// pure hue shows.
void HueDiskPicker::paintWhiteness(QPainter &painter) const
{
    const QPointF centre = contentRect().center();
    QRadialGradient whiteness(centre, radius());
    whiteness.setColorAt(0, QColor::fromRgba(theme::kWhite));
    // Masking clears only the alpha, turning 0xFFFFFFFF into 0x00FFFFFF, so the gradient changes
    // in opacity and stays white.
    whiteness.setColorAt(1, QColor::fromRgba(theme::kWhite & RGB_MASK));
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteness);
    painter.drawEllipse(centre, radius(), radius());
}
