#pragma once

#include "services/clock.h"
#include "ui/theme/theme.h"

#include <QPixmap>
#include <QPointF>
#include <QRgb>
#include <QWidget>

class QVariantAnimation;

namespace mode_page {

// The thin strip under the carousel: one dot per shown effect and a knob at the current
// one (none when the current effect is not shown). A press that does not become a drag selects the position under it; a drag
// scrubs through the positions. One input handler for the whole strip. From the keyboard
// (a Tab stop) the arrows, Home and End select a neighbouring, the first or the last
// position, as a tap there would.
class ModeSelector : public QWidget {
    Q_OBJECT
public:
    // A press held this long without moving is a tap even before the release.
    static constexpr int kPressRecogniseMs = 100;
    static constexpr int kGlideMs = 120;

    // Times the press on `clock`, the page's.
    ModeSelector(int count, Clock &clock, QWidget *parent = nullptr);

    int count() const { return _count; }
    // Another number of positions (the list shown changed); the knob goes to `index` at once.
    void setCount(int count, int index);
    int selectedIndex() const { return _selectedIndex; }
    // Silent; the knob glides there, or jumps.
    void setSelectedIndex(int index, bool glide = true);
    void setColors(QRgb activeColor, QRgb dotColor);
    QRgb activeColor() const { return _activeColor; }
    QRgb dotColor() const { return _dotColor; }
    void setAnimated(bool animated) { _animated = animated; }

    double step() const;
    // Where the pointer at widget x points (after limiting x as the strip does).
    int indexAt(double x) const;
    // The x of a position's centre in widget coordinates.
    double xOf(int index) const;
    double knobLeft() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selected(int index);
    void scrubbed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _recognisePress();

    int _count;
    int _selectedIndex = -1;
    double _knobIndex = -1;
    QRgb _activeColor = 0xFFFFFFFF;
    QRgb _dotColor = theme::kOverlayStrong;
    bool _animated = true;
    QVariantAnimation *_glide = nullptr;
    QPixmap _dots;
    std::unique_ptr<OneShotTimer> _pressTimer;
    bool _pressed = false;
    bool _dragging = false;
    bool _tapDone = false;
    QPointF _pressPos;
};

} // namespace mode_page
