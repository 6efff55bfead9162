#pragma once

#include <QPointF>

class QAbstractScrollArea;
class QWidget;

// Tells a tap from a drag for one held pointer, in global coordinates: the press becomes a
// drag once it has moved the system's drag distance along the axes that count; from then
// on each move says how far the content should follow. Used by every control that hands a
// drag on its content to scrolling.
class PressTracker {
public:
    enum class Axes {
        Both,      // the distance counts in any direction
        Vertical,  // only up and down count
    };

    struct Move {
        bool started = false;  // this move turned the press into a drag
        QPointF delta;         // how far the pointer went since the last drag move; zero before
    };

    explicit PressTracker(Axes axes = Axes::Both) : _axes(axes) {}

    void press(QPointF global);
    // A move of the held pointer; nothing while no press is held.
    Move move(QPointF global);
    // Ends the press: true when it was a tap (held and never dragged).
    bool release();
    // Forgets the press, as when a long press has taken it.
    void cancel();

    bool isPressed() const { return _pressed; }
    bool isDragging() const { return _dragging; }
    // How far the pointer has gone since the press.
    QPointF travel() const { return _last - _origin; }

private:
    Axes _axes;
    bool _pressed = false;
    bool _dragging = false;
    QPointF _origin;
    QPointF _last;
};

// The innermost scroll area around `widget`, or none.
QAbstractScrollArea *enclosingScrollArea(QWidget *widget);
// Scrolls `area` so that its content follows a pointer that moved by `delta`.
void scrollWithPointer(QAbstractScrollArea *area, QPointF delta, bool horizontal = true);
