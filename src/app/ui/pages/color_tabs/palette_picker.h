#pragma once

#include "ui/widgets/square_control.h"

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <array>

// The Color page's own palette picker (the shared dialogs use ::RgbDiskPicker): a disk or
// a ring of hues whose pointer angle is taken as HSV hue and whose reports carry the
// page's brightness. It follows the colour the page gives it.
namespace color_tabs {

enum class ColorPlateMode { Disk, Ring };

// The printable form, "_ColorPlateMode.disk" or "_ColorPlateMode.ring".
QString colorPlateModeToString(ColorPlateMode mode);

// Mapping between disk positions, marker and colours, shared by painting and pointer
// handling. Positions are in disk coordinates: origin at the top left of the diameter square.
namespace palette {

// The painted scale, spread evenly clockwise from 3 o'clock: the HSV hues 60° apart, so
// that the sweep between them is the HSV hue itself and the colour under the pointer (at
// full brightness) is the colour reported for it.
inline constexpr std::array<QRgb, 7> kScale{0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                            0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
// Ring mode: a dark disc up to 0.72 R leaves a band of hues; the marker sits mid-band.
inline constexpr double kRingInnerFraction = 0.72;
inline constexpr double kRingMarkerFraction = 0.86;

// HSV hue in degrees [0, 360), which is also the marker's angle clockwise from 3 o'clock,
// and HSV saturation 0..1.
struct Pick {
    double hue = 0;
    double sat = 0;
};

// What a pointer at `local` picks: distance / R (clamped to 1) as saturation in disk
// mode, saturation 1 in ring mode.
Pick pickAt(QPointF local, double radius, ColorPlateMode mode);
// The opaque colour of `pick` at HSV value `brightnessFactor` (clamped to 0..1).
QRgb colorOf(Pick pick, double brightnessFactor);
// The pick that shows `color`: its HSV hue and saturation (greys at hue 0, saturation 0).
Pick pickForColor(QRgb color);
// Where the marker of `pick` is centred; in ring mode always mid-band.
QPointF markerCenter(Pick pick, double radius, ColorPlateMode mode);
// The halo's colour, before its opacity: the chosen colour at the current brightness.
QRgb haloColor(Pick pick, double brightnessFactor, ColorPlateMode mode);

} // namespace palette

class RgbDiskPicker : public SquareControl {
    Q_OBJECT

public:
    static constexpr double kDefaultSize = 320;
    // Room around the disk so that a marker on the rim is whole; the halo fades out in it.
    static constexpr int kMarkerMargin = 12;

    explicit RgbDiskPicker(QRgb color = 0xFFFFFFFF, double brightnessFactor = 1.0,
                           ColorPlateMode mode = ColorPlateMode::Disk,
                           double size = kDefaultSize, QWidget *parent = nullptr);

    // Set by the page at every redraw; all silent.
    void setBrightnessFactor(double factor);
    // Moves the marker to `color` only when it differs from the previous colour given.
    void setColor(QRgb color);
    void setMode(ColorPlateMode mode);

    double diameter() const { return side(); }
    double brightnessFactor() const { return _brightnessFactor; }
    QRgb color() const { return _color; }
    ColorPlateMode mode() const { return _mode; }
    palette::Pick marker() const { return {_hue, _sat}; }

signals:
    // Every press and drag movement, with the opaque colour at the current brightness.
    void colorChanged(QRgb color);

protected:
    void pointerAt(QPointF local) override;
    QPointF keyboardPoint() const override;
    void paintStaticLayer(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _applyLocal(QPointF local);
    void _paintHalo(QPainter &painter);
    QImage _buildHaloMask(qreal ratio) const;
    void _paintMarker(QPainter &painter) const;
    QRect _markerRect() const;
    // Everything the halo may cover: the widget but the square inside the disk.
    QRegion _haloRegion() const;

    QRgb _color;
    double _brightnessFactor;
    ColorPlateMode _mode;
    double _hue = 0;
    double _sat = 0;

    // The halo's opacity (Alpha8), and the halo in the last halo colour: a drag re-tints
    // it instead of filling a gradient again.
    QImage _haloMask;
    QImage _haloTinted;
    QRgb _haloTint = 0;
};

} // namespace color_tabs
