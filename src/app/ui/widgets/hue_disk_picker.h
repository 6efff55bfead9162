#pragma once

#include "ui/widgets/square_control.h"

#include <QPointF>
#include <QRect>
#include <QRgb>

class QPainter;

// The geometry every hue-and-saturation disk shares, used by painting and pointer handling
// alike. Positions are in disk coordinates: origin at the top left of the diameter square.
namespace hue_disk {

// A place on the disk: the angle in degrees clockwise from 3 o'clock, [0, 360), and the
// distance from the centre as a share of the radius, 0..1.
struct Place {
    double hue = 0;
    double sat = 0;
};

// The place a pointer at `local` picks; beyond the rim it is held on the rim.
Place placeAt(QPointF local, double radius);
// The point of `place` in disk coordinates.
QPointF pointOf(Place place, double radius);

} // namespace hue_disk

// Base of the hue-and-saturation pickers: a disk of diameter `size` painted with the hue
// scale, a marker at a place on it, and a report of the colour picked at every press and
// drag movement. A picker says how a place maps to a colour, where its marker is drawn and
// how it looks; the pointer and keyboard handling, the marker's place and its repainting
// are here.
class HueDiskPicker : public SquareControl {
    Q_OBJECT

public:
    // The marker's extent, the same for every picker.
    static constexpr double kMarkerDiameter = 24;
    // Room around the disk so that a marker on the rim is whole.
    static constexpr int kMarkerMargin = 12;

    double diameter() const { return side(); }
    double radius() const { return side() / 2; }
    hue_disk::Place marker() const { return _place; }

signals:
    // Every press and drag movement, with the opaque colour picked there.
    void colorChanged(QRgb color);

protected:
    HueDiskPicker(hue_disk::Place start, double size, QWidget *parent);

    // The place a pointer at `local` (disk coordinates) picks.
    virtual hue_disk::Place placeAt(QPointF local) const { return hue_disk::placeAt(local, radius()); }
    // The colour reported for a pick at `place`.
    virtual QRgb colorAt(hue_disk::Place place) const = 0;
    // Where the marker of `place` is centred, in disk coordinates.
    virtual QPointF markerCenter(hue_disk::Place place) const { return hue_disk::pointOf(place, radius()); }
    // The marker moved from `before`: repaints what changed. Extend it for paint that
    // follows the marker.
    virtual void markerMoved(hue_disk::Place before);

    // Moves the marker without reporting.
    void placeMarker(hue_disk::Place place);
    // The widget rectangle the marker at `place` may touch.
    QRect markerRect(hue_disk::Place place) const;

    // The disk in the hue scale with red at `redDegrees` (Qt's measure), and the white that
    // fades from the centre to the rim over it.
    void paintScale(QPainter &painter, double redDegrees) const;
    void paintWhiteness(QPainter &painter) const;

    void pointerAt(QPointF local) override;
    QPointF keyboardPoint() const override { return markerCenter(_place); }

private:
    void _applyLocal(QPointF local);

    hue_disk::Place _place;
};
