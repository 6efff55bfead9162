#pragma once

#include "ui/pages/color_tabs/palette_picker.h"

#include <QWidget>

namespace color_tabs {

// The round button that switches the palette between disk and ring. It shows the shape
// a tap switches to: a ring (dark centre) while the palette is a disk, a disk (white
// glow) while it is a ring.
class ModeToggle : public QWidget {
    Q_OBJECT

public:
    explicit ModeToggle(QWidget *parent = nullptr);

    ColorPlateMode mode() const { return _mode; }
    // Silent.
    void setMode(ColorPlateMode mode);

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ColorPlateMode _mode = ColorPlateMode::Disk;
    bool _pressed = false;
};

} // namespace color_tabs
