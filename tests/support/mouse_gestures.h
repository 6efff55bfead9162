#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

// Real mouse gestures on any widget.
namespace mouse_gestures {

// What a drag's path is fixed to: the widget (it follows the widget) or the screen, as a
// hand makes it, while the widget itself may move under the pointer (a list scrolling).
enum class Anchor { Widget, Screen };

// Presses on `widget` at `from`, moves to `to` in `steps` even moves, releases there.
inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 12, Anchor anchor = Anchor::Widget)
{
    if (anchor == Anchor::Widget) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(widget, from + (to - from) * i / steps);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
        return;
    }
    const QPoint globalFrom = widget->mapToGlobal(from);
    const QPoint globalTo = widget->mapToGlobal(to);
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint global = globalFrom + (globalTo - globalFrom) * i / steps;
        QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(globalTo));
}

} // namespace mouse_gestures
