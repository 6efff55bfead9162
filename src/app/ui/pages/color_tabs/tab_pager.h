#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace color_tabs {

// Holds the tabs side by side, one page wide each, and shows the current one. While the
// content is swiped, the tabs follow the pointer; on a change of tab or a swipe that
// falls short, they slide into place.
class TabPager : public QWidget {
    Q_OBJECT

public:
    explicit TabPager(QWidget *parent = nullptr);

    void addTab(QWidget *tab);
    int count() const { return int(_tabs.size()); }
    QWidget *tab(int index) const { return _tabs.value(index); }
    int currentIndex() const { return _current; }
    // Horizontal shift of every tab from its resting place, in pixels.
    double offset() const { return _offset; }
    bool isSettled() const { return _offset == 0 && _settle.state() != QAbstractAnimation::Running; }

    // Silent. The tabs slide from where they are shown now unless animation is off.
    void setCurrentIndex(int index);
    // The tabs follow a sideways drag of `dx` pixels; no tab beyond the first or last shows.
    void setDragOffset(double dx);
    // Slides back to the current tab.
    void settle();
    void setAnimated(bool animated) { _animated = animated; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _setOffset(double offset);
    void _layoutTabs();

    QList<QWidget *> _tabs;
    int _current = 0;
    double _offset = 0;
    bool _animated = true;
    QVariantAnimation _settle;
};

} // namespace color_tabs
