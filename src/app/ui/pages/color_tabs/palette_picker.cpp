#include "ui/pages/color_tabs/palette_picker.h"

#include "model/color_math.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace color_tabs {

namespace {

// The scale's red at 3 o'clock, where the marker's angle starts.
constexpr double kRedDegrees = 0;

// Ring mode's dark centre: black at 88 %.
constexpr QColor kRingCentreColor{0, 0, 0, 224};

// The halo: a soft shadow (blur 26, spread 6) at 18 % opacity around the rim.
constexpr double kHaloBlur = 26;
constexpr double kHaloSpread = 6;
constexpr double kHaloOpacity = 0.18;
constexpr int kHaloStops = 12;
// A blurred edge falls off like a Gaussian around the spread rim: the share of the halo's
// opacity `beyond` pixels outside the disk's rim.
double haloFalloff(double beyond)
{
    const double sigma = kHaloBlur / 2;
    return 0.5 * std::erfc((beyond - kHaloSpread) / (sigma * std::numbers::sqrt2));
}

// The halo's strongest opacity, at the rim.
double haloPeak() { return kHaloOpacity * haloFalloff(0); }

// A new halo colour this close to the one shown (each component) is not repainted: scaled
// by the halo's opacity, no pixel moves by a whole level. A fade from a desk repaints the
// band every few levels instead of at every step.
int haloTintTolerance()
{
    static const int tolerance = int(std::ceil(1.0 / haloPeak())) - 1;
    return tolerance;
}

bool sameHaloTint(QRgb a, QRgb b)
{
    const int tolerance = haloTintTolerance();
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The marker: a white dot with a thin dark border and a small shadow.
constexpr double kMarkerBorder = 1;
constexpr QColor kMarkerFill{255, 255, 255};
constexpr QColor kMarkerBorderColor{0, 0, 0, 90};
constexpr QColor kMarkerShadowColor{0, 0, 0, 60};
constexpr QPointF kMarkerShadowOffset{0, 1};
// The marker around its centre, shadow included.
void paintMarkerShape(QPainter &painter)
{
    const double outer = HueDiskPicker::kMarkerDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkerShadowColor);
    painter.drawEllipse(kMarkerShadowOffset, outer, outer);

    const double dot = outer - kMarkerBorder / 2;
    painter.setPen(QPen(kMarkerBorderColor, kMarkerBorder));
    painter.setBrush(kMarkerFill);
    painter.drawEllipse(QPointF(0, 0), dot, dot);
}

QRectF markerExtent()
{
    const double reach = HueDiskPicker::kMarkerDiameter / 2 + 1;
    return QRectF(-reach, -reach, 2 * reach, 2 * reach + kMarkerShadowOffset.y());
}

// The halo's region reaches this far inside the disk's rim, in strips this high.
constexpr int kRepaintSlack = 2;
constexpr int kHaloStrip = 12;

} // namespace

namespace palette {

hue_disk::Place pickAt(QPointF local, double radius, ColorPlateMode mode)
{
    hue_disk::Place pick = hue_disk::placeAt(local, radius);
    if (mode == ColorPlateMode::Ring || radius <= 0)
        pick.sat = 1.0;
    return pick;
}

QRgb colorOf(hue_disk::Place pick, double brightnessFactor)
{
    return color_math::fromHsv(pick.hue, pick.sat, std::clamp(brightnessFactor, 0.0, 1.0));
}

hue_disk::Place pickForColor(QRgb color)
{
    const color_math::Hsv hsv = color_math::toHsv(color);
    return {hsv.hue, hsv.sat};
}

QPointF markerCenter(hue_disk::Place pick, double radius, ColorPlateMode mode)
{
    if (mode == ColorPlateMode::Ring)
        pick.sat = kRingMarkerFraction;
    return hue_disk::pointOf(pick, radius);
}

QRgb haloColor(hue_disk::Place pick, double brightnessFactor, ColorPlateMode mode)
{
    if (mode == ColorPlateMode::Ring)
        pick.sat = 1.0;
    return colorOf(pick, brightnessFactor);
}

} // namespace palette

