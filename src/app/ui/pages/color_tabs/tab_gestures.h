#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace color_tabs {

class TabPager;
class TabScrollArea;

// Drags on a tab's empty space: a vertical drag scrolls the tab, a sideways one swipes to
// the next or previous tab. The tab's content takes the press, so the application-wide
// drag-to-scroll stays out of it; controls that take their own presses (picker, dials,
// sliders, buttons) never start either gesture.
class TabGestures : public QObject {
    Q_OBJECT

public:
    // swipeAllowed is asked when a sideways drag begins; onSwipe gets the tab to change to.
    TabGestures(TabPager *pager, std::function<bool()> swipeAllowed, std::function<void(int)> onSwipe,
                QObject *parent = nullptr);

    // Watches `content`, the widget inside `area`.
    void watch(QWidget *content, TabScrollArea *area);

    // How far a sideways drag must go to change tab.
    int swipeDistance() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Axis { None, Undecided, Vertical, Horizontal };

    void _finish();

    TabPager *_pager;
    std::function<bool()> _swipeAllowed;
    std::function<void(int)> _onSwipe;
    QHash<QObject *, TabScrollArea *> _areas;

    QPointer<TabScrollArea> _area;
    Axis _axis = Axis::None;
    QPoint _pressPos;
    QPoint _lastPos;
    double _startOffset = 0;
};

} // namespace color_tabs
