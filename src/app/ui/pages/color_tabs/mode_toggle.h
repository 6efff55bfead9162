#pragma once

#include "ui/pages/color_tabs/palette_picker.h"

#include "ui/widgets/tap_widget.h"

namespace color_tabs {

// The round button that switches the palette between disk and ring. It shows the shape
// a tap switches to: a ring (dark centre) while the palette is a disk, a disk (white
// glow) while it is a ring.
class ModeToggle : public TapWidget {
    Q_OBJECT

public:
    explicit ModeToggle(QWidget *parent = nullptr);

    ColorPlateMode mode() const { return _mode; }
    // Silent.
    void setMode(ColorPlateMode mode);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorPlateMode _mode = ColorPlateMode::Disk;
};

} // namespace color_tabs
