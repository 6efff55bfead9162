#include "ui/pages/color_tabs/pill_tab_bar.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace color_tabs {

namespace {
constexpr int kPreferredWidth = 348;
} // namespace

PillTabBar::PillTabBar(int count, QWidget *parent) : QWidget(parent), _count(std::max(1, count))
{
    setFixedHeight(style::kTabBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize PillTabBar::sizeHint() const { return {kPreferredWidth, style::kTabBarHeight}; }

void PillTabBar::setCurrentIndex(int index)
{
    if (index == _current || index < 0 || index >= _count)
        return;
    _current = index;
    update();
}

void PillTabBar::setLabels(const QStringList &labels)
{
    if (labels == _labels)
        return;
    _labels = labels;
    update();
}

QRectF PillTabBar::tabRect(int index) const
{
    const QRectF inner = QRectF(rect()).adjusted(style::kTabBarInset, style::kTabBarInset,
                                                 -style::kTabBarInset, -style::kTabBarInset);
    const double width = inner.width() / _count;
    return {inner.left() + index * width, inner.top(), width, inner.height()};
}

int PillTabBar::tabAt(QPointF position) const
{
    for (int i = 0; i < _count; ++i)
        if (tabRect(i).contains(position))
            return i;
    return -1;
}

void PillTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double frameRadius = height() / 2.0;
    painter.setBrush(QColor::fromRgba(style::kSurface));
    painter.drawRoundedRect(QRectF(rect()), frameRadius, frameRadius);

    const QRectF pill = tabRect(_current);
    const double pillRadius = pill.height() / 2;
    painter.setBrush(QColor::fromRgba(style::kTabPill));
    painter.drawRoundedRect(pill, pillRadius, pillRadius);

    QFont font = painter.font();
    font.setPixelSize(style::kTabFontPx);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    for (int i = 0; i < _count; ++i) {
        painter.setPen(QColor::fromRgba(i == _current ? style::kTabPillText : style::kTabText));
        painter.drawText(tabRect(i), Qt::AlignCenter, _labels.value(i));
    }
}

void PillTabBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    _pressedTab = event->button() == Qt::LeftButton ? tabAt(event->position()) : -1;
}

void PillTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = std::exchange(_pressedTab, -1);
    if (pressed >= 0 && tabAt(event->position()) == pressed)
        emit tabTapped(pressed);
}

} // namespace color_tabs
