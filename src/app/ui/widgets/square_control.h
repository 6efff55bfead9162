#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

// Base of the custom-painted square controls (pickers, dials): a content square of a
// nominal side, optionally framed by a margin for paint that reaches past it (marker,
// halo). Where less room is given it shrinks, staying square, so a narrow window shows
// the whole control. It takes every pointer that lands on it, so a drag never reaches a
// parent scroll area, and it caches the static layer in a device-pixel-ratio aware pixmap.
// From the keyboard it takes Tab focus; arrows and Page Up/Down act like a tap next to
// the marker.
class SquareControl : public QWidget {
    Q_OBJECT

public:
    // The smallest content side a layout may squeeze the control to.
    static constexpr double kMinimumSide = 120;

    // side: the content square's nominal edge in logical pixels, its largest; margin: room
    // on each side of it.
    SquareControl(double side, int margin, QWidget *parent = nullptr);

    // The content square's edge as laid out now: the nominal side, or less when the
    // control was given less room.
    double side() const;
    double nominalSide() const { return _side; }
    // side() / nominalSide(): what a control that paints in nominal units scales by.
    double scale() const { return _side > 0 ? side() / _side : 1.0; }
    int margin() const { return _margin; }
    // The content square in widget coordinates.
    QRectF contentRect() const;
    bool isPointerHeld() const { return _pointerHeld; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void pointerDown();
    // The held pointer went up or was cancelled (the control was hidden meanwhile).
    void pointerUp();

protected:
    // A press or a drag movement at `local`, in content coordinates (origin at the
    // content square's top left); may lie outside the content square.
    virtual void pointerAt(QPointF local) = 0;
    // Paints the layer that changes only on resize or an explicit invalidation, in
    // widget coordinates.
    virtual void paintStaticLayer(QPainter &painter) = 0;

    // Where the arrow keys start from, in content coordinates: the marker's place.
    virtual QPointF keyboardPoint() const { return {side() / 2, side() / 2}; }
    // One arrow (dx, dy in -1..1) or Page Up/Down (`large`) step: a tap beside the keyboard
    // point, reported like a pointer that goes down and up. Dials turn their value instead.
    virtual void keyStep(int dx, int dy, bool large);

    void invalidateStaticLayer() { _staticLayer = QPixmap(); }
    void drawStaticLayer(QPainter &painter) { drawStaticLayer(painter, rect()); }
    // Only the part of it within `part`, a copy with no clip to set.
    void drawStaticLayer(QPainter &painter, const QRect &part);
    // The content square's point `local` in widget coordinates.
    QPointF toWidget(QPointF local) const { return local + contentRect().topLeft(); }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _release();

    double _side;
    int _margin;
    bool _pointerHeld = false;
    QPixmap _staticLayer;
};
