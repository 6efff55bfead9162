/*
 * Tells the live input when the user presses a mouse button, a key or the screen inside the pages
 * area, while a live source follows or is lost. An event filter on the whole application sees such
 * presses before the widget does, so the touch is reported before the control acts. Events are
 * only observed and go on to their widget.
 */
#include "ui/shell/page_touch_watcher.h"

#include "live_input/live_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PageTouchWatcher::PageTouchWatcher(live_input::LiveInput &input, QWidget &pagesArea, int pageCount, QObject *parent)
    : QObject(parent), _input(&input), _pagesArea(pagesArea), _pageCount(pageCount)
{
    qApp->installEventFilter(this);
}

PageTouchWatcher::~PageTouchWatcher() { qApp->removeEventFilter(this); }

bool PageTouchWatcher::_movesNoControl(const QKeyEvent &event) const
{
    switch (event.key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    // With a _pageCount of 4, Ctrl+1 to Ctrl+4 are exempt, while Ctrl+5 counts as a touch.
    default:
        // Ctrl+1… switch pages, which is no touch of a control.
        return event.modifiers().testFlag(Qt::ControlModifier) && event.key() >= Qt::Key_1
               && event.key() < int(Qt::Key_1) + _pageCount;
    }
}

bool PageTouchWatcher::eventFilter(QObject *watched, QEvent *event)
{
    using State = live_input::LiveInput::State;
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin) && _input
        && (_input->state() == State::Following || _input->state() == State::Lost)
        && !(type == QEvent::KeyPress && _movesNoControl(*static_cast<QKeyEvent *>(event)))) {
        // An application filter also sees objects that are not widgets, such as windows; the cast
        // gives null for those and they are passed over.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == &_pagesArea || _pagesArea.isAncestorOf(widget)))
            _input->pageTouched();
    }
    return QObject::eventFilter(watched, event);
}
