#pragma once

#include <QRgb>
#include <QWidget>

namespace color_tabs {

// The page's brightness slider: a continuous 0..100 track without a value bubble, and
// under it a bar filled to the value with a gradient from black to an end colour. It
// takes every press on it, so a drag on it never scrolls or swipes the page.
class BrightnessSlider : public QWidget {
    Q_OBJECT

public:
    explicit BrightnessSlider(QWidget *parent = nullptr);

    double value() const { return _value; }
    QRgb barEndColor() const { return _barEndColor; }
    bool isPointerHeld() const { return _held; }

    // The page's whole-percent value. Silent; a dragged value that rounds to it stays put,
    // so the thumb follows the pointer smoothly.
    void setValue(int percent);
    void setBarEndColor(QRgb color);

    // Value under x (widget coordinates), and the thumb's x for a value: one mapping
    // for painting and input.
    double valueAt(double x) const;
    double thumbX(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // On the press and every move while held, with the unrounded value.
    void valueChanged(double value);
    void pointerDown();
    // The held pointer went up or was cancelled.
    void pointerUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _release();
    void _report(double x);
    double _trackLeft() const;
    double _trackWidth() const;

    double _value = 0;
    int _percent = 0;
    QRgb _barEndColor = 0xFFFFFFFF;
    bool _held = false;
};

} // namespace color_tabs
