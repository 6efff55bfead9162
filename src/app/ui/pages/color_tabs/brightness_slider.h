#pragma once

#include "ui/widgets/value_slider.h"

namespace color_tabs {

// The page's brightness slider: the shared slider, continuous over 0..100 in white without
// a value label, and under it a bar filled to the value with a gradient from black to an
// end colour.
class BrightnessSlider : public ValueSlider {
    Q_OBJECT

public:
    explicit BrightnessSlider(QWidget *parent = nullptr);

    QRgb barEndColor() const { return _barEndColor; }

    // The page's whole-percent value. Silent; a dragged value that rounds to it stays put,
    // so the thumb follows the pointer smoothly.
    void setValue(int percent);
    void setBarEndColor(QRgb color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The filled bar under the track, which shows the level in the colour.
    QRect _barRect() const;
    int _percent = 0;
    QRgb _barEndColor = 0xFFFFFFFF;
};

} // namespace color_tabs
