#pragma once

#include "ui/pages/color_tabs/dial.h"

namespace color_tabs {

// The single-colour dial: its scale is the grey from black at 0 to white at 100, and it
// takes the page's value only when that value changed, so an unchanged page value leaves
// a dragged, unrounded value in place.
class MonoDial : public Dial {
    Q_OBJECT

public:
    explicit MonoDial(double value = 0, QRgb centerColor = 0xFF000000, QWidget *parent = nullptr);

    void setValue(double value) override;
    QRgb scaleColor(double value) const override;

private:
    double _pageValue;
};

} // namespace color_tabs
