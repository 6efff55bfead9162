#pragma once

#include "ui/theme/theme.h"

#include <QPolygonF>
#include <QRgb>
#include <QSizeF>
#include <array>

class QPainter;

namespace channels {

// The fader's knob: a rounded body in the channel colour between two black wings that
// flare past its top and bottom, each wing with three grip lines.
class KnobPainterRectTrapezoid {
public:
    // The knob's parts for a knob `size` large, in its own coordinates (the wings reach
    // 0.12 of the height above and below it).
    struct Shape {
        double bodyWidth = 0;   // w
        double wingWidth = 0;   // a
        double radius = 0;      // r
        QPolygonF leftWing;
        QPolygonF rightWing;
        std::array<double, 3> leftGrips{};   // from the body outwards
        std::array<double, 3> rightGrips{};  // from the body outwards
        double gripTop = 0;
        double gripBottom = 0;
    };

    static constexpr QRgb kWing = 0xFF000000;
    static constexpr QRgb kGripHalo = theme::kOverlayLine;
    static constexpr QRgb kGripLine = 0xFFFFFFFF;
    static constexpr QRgb kGripShade = 0x33000000;
    static constexpr QRgb kOutline = 0xFF000000;
    // How far the wings reach past the top and bottom, as a share of the height.
    static constexpr double kFlare = 0.12;

    KnobPainterRectTrapezoid(int value, QRgb color) : _value(value), _color(color) {}

    static Shape shape(QSizeF size);

    int value() const { return _value; }
    QRgb color() const { return _color; }
    // Paints the knob with its top left at the painter's origin.
    void paint(QPainter &painter, QSizeF size) const;

private:
    int _value;
    QRgb _color;
};

} // namespace channels
