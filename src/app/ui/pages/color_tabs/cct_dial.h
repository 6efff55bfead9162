#pragma once

#include "ui/pages/color_tabs/dial.h"

namespace color_tabs {

// The colour-temperature dial: its scale turns from white at 0 to the warm end at 100,
// and it always paints the page's value clamped to 0..100.
class CctDial : public Dial {
    Q_OBJECT

public:
    explicit CctDial(double value = 0, QRgb centerColor = 0xFFFFFFFF, QWidget *parent = nullptr);

    void setValue(double value) override;
    QRgb scaleColor(double value) const override;
};

} // namespace color_tabs
