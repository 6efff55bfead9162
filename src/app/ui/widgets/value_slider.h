#pragma once

#include "ui/widgets/shape_stamp.h"
#include "ui/widgets/value_slider_geometry.h"

#include <QRegion>
#include <QRgb>
#include <QWidget>

// A horizontal slider in the application's look: a thin track filled up to a round thumb,
// all in an accent colour (the inactive track at 25 %, a halo at 20 % while held), with an
// optional value label at the right ("80%"). Mouse drag, wheel and arrow / Page / Home /
// End keys move it; only those user moves emit valueChanged, and only when the value
// changes. It takes every press on it, so a drag on it never scrolls or swipes the page
// below. On a page that scrolls, the wheel scrolls the page unless the slider has the
// keyboard focus.
class ValueSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value)
    Q_PROPERTY(double minimum READ minimum)
    Q_PROPERTY(double maximum READ maximum)

public:
    explicit ValueSlider(QWidget *parent = nullptr);

    // steps 0 is continuous; otherwise the value moves in (maximum - minimum) / steps.
    void setRange(double minimum, double maximum, int steps = 0);
    slider_geometry::Scale scale() const { return _scale; }
    double minimum() const { return _scale.minimum; }
    double maximum() const { return _scale.maximum; }

    double value() const { return _value; }
    // Silent; limited and snapped to the scale.
    void setValue(double value);

    QRgb accentColor() const { return _accent; }
    void setAccentColor(QRgb color);

    // The label shows the value as a whole number followed by the suffix.
    void setValueLabelVisible(bool visible);
    void setValueLabelSuffix(const QString &suffix);
    QString valueLabelText() const;

    bool isPointerHeld() const { return _held; }

    // One mapping for painting and input, in widget coordinates.
    double valueAt(double x) const;
    double thumbX(double value) const;
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kTrackAreaHeight = 32;

signals:
    // A user move that changed the value: the press, a drag move, a wheel turn or a key.
    void valueChanged(double value);
    void pointerDown();
    // The held pointer went up or was cancelled.
    void pointerUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Paints the track, thumb and label into the top kTrackAreaHeight pixels.
    void paintSlider(QPainter &painter);

private:
    // The one way the thumb moves: snapped to the scale, repainting what the move touches;
    // false when the snapped value is the one shown.
    bool _moveTo(double value);
    // A move by the user, which is announced.
    void _userMove(double value);
    // What a move of the thumb from `from` to `to` repaints: the track between the two
    // places with the thumb's halo on either side, and the value label.
    QRegion _moveRegion(double from, double to) const;
    void _release();
    int _labelWidth() const;

    slider_geometry::Scale _scale;
    double _value = 0;
    QRgb _accent = 0xFFFFFFFF;
    bool _labelVisible = false;
    QString _suffix;
    bool _held = false;
    double _grabOffset = 0;  // pointer x minus thumb x when the press took the thumb
    double _wheelDegrees = 0;
    // The thumb and its shadow in the accent colour, drawn once per colour.
    ShapeStamp _thumb;
};
