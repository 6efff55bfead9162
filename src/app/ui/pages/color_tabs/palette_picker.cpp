#include "ui/pages/color_tabs/palette_picker.h"

#include "ui/widgets/color_math.h"

#include "ui/widgets/color_sweep.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace color_tabs {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Ring mode's dark centre: black at 88 %.
constexpr QColor kRingCentreColor{0, 0, 0, 224};

// The halo: a soft shadow (blur 26, spread 6) at 18 % opacity around the rim.
constexpr double kHaloBlur = 26;
constexpr double kHaloSpread = 6;
constexpr double kHaloOpacity = 0.18;
constexpr int kHaloStops = 12;

// The marker: a white dot 24 across with a thin dark border and a small shadow.
constexpr double kMarkerDiameter = 24;
constexpr double kMarkerBorder = 1;
constexpr QColor kMarkerFill{255, 255, 255};
constexpr QColor kMarkerBorderColor{0, 0, 0, 90};
constexpr QColor kMarkerShadowColor{0, 0, 0, 60};
constexpr QPointF kMarkerShadowOffset{0, 1};
// Antialiased edges and the shadow may touch two pixels more.
constexpr int kRepaintSlack = 2;

} // namespace

QString colorPlateModeToString(ColorPlateMode mode)
{
    switch (mode) {
    case ColorPlateMode::Disk: return QStringLiteral("_ColorPlateMode.disk");
    case ColorPlateMode::Ring: return QStringLiteral("_ColorPlateMode.ring");
    }
    return QStringLiteral("_ColorPlateMode.disk");
}

namespace palette {

Pick pickAt(QPointF local, double radius, ColorPlateMode mode)
{
    const double dx = local.x() - radius;
    const double dy = local.y() - radius;
    Pick pick;
    pick.hue = color_math::wrapDegrees(std::atan2(dy, dx) * kDegreesPerRadian);
    pick.sat = mode == ColorPlateMode::Ring || radius <= 0
        ? 1.0
        : std::min(std::hypot(dx, dy), radius) / radius;
    return pick;
}

QRgb colorOf(Pick pick, double brightnessFactor)
{
    return color_math::fromHsv(pick.hue, pick.sat, std::clamp(brightnessFactor, 0.0, 1.0));
}

Pick pickForColor(QRgb color)
{
    const color_math::Hsv hsv = color_math::toHsv(color);
    return {hsv.hue, hsv.sat};
}

QPointF markerCenter(Pick pick, double radius, ColorPlateMode mode)
{
    const double distance = mode == ColorPlateMode::Ring ? kRingMarkerFraction * radius
                                                         : std::min(pick.sat, 1.0) * radius;
    const double angle = pick.hue / kDegreesPerRadian;
    return {radius + distance * std::cos(angle), radius + distance * std::sin(angle)};
}

QRgb haloColor(Pick pick, double brightnessFactor, ColorPlateMode mode)
{
    if (mode == ColorPlateMode::Ring)
        pick.sat = 1.0;
    return colorOf(pick, brightnessFactor);
}

} // namespace palette

RgbDiskPicker::RgbDiskPicker(QRgb color, double brightnessFactor, ColorPlateMode mode, double size,
                             QWidget *parent)
    : SquareControl(size, kMarkerMargin, parent),
      _color(color),
      _brightnessFactor(brightnessFactor),
      _mode(mode)
{
    const palette::Pick start = palette::pickForColor(color);
    _hue = start.hue;
    _sat = start.sat;
    setCursor(Qt::CrossCursor);
}

void RgbDiskPicker::setBrightnessFactor(double factor)
{
    if (factor == _brightnessFactor)
        return;
    _brightnessFactor = factor;
    update(_haloRegion());
}

void RgbDiskPicker::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    const QRect before = _markerRect();
    const palette::Pick pick = palette::pickForColor(color);
    _hue = pick.hue;
    _sat = pick.sat;
    update(_haloRegion().united(before).united(_markerRect()));
}

void RgbDiskPicker::setMode(ColorPlateMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    invalidateStaticLayer();
    update();
}

void RgbDiskPicker::pointerAt(QPointF local)
{
    _applyLocal(local);
}

void RgbDiskPicker::_applyLocal(QPointF local)
{
    const QRect before = _markerRect();
    const QRgb haloBefore = palette::haloColor(marker(), _brightnessFactor, _mode);
    const palette::Pick pick = palette::pickAt(local, diameter() / 2, _mode);
    _hue = pick.hue;
    _sat = pick.sat;

    QRegion dirty = QRegion(before).united(_markerRect());
    if (palette::haloColor(pick, _brightnessFactor, _mode) != haloBefore)
        dirty += _haloRegion();
    update(dirty);
    emit colorChanged(palette::colorOf(pick, _brightnessFactor));
}

