#pragma once

#include "ui/widgets/square_control.h"

#include <QPointF>
#include <QRgb>
#include <QString>
#include <array>

// Shape of the shared picker; the dialogs only ever use a full disk.
enum class ColorPlateMode { Disk };

// The printable form, "ColorPlateMode.disk".
QString colorPlateModeToString(ColorPlateMode mode);

// The shared picker's mapping between disk positions and colours. Painting and pointer
// handling both go through these, so marker, hit and painted colour always agree.
// Positions are in disk coordinates: origin at the top left of the diameter square.
namespace rgb_disk {

// The painted scale, red at 12 o'clock running clockwise; also the table of _colorForHue.
inline constexpr std::array<QRgb, 7> kScale{0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                            0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};

// A place on the disk: angle in degrees clockwise from 3 o'clock, [0, 360), and the
// distance from the centre as a fraction of the radius, 0..1.
struct DiskPoint {
    double hue = 0;
    double sat = 0;
};

// The place a pointer at `local` picks; beyond the rim it is clamped onto the rim.
DiskPoint pointAt(QPointF local, double radius);
// Where the marker of `point` is centred, in disk coordinates.
QPointF markerCenter(DiskPoint point, double radius);
// The opaque colour shown (and reported) at `point`: white blended towards the scale.
QRgb colorAt(DiskPoint point);
// The place where `color` is shown: its HSV hue turned back by 90°, its HSV saturation.
DiskPoint pointForColor(QRgb color);
// The scale's colour at `angle` degrees clockwise from 12 o'clock (any angle).
QRgb _colorForHue(double angle);

} // namespace rgb_disk

// The hue-and-saturation picker of the colour dialogs: a disk of diameter `size`,
// reporting the colour under the pointer at full brightness. `color` only places the
// marker at construction; afterwards only the user's pointer moves it.
class RgbDiskPicker : public SquareControl {
    Q_OBJECT

public:
    static constexpr double kDefaultSize = 240;
    // Room around the disk so the crosshair fits when it sits on the rim.
    static constexpr int kMarkerMargin = 12;

    explicit RgbDiskPicker(QRgb color = 0xFFFFFFFF, double size = kDefaultSize,
                           ColorPlateMode mode = ColorPlateMode::Disk, QWidget *parent = nullptr);

    double diameter() const { return side(); }
    ColorPlateMode mode() const { return _mode; }
    rgb_disk::DiskPoint marker() const { return {_hue, _sat}; }
    // The colour under the marker.
    QRgb currentColor() const { return rgb_disk::colorAt(marker()); }

signals:
    // Every press and drag movement, with the opaque colour under the pointer.
    void colorChanged(QRgb color);

protected:
    void pointerAt(QPointF local) override;
    QPointF keyboardPoint() const override;
    void paintStaticLayer(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _applyLocal(QPointF local);
    QRectF _markerRect() const;

    ColorPlateMode _mode;
    double _hue = 0;
    double _sat = 0;
};
