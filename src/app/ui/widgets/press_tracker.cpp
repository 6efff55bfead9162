/*
 * Compares a pointer's position with its press origin to tell a tap from a drag, and scrolls an
 * area by a drag's delta. Calls run press, then move, then release or cancel.
 */
#include "ui/widgets/press_tracker.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <cmath>

void PressTracker::press(QPointF global)
{
    _pressed = true;
    _dragging = false;
    _origin = _last = global;
}

PressTracker::Move PressTracker::move(QPointF global)
{
    Move result;
    if (!_pressed)
        return result;
    if (!_dragging) {
        const QPointF travel = global - _origin;
        const double distance = _axes == Axes::Vertical ? std::abs(travel.y()) : travel.manhattanLength();
        if (distance < QApplication::startDragDistance())
            return result;
        _dragging = true;
        result.started = true;
    }
    // On the starting move _last is still the press position, so a press at y 100 that becomes a
    // drag at 112 yields 12 and the content does not lag behind.
    result.delta = global - _last;
    _last = global;
    return result;
}

bool PressTracker::release()
{
    const bool tap = _pressed && !_dragging;
    cancel();
    return tap;
}

void PressTracker::cancel()
{
    _pressed = false;
    _dragging = false;
}

QAbstractScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    return nullptr;
}

void scrollWithPointer(QAbstractScrollArea *area, QPointF delta, bool horizontal)
{
    if (!area)
        return;
    // The delta is subtracted: a pointer going down by 5 lowers the bar's value by 5, which moves
    // the content down.
    const QPoint step = delta.toPoint();
    if (horizontal)
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - step.x());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - step.y());
}
