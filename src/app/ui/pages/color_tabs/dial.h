#pragma once

#include "ui/widgets/square_control.h"

#include <QRgb>

// The Color page's dials: a 320 × 320 square on which a value 0..100 is turned by
// touching or dragging anywhere. CctDial and MonoDial differ in their scale colour and
// in how they follow the page's value.
namespace color_tabs {

class Dial : public SquareControl {
    Q_OBJECT
    Q_PROPERTY(double value READ value)
    Q_PROPERTY(double minimum READ minimum CONSTANT)
    Q_PROPERTY(double maximum READ maximum CONSTANT)

public:
    // The value the dial paints: follows the pointer at once, re-synchronised by setValue.
    double value() const { return _value; }
    static double minimum() { return 0; }
    static double maximum() { return 100; }
    QRgb centerColor() const { return _centerColor; }

    // The page's value, given at every redraw. Silent: never emits valueChanged.
    virtual void setValue(double value) = 0;
    // Fill of the centre disc, given at every redraw.
    void setCenterColor(QRgb color);

    // Colour of the value arc and the pointer for `value`.
    virtual QRgb scaleColor(double value) const = 0;

signals:
    // Every press and drag movement, with the unrounded value; never on release.
    void valueChanged(double value);

protected:
    Dial(double value, QRgb centerColor, QWidget *parent);

    // Sets the painted value; repaints what it changes.
    void _showValue(double value);

    void pointerAt(QPointF local) override;
    // Arrows turn the value by 1, Page Up/Down by 10 (up and right increase it).
    void keyStep(int dx, int dy, bool large) override;
    void paintStaticLayer(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _updateFromLocal(QPointF local);
    // A rectangle of the nominal geometry in widget pixels.
    QRect _toWidget(const QRectF &nominal) const;
    // Makes `painter` draw in the nominal geometry's units.
    void _toNominal(QPainter &painter) const;

    double _value;
    QRgb _centerColor;
};

} // namespace color_tabs
