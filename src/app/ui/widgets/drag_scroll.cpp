#include "ui/widgets/drag_scroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The scroll area whose viewport is `object`, if dragging should scroll it.
QAbstractScrollArea *draggableAreaOf(QObject *object)
{
    auto *viewport = qobject_cast<QWidget *>(object);
    if (!viewport)
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(viewport->parentWidget());
    if (!area || area->viewport() != viewport)
        return nullptr;
    // Text views keep drag-to-select; popups (drop-down lists) keep their own handling.
    if (qobject_cast<QTextEdit *>(area) || qobject_cast<QPlainTextEdit *>(area))
        return nullptr;
    if (area->window()->windowFlags().testFlag(Qt::Popup))
        return nullptr;
    return area;
}

} // namespace

void DragScroll::install()
{
    static DragScroll *instance = nullptr;
    if (!instance) {
        instance = new DragScroll(qApp);
        qApp->installEventFilter(instance);
    }
}

bool DragScroll::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // A press nobody accepted travels up through every enclosing viewport; the
        // innermost scroll area takes the drag.
        if (_area && mouse->timestamp() == _pressTimestamp)
            break;
        if (QAbstractScrollArea *area = draggableAreaOf(watched)) {
            _pressTimestamp = mouse->timestamp();
            _area = area;
            _press.press(mouse->globalPosition());
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!_area || !(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
            break;
        const PressTracker::Move move = _press.move(static_cast<QMouseEvent *>(event)->globalPosition());
        if (!_press.isDragging())
            break;
        scrollWithPointer(_area, move.delta);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (_area && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            _area = nullptr;
            // A drag's release is no click for the content.
            return !_press.release();
        }
        break;
    default:
        break;
    }
    return false;
}