PalettePicker::PalettePicker(QRgb color, double brightnessFactor, ColorPlateMode mode, double size,
                             QWidget *parent)
    : HueDiskPicker(palette::pickForColor(color), size, parent),
      _color(color),
      _brightnessFactor(brightnessFactor),
      _mode(mode),
      _shownHaloTint(palette::haloColor(marker(), brightnessFactor, mode)),
      _markerStamp(markerExtent(), paintMarkerShape)
{
}

void PalettePicker::setBrightnessFactor(double factor)
{
    if (factor == _brightnessFactor)
        return;
    _brightnessFactor = factor;
    _refreshHalo();
}

void PalettePicker::_refreshHalo()
{
    const QRgb tint = palette::haloColor(marker(), _brightnessFactor, _mode);
    if (sameHaloTint(tint, _shownHaloTint))
        return;
    _shownHaloTint = tint;
    update(_haloRegion());
}

void PalettePicker::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    placeMarker(palette::pickForColor(color));
}

void PalettePicker::setMode(ColorPlateMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    _shownHaloTint = palette::haloColor(marker(), _brightnessFactor, _mode);
    invalidateStaticLayer();
    update();
}

hue_disk::Place PalettePicker::placeAt(QPointF local) const
{
    return palette::pickAt(local, radius(), _mode);
}

QRgb PalettePicker::colorAt(hue_disk::Place place) const
{
    return palette::colorOf(place, _brightnessFactor);
}

QPointF PalettePicker::markerCenter(hue_disk::Place place) const
{
    return palette::markerCenter(place, radius(), _mode);
}

void PalettePicker::markerMoved(hue_disk::Place before)
{
    HueDiskPicker::markerMoved(before);
    // The halo shows the chosen colour.
    _refreshHalo();
}

QRegion PalettePicker::_haloRegion() const
{
    // It depends on the size alone, and a followed desk asks for it several times a second.
    if (_haloRegionSize != size()) {
        _haloRegionSize = size();
        _haloRegionCache = _buildHaloRegion();
    }
    return _haloRegionCache;
}

QRegion PalettePicker::_buildHaloRegion() const
{
    // Strips hugging the band between the disk and the halo's outer edge: a re-tint repaints,
    // and sends to the display, that band rather than the square around it. On each strip
    // the disk hides what lies within its narrowest width there.
    const QPointF centre = contentRect().center();
    const double outer = radius() + margin();
    const double hidden = radius() - kRepaintSlack;
    QRegion region;
    for (int top = 0; top < height(); top += kHaloStrip) {
        const int bottom = std::min(top + kHaloStrip, height());
        const double nearY = (top <= centre.y() && centre.y() <= bottom)
                                 ? 0.0
                                 : std::min(std::abs(top - centre.y()), std::abs(bottom - centre.y()));
        const double farY = std::max(std::abs(top - centre.y()), std::abs(bottom - centre.y()));
        if (nearY >= outer)
            continue;
        const double reach = std::sqrt(outer * outer - nearY * nearY);
        const int left = int(std::floor(centre.x() - reach)) - 1;
        const int right = int(std::ceil(centre.x() + reach)) + 1;
        if (farY >= hidden) {
            region += QRect(left, top, right - left, bottom - top);
            continue;
        }
        const double covered = std::sqrt(hidden * hidden - farY * farY);
        const int holeLeft = int(std::ceil(centre.x() - covered));
        const int holeRight = int(std::floor(centre.x() + covered));
        region += QRect(left, top, holeLeft - left, bottom - top);
        region += QRect(holeRight, top, right - holeRight, bottom - top);
    }
    return region & rect();
}

