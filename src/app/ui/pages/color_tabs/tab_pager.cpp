/*
 * Places each tab at its distance from the current one, in page widths, plus one shared pixel
 * offset. Dragging, settling and resizing therefore come down to changing that offset or laying
 * the tabs out again. A change of tab or the end of a drag runs the offset back to zero through
 * one animation, which is stopped before a new offset is set from outside it.
 */
#include "ui/pages/color_tabs/tab_pager.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace color_tabs {

TabPager::TabPager(QWidget *parent) : QWidget(parent)
{
    _settle.setDuration(style::kSettleMs);
    _settle.setEasingCurve(QEasingCurve::OutCubic);
    // The end is fixed at rest; settle() supplies the start, which is the offset at that moment.
    _settle.setEndValue(0.0);
    connect(&_settle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _setOffset(value.toDouble()); });
}

void TabPager::addTab(QWidget *tab)
{
    tab->setParent(this);
    _tabs << tab;
    _layoutTabs();
}

void TabPager::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == _current)
        return;
    // Keep every tab where it is on screen, then slide the new one into place.
    const double shown = _offset + (index - _current) * width();
    // Going from tab 0 to 1 at width 400 with no drag gives a shift of 400: tab 0 stays at x = 0
    // and tab 1 starts at 400.
    _current = index;
    _settle.stop();
    _setOffset(shown);
    settle();
}

void TabPager::setDragOffset(double dx)
{
    _settle.stop();
    const double most = _current > 0 ? width() : 0;
    const double least = _current < count() - 1 ? -width() : 0;
    _setOffset(std::clamp(dx, least, most));
}

void TabPager::settle()
{
    _settle.stop();
    if (!_animated || _offset == 0) {
        _setOffset(0);
        return;
    }
    _settle.setStartValue(_offset);
    _settle.start();
}

void TabPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _layoutTabs();
}

void TabPager::_setOffset(double offset)
{
    if (offset == _offset)
        return;
    _offset = offset;
    _layoutTabs();
}

void TabPager::_layoutTabs()
{
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        const int x = int(std::lround((i - _current) * w + _offset));
        const QRect place(x, 0, w, height());
        _tabs[i]->setGeometry(place);
        // Only what can be seen is shown, so a resting page paints one tab.
        _tabs[i]->setVisible(place.intersects(rect()) || (i == _current && rect().isEmpty()));
    }
}

} // namespace color_tabs
