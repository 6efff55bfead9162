#pragma once

#include <QScrollArea>

namespace color_tabs {

// One tab's vertical scroller. Scrolling is done by TabGestures (drag) and the wheel;
// a locked area ignores both, which the page uses while a pointer works a control.
class TabScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit TabScrollArea(QWidget *content, QWidget *parent = nullptr);

    bool isScrollLocked() const { return _locked; }
    void setScrollLocked(bool locked) { _locked = locked; }
    // Moves the content by `dy` pixels of drag (positive: the content follows the pointer down).
    void dragBy(int dy);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool _locked = false;
};

} // namespace color_tabs