void PalettePicker::paintStaticLayer(QPainter &painter)
{
    paintScale(painter, kRedDegrees);
    if (_mode == ColorPlateMode::Disk) {
        paintWhiteness(painter);
    } else {
        const QPointF centre = contentRect().center();
        const double inner = palette::kRingInnerFraction * radius();
        painter.setBrush(kRingCentreColor);
        painter.drawEllipse(centre, inner, inner);
    }
}

QImage PalettePicker::_buildHaloMask(qreal ratio) const
{
    QImage mask(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    if (margin() <= 0)
        return mask;

    const QPointF centre = contentRect().center();
    const double rim = radius();
    const double outer = rim + margin();
    // The margin is narrower than the blur, so the tail is faded out to nothing at the
    // widget's edge.
    QColor white(Qt::white);
    QRadialGradient halo(centre, outer);
    for (int i = 0; i <= kHaloStops; ++i) {
        const double r = rim + margin() * double(i) / kHaloStops;
        const double falloff = haloFalloff(r - rim);
        const double fade = 1.0 - double(i) / kHaloStops;
        white.setAlphaF(float(kHaloOpacity * falloff * fade));
        halo.setColorAt(r / outer, white);
    }

    // Only the band outside the disk shows; the disk is opaque over the rest.
    QPainterPath band;
    band.addEllipse(centre, outer, outer);
    band.addEllipse(centre, rim - 1, rim - 1);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawPath(band);
    painter.end();
    return mask.convertToFormat(QImage::Format_Alpha8);
}

void PalettePicker::_paintHalo(QPainter &painter, const QRect &part)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (_haloMask.isNull() || _haloMask.devicePixelRatio() != ratio
        || _haloMask.deviceIndependentSize() != QSizeF(size())) {
        _haloMask = _buildHaloMask(ratio);
        _haloTinted = QImage();
    }
    // The tint last asked for, so that a paint for the marker alone draws the halo as shown.
    const QRgb tint = _shownHaloTint;
    if (_haloTinted.isNull() || tint != _haloTint) {
        // One premultiplied pixel per mask level: re-tinting is a table look-up per pixel,
        // several times cheaper than a composited fill.
        std::array<QRgb, 256> levels;
        for (int alpha = 0; alpha < 256; ++alpha)
            levels[alpha] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha));
        // Outside the band the mask is empty and stays transparent whatever the tint: a new
        // tint is written into the band's strips only.
        QList<QRect> parts;
        if (_haloTinted.size() != _haloMask.size()) {
            _haloTinted = QImage(_haloMask.size(), QImage::Format_ARGB32_Premultiplied);
            _haloTinted.setDevicePixelRatio(ratio);
            parts << _haloMask.rect();
        } else {
            for (const QRect &strip : _haloRegion())
                parts << (QRectF(QPointF(strip.topLeft()) * ratio, QSizeF(strip.size()) * ratio).toAlignedRect()
                          & _haloMask.rect());
        }
        for (const QRect &part : parts)
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const uchar *from = _haloMask.constScanLine(y);
                auto *to = reinterpret_cast<QRgb *>(_haloTinted.scanLine(y));
                for (int x = part.left(); x <= part.right(); ++x)
                    to[x] = levels[from[x]];
            }
        _haloTint = tint;
    }
    const QRectF source(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio);
    painter.drawImage(QRectF(part), _haloTinted, source);
}

void PalettePicker::_paintMarker(QPainter &painter)
{
    _markerStamp.draw(painter, toWidget(markerCenter(marker())));
}

void PalettePicker::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rectangle by rectangle, each a copy of that rectangle of the halo and of the disk: a
    // re-tint paints several dozen strips. The marker only where it is, under the
    // rectangle's clip, which then goes again for the next rectangle's copies.
    const QRect markerArea = markerRect(marker()).adjusted(-1, -1, 1, 1);
    for (const QRect &part : event->region()) {
        _paintHalo(painter, part);
        drawStaticLayer(painter, part);
        if (part.intersects(markerArea)) {
            painter.setClipRect(part);
            _paintMarker(painter);
            painter.setClipping(false);
        }
    }
}

} // namespace color_tabs
