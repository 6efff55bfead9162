/*
 * Turns mouse drags on watched tab contents into scrolling or tab swipes. A left press starts a
 * gesture as Undecided; the first move beyond Qt's drag distance fixes its axis until release.
 * Vertical moves go to the TabScrollArea registered for that content, horizontal ones to the
 * shared pager, and _finish() decides at release whether the tab changes.
 */
#include "ui/pages/color_tabs/tab_gestures.h"

#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/tab_pager.h"
#include "ui/pages/color_tabs/tab_scroll_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace color_tabs {

TabGestures::TabGestures(TabPager *pager, std::function<bool()> swipeAllowed, std::function<void(int)> onSwipe,
                         QObject *parent)
    : QObject(parent), _pager(pager), _swipeAllowed(std::move(swipeAllowed)), _onSwipe(std::move(onSwipe))
{
}

void TabGestures::watch(QWidget *content, TabScrollArea *area)
{
    _areas.insert(content, area);
    content->installEventFilter(this);
}

int TabGestures::swipeDistance() const
{
    // The smaller limit wins, so on a narrow pager a fraction of its width is enough.
    return std::min(style::kSwipeMinDistance, int(_pager->width() * style::kSwipeWidthFraction));
}

bool TabGestures::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Global coordinates, because the content itself moves under the pointer during a scroll or
    // swipe and local ones would shift with it.
    const QPoint pos = mouse->globalPosition().toPoint();

    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Taking the press keeps it from the viewport, where drag-to-scroll would claim it.
        _area = _areas.value(watched);
        _axis = Axis::Undecided;
        _pressPos = _lastPos = pos;
        mouse->accept();
        return true;
    case QEvent::MouseMove: {
        if (_axis == Axis::None || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint moved = pos - _pressPos;
        if (_axis == Axis::Undecided) {
            // _lastPos stays at the press here, so the first dragBy() makes up the distance held
            // back: pressed at y 100 and decided at 130, it gets 30.
            if (moved.manhattanLength() < QApplication::startDragDistance())
                return true;
            // A swipe caught while the tabs still slide carries on from where they are.
            _startOffset = _pager->offset();
            // An exact diagonal counts as vertical. A refused axis becomes None, and later moves
            // and the release are then let through.
            if (std::abs(moved.x()) > std::abs(moved.y()))
                _axis = _swipeAllowed && _swipeAllowed() ? Axis::Horizontal : Axis::None;
            else
                _axis = _area && !_area->isScrollLocked() ? Axis::Vertical : Axis::None;
        }
        if (_axis == Axis::Vertical && _area)
            _area->dragBy(pos.y() - _lastPos.y());
        else if (_axis == Axis::Horizontal)
            _pager->setDragOffset(_startOffset + moved.x());
        _lastPos = pos;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || _axis == Axis::None)
            return false;
        _lastPos = pos;
        _finish();
        return true;
    default:
        return false;
    }
}

void TabGestures::_finish()
{
    // Cleared before the callback runs, so the gesture is already over if onSwipe leads to further
    // events.
    const Axis axis = std::exchange(_axis, Axis::None);
    if (axis != Axis::Horizontal)
        return;
    const int dx = _lastPos.x() - _pressPos.x();
    const int current = _pager->currentIndex();
    int target = current;
    // Dragging left goes to the next tab. The clamp keeps the ends: on tab 0 a drag right gives
    // -1, held at 0, so no change is reported.
    if (std::abs(dx) >= swipeDistance())
        target = std::clamp(dx < 0 ? current + 1 : current - 1, 0, _pager->count() - 1);
    if (target != current && _onSwipe)
        _onSwipe(target);
    // Covers a short drag, a drag past either end and a callback that left the tab as it was.
    if (_pager->currentIndex() == current)
        _pager->settle();
}

} // namespace color_tabs
