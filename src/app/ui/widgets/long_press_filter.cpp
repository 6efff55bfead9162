/*
 * Starts a one-shot timer on a left press and, when it runs out, emits both signals and sets
 * _fired so that the coming release is swallowed. The filter sits on the area and its descendants,
 * so it sees their events before they do. Movement, release, scrolling, hiding the area or
 * cancel() stops the timer. The keyboard route bypasses the timer and emits longPressed alone,
 * since a key has no press position.
 */
#include "ui/widgets/long_press_filter.h"

#include "services/clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWidget>

bool isLongPressKey(const QKeyEvent *event)
{
    // The keypad flag tells where a key sits, not that a modifier is held, so it must not spoil
    // the match.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
           || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

LongPressFilter::LongPressFilter(QWidget *area) : LongPressFilter(area, Clock::monotonic()) {}

// The area becomes the QObject parent, which _area() casts back to a widget and the Hide case
// compares with; giving the filter another parent would break both.
LongPressFilter::LongPressFilter(QWidget *area, Clock &clock)
    : QObject(area), _timer(clock.createTimer([this] { _fire(); }))
{
    area->installEventFilter(this);
    for (QWidget *child : area->findChildren<QWidget *>())
        child->installEventFilter(this);
    // A drag that scrolls a row below the area is no long press, though the scrolling
    // may have consumed the pointer's moves before they reach this filter.
    for (QAbstractScrollArea *scroller : area->findChildren<QAbstractScrollArea *>())
        for (QScrollBar *bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &LongPressFilter::cancel);
}

LongPressFilter::~LongPressFilter() = default;

void LongPressFilter::cancel() { _timer->stop(); }

bool LongPressFilter::isWaiting() const { return _timer->isActive(); }

bool LongPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // An ignored press travels on to the parent: the first one seen starts the wait.
        if (!_timer->isActive()) {
            const QPoint local = _area()->mapFromGlobal(mouse->globalPosition().toPoint());
            if (_contains && !_contains(local))
                break;
            // If the release after an earlier long press never arrived, a stale flag would swallow
            // the release of this one.
            _fired = false;
            _pressGlobal = mouse->globalPosition().toPoint();
            _timer->start(kDelayMs);
        }
        break;
    }
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // The distance adds both axes: with a drag distance of 10, a move of 6 across and 5 down
        // counts as 11 and ends the wait.
        if ((at - _pressGlobal).manhattanLength() >= QApplication::startDragDistance())
            _timer->stop();
        break;
    }
    case QEvent::MouseButtonRelease:
        _timer->stop();
        if (std::exchange(_fired, false)) {
            // The button will not see this release, so it is raised here; setDown(false) does so
            // without a click.
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (_keyboardRoute && !static_cast<QKeyEvent *>(event)->isAutoRepeat()
            && isLongPressKey(static_cast<QKeyEvent *>(event))) {
            emit longPressed();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (_keyboardRoute && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
            return true;
        break;
    case QEvent::Hide:
        if (watched == parent())
            _timer->stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QWidget *LongPressFilter::_area() const
{
    return static_cast<QWidget *>(parent());
}

void LongPressFilter::_fire()
{
    // Set before the signals, so that a release arriving while a slot runs its own event loop is
    // already swallowed.
    _fired = true;
    emit longPressed();
    emit longPressedAt(_area()->mapFromGlobal(_pressGlobal));
}