QRect RgbDiskPicker::_markerRect() const
{
    const QPointF centre = toWidget(palette::markerCenter(marker(), diameter() / 2, _mode));
    const double half = kMarkerDiameter / 2;
    return QRectF(centre.x() - half, centre.y() - half, kMarkerDiameter, kMarkerDiameter)
        .toAlignedRect()
        .adjusted(-kRepaintSlack, -kRepaintSlack, kRepaintSlack, kRepaintSlack);
}

QRegion RgbDiskPicker::_haloRegion() const
{
    const QPointF centre = contentRect().center();
    const double half = diameter() / 2 / std::numbers::sqrt2 - kRepaintSlack;
    const QRect inner =
        QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half).toAlignedRect();
    return QRegion(rect()).subtracted(QRegion(inner));
}

void RgbDiskPicker::paintStaticLayer(QPainter &painter)
{
    const QPointF centre = contentRect().center();
    const double radius = diameter() / 2;

    // The scale runs clockwise from 3 o'clock.
    painter.setPen(Qt::NoPen);
    painter.setBrush(clockwiseSweep(centre, 0, palette::kScale));
    painter.drawEllipse(centre, radius, radius);

    if (_mode == ColorPlateMode::Disk) {
        QRadialGradient whiteness(centre, radius);
        whiteness.setColorAt(0, QColor::fromRgba(kWhite));
        whiteness.setColorAt(1, QColor::fromRgba(kWhite & RGB_MASK));
        painter.setBrush(whiteness);
        painter.drawEllipse(centre, radius, radius);
    } else {
        const double inner = palette::kRingInnerFraction * radius;
        painter.setBrush(kRingCentreColor);
        painter.drawEllipse(centre, inner, inner);
    }
}

QImage RgbDiskPicker::_buildHaloMask(qreal ratio) const
{
    QImage mask(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    if (margin() <= 0)
        return mask;

    const QPointF centre = contentRect().center();
    const double radius = diameter() / 2;
    const double outer = radius + margin();
    // A blurred edge falls off like a Gaussian around the spread rim; the margin is
    // narrower than the blur, so the tail is faded out to nothing at the widget's edge.
    const double sigma = kHaloBlur / 2;
    QColor white(Qt::white);
    QRadialGradient halo(centre, outer);
    for (int i = 0; i <= kHaloStops; ++i) {
        const double r = radius + margin() * double(i) / kHaloStops;
        const double falloff =
            0.5 * std::erfc((r - radius - kHaloSpread) / (sigma * std::numbers::sqrt2));
        const double fade = 1.0 - double(i) / kHaloStops;
        white.setAlphaF(float(kHaloOpacity * falloff * fade));
        halo.setColorAt(r / outer, white);
    }

    // Only the band outside the disk shows; the disk is opaque over the rest.
    QPainterPath band;
    band.addEllipse(centre, outer, outer);
    band.addEllipse(centre, radius - 1, radius - 1);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawPath(band);
    painter.end();
    return mask.convertToFormat(QImage::Format_Alpha8);
}

void RgbDiskPicker::_paintHalo(QPainter &painter)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (_haloMask.isNull() || _haloMask.devicePixelRatio() != ratio
        || _haloMask.deviceIndependentSize() != QSizeF(size())) {
        _haloMask = _buildHaloMask(ratio);
        _haloTinted = QImage();
    }
    const QRgb tint = palette::haloColor(marker(), _brightnessFactor, _mode);
    if (_haloTinted.isNull() || tint != _haloTint) {
        // One premultiplied pixel per mask level: re-tinting is a table look-up per pixel,
        // several times cheaper than a composited fill.
        std::array<QRgb, 256> levels;
        for (int alpha = 0; alpha < 256; ++alpha)
            levels[alpha] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha));
        if (_haloTinted.size() != _haloMask.size()) {
            _haloTinted = QImage(_haloMask.size(), QImage::Format_ARGB32_Premultiplied);
            _haloTinted.setDevicePixelRatio(ratio);
        }
        const int width = _haloMask.width();
        const int height = _haloMask.height();
        for (int y = 0; y < height; ++y) {
            const uchar *from = _haloMask.constScanLine(y);
            auto *to = reinterpret_cast<QRgb *>(_haloTinted.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = levels[from[x]];
        }
        _haloTint = tint;
    }
    painter.drawImage(QPointF(0, 0), _haloTinted);
}

void RgbDiskPicker::_paintMarker(QPainter &painter) const
{
    const QPointF centre = toWidget(palette::markerCenter(marker(), diameter() / 2, _mode));
    const double outer = kMarkerDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkerShadowColor);
    painter.drawEllipse(centre + kMarkerShadowOffset, outer, outer);

    const double dot = outer - kMarkerBorder / 2;
    painter.setPen(QPen(kMarkerBorderColor, kMarkerBorder));
    painter.setBrush(kMarkerFill);
    painter.drawEllipse(centre, dot, dot);
}

void RgbDiskPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    _paintHalo(painter);
    drawStaticLayer(painter);
    _paintMarker(painter);
}

} // namespace color_tabs

QPointF color_tabs::RgbDiskPicker::keyboardPoint() const
{
    return palette::markerCenter(marker(), diameter() / 2, _mode);
}
