#pragma once

#include "ui/widgets/hue_disk_picker.h"
#include "ui/widgets/shape_stamp.h"

#include <QImage>
#include <QRegion>
#include <QRgb>

namespace color_tabs {

// The palette picker's shapes.
enum class ColorPlateMode { Disk, Ring };

// The palette picker's colour mapping: the marker's angle from 3 o'clock is the HSV hue,
// its distance the saturation (always 1 on the ring), and the page's brightness the value.
namespace palette {

// Ring mode: a dark disc up to 0.72 R leaves a band of hues; the marker sits mid-band.
inline constexpr double kRingInnerFraction = 0.72;
inline constexpr double kRingMarkerFraction = 0.86;

// What a pointer at `local` picks: distance / R (held at 1) as saturation in disk mode,
// saturation 1 in ring mode.
hue_disk::Place pickAt(QPointF local, double radius, ColorPlateMode mode);
// The opaque colour of `pick` at HSV value `brightnessFactor` (held to 0..1).
QRgb colorOf(hue_disk::Place pick, double brightnessFactor);
// The pick that shows `color`: its HSV hue and saturation (greys at hue 0, saturation 0).
hue_disk::Place pickForColor(QRgb color);
// Where the marker of `pick` is centred; in ring mode always mid-band.
QPointF markerCenter(hue_disk::Place pick, double radius, ColorPlateMode mode);
// The halo's colour, before its opacity: the chosen colour at the current brightness.
QRgb haloColor(hue_disk::Place pick, double brightnessFactor, ColorPlateMode mode);

} // namespace palette

// The Color page's own palette picker: a disk or a ring of hues, red at 3 o'clock, whose
// reports carry the page's brightness, with a halo in the chosen colour around it and a
// white dot for a marker. It follows the colour the page gives it.
class PalettePicker : public HueDiskPicker {
    Q_OBJECT

public:
    static constexpr double kDefaultSize = 320;

    explicit PalettePicker(QRgb color = 0xFFFFFFFF, double brightnessFactor = 1.0,
                           ColorPlateMode mode = ColorPlateMode::Disk, double size = kDefaultSize,
                           QWidget *parent = nullptr);

    // Set by the page at every redraw; all silent.
    void setBrightnessFactor(double factor);
    // Moves the marker to `color` only when it differs from the previous colour given.
    void setColor(QRgb color);
    void setMode(ColorPlateMode mode);

    double brightnessFactor() const { return _brightnessFactor; }
    QRgb color() const { return _color; }
    ColorPlateMode mode() const { return _mode; }

protected:
    hue_disk::Place placeAt(QPointF local) const override;
    QRgb colorAt(hue_disk::Place place) const override;
    QPointF markerCenter(hue_disk::Place place) const override;
    void markerMoved(hue_disk::Place before) override;
    void paintStaticLayer(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints the halo when its colour moved visibly from the one shown.
    void _refreshHalo();
    // The halo within `part`.
    void _paintHalo(QPainter &painter, const QRect &part);
    QImage _buildHaloMask(qreal ratio) const;
    void _paintMarker(QPainter &painter);
    // Everything the halo may cover: a band of strips around the disk.
    QRegion _haloRegion() const;
    QRegion _buildHaloRegion() const;

    QRgb _color;
    double _brightnessFactor;
    ColorPlateMode _mode;
    // The halo colour on screen (what the next paint of the halo uses).
    QRgb _shownHaloTint;

    // The halo's opacity (Alpha8), and the halo in the last halo colour: a drag re-tints
    // it instead of filling a gradient again.
    QImage _haloMask;
    QImage _haloTinted;
    QRgb _haloTint = 0;
    // The marker, drawn once.
    ShapeStamp _markerStamp;
    // The halo's region for the size it was worked out for.
    mutable QSize _haloRegionSize;
    mutable QRegion _haloRegionCache;
};

} // namespace color_tabs
