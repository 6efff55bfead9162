/*
 * Maps between disk places and colours, and paints the disk with a crosshair on top. Both
 * directions of the mapping turn the hue by the same constant that is given to the painted scale,
 * so all three must change together. Each paint draws the static layer first, then the crosshair
 * at the marker's current place.
 */
#include "ui/widgets/rgb_disk_picker.h"

#include "model/color_math.h"
#include "ui/theme/theme.h"
#include "ui/widgets/hue_scale.h"

#include <QPainter>

namespace {

// The scale's red at 12 o'clock, a quarter turn before the marker's 0° at 3 o'clock.
constexpr double kRedDegrees = 90;

// The crosshair: a 2-pixel circle across the marker's diameter crossed by two 2 × 18 bars.
constexpr double kMarkerLine = 2;
constexpr double kMarkerBarLength = 18;
constexpr QRgb kMarkerColor = theme::kWhite;

} // namespace

namespace rgb_disk {

QRgb colorAt(hue_disk::Place place)
{
    const QRgb hue = hue_scale::colorForHue(place.hue + kRedDegrees);
    return color_math::lerpColor(theme::kWhite, hue, place.sat);
}

hue_disk::Place placeForColor(QRgb color)
{
    // Brightness is dropped: dark and bright red land on one place, so colorAt need not return the
    // original colour.
    const color_math::Hsv hsv = color_math::toHsv(color);
    return {color_math::wrapDegrees(hsv.hue - kRedDegrees), hsv.sat};
}

} // namespace rgb_disk

RgbDiskPicker::RgbDiskPicker(QRgb color, double size, QWidget *parent)
    : HueDiskPicker(rgb_disk::placeForColor(color), size, parent)
{
}

void RgbDiskPicker::paintStaticLayer(QPainter &painter)
{
    paintScale(painter, kRedDegrees);
    paintWhiteness(painter);
}

void RgbDiskPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawStaticLayer(painter);

    const QPointF centre = toWidget(markerCenter(marker()));
    const QColor markerColor = QColor::fromRgba(kMarkerColor);
    // The pen straddles its path, so half a line comes off the radius to keep the ring's outer
    // edge at kMarkerDiameter.
    const double ringRadius = (kMarkerDiameter - kMarkerLine) / 2;
    painter.setPen(QPen(markerColor, kMarkerLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ringRadius, ringRadius);

    // With the 2-pixel pen still set, the bars would grow to 4 × 20.
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerColor);
    const double halfBar = kMarkerBarLength / 2;
    const double halfLine = kMarkerLine / 2;
    painter.drawRect(QRectF(centre.x() - halfLine, centre.y() - halfBar, kMarkerLine, kMarkerBarLength));
    painter.drawRect(QRectF(centre.x() - halfBar, centre.y() - halfLine, kMarkerBarLength, kMarkerLine));
}
