#pragma once

#include "ui/widgets/hue_disk_picker.h"

#include <QRgb>

// The colour mapping of the dialogs' picker: red at 12 o'clock, white at the centre.
namespace rgb_disk {

// The opaque colour shown (and reported) at `place`: white blended towards the hue scale
// a quarter turn after the place's angle.
QRgb colorAt(hue_disk::Place place);
// The place where `color` is shown: its HSV hue turned back by 90°, its HSV saturation.
hue_disk::Place placeForColor(QRgb color);

} // namespace rgb_disk

// The hue-and-saturation picker of the colour dialogs: a full disk reporting the colour
// under the pointer at full brightness, with a crosshair marker. `color` only places the
// marker at construction; afterwards only the user's pointer moves it.
class RgbDiskPicker : public HueDiskPicker {
    Q_OBJECT

public:
    static constexpr double kDefaultSize = 240;

    explicit RgbDiskPicker(QRgb color = 0xFFFFFFFF, double size = kDefaultSize, QWidget *parent = nullptr);

    // The colour under the marker.
    QRgb currentColor() const { return rgb_disk::colorAt(marker()); }

protected:
    QRgb colorAt(hue_disk::Place place) const override { return rgb_disk::colorAt(place); }
    void paintStaticLayer(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;
};
