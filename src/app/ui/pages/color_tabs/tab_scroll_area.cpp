/*
 * A frameless scroll area with hidden bars: its content takes the viewport's width and moves
 * through the vertical bar's value, unless the lock is on.
 */
#include "ui/pages/color_tabs/tab_scroll_area.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace color_tabs {

TabScrollArea::TabScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    setPalette(ground);
    viewport()->setAutoFillBackground(true);
    setWidget(content);
}

void TabScrollArea::dragBy(int dy)
{
    if (_locked)
        return;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - dy);
}

void TabScrollArea::wheelEvent(QWheelEvent *event)
{
    if (_locked) {
        // Accepting the event keeps the wheel from going on to a parent widget, which might scroll
        // in place of the locked area.
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

} // namespace color_tabs
