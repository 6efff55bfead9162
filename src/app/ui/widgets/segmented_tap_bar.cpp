/*
 * Turns taps and keys on a row of equal segments into segmentTapped. Input never moves the
 * selection: whoever receives the signal calls setCurrentIndex, and the arrow keys count from the
 * index set there.
 */
#include "ui/widgets/segmented_tap_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

// At least one segment, so segmentRect never divides by zero.
SegmentedTapBar::SegmentedTapBar(int count, QWidget *parent) : QWidget(parent), _count(std::max(1, count))
{
    setFocusPolicy(Qt::TabFocus);
}

void SegmentedTapBar::setCurrentIndex(int index)
{
    if (index == _current || index < 0 || index >= _count)
        return;
    _current = index;
    update();
}

QRectF SegmentedTapBar::segmentRect(int index) const
{
    if (index < 0 || index >= _count)
        return {};
    const QRectF inner = QRectF(rect()).adjusted(_inset, _inset, -_inset, -_inset);
    const double width = inner.width() / _count;
    return {inner.left() + index * width, inner.top(), width, inner.height()};
}

int SegmentedTapBar::segmentAt(QPointF position) const
{
    // QRectF::contains includes the edges, so a point on a shared border goes to the left segment.
    // Points in the inset give -1.
    for (int i = 0; i < _count; ++i)
        if (segmentRect(i).contains(position))
            return i;
    return -1;
}

void SegmentedTapBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Pressing another button cancels a left press in progress.
    _pressed = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
}

void SegmentedTapBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before the signal, so a slot that re-enters the bar finds no press pending.
    const int pressed = std::exchange(_pressed, -1);
    if (pressed >= 0 && segmentAt(event->position()) == pressed)
        emit segmentTapped(pressed);
}

void SegmentedTapBar::keyPressEvent(QKeyEvent *event)
{
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left: target = _current - 1; break;
    case Qt::Key_Right: target = _current + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = _count - 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: target = _current; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // Left on the first segment gives -1 and Right on the last gives count, so the keys stop at
    // the ends without wrapping.
    if (target >= 0 && target < _count)
        emit segmentTapped(target);
}
