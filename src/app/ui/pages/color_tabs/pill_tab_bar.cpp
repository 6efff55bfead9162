/*
 * Paints a segmented bar back to front: the frame, the pill under the current tab, then the labels
 * over both. Segment geometry and the current index come from SegmentedTapBar, whose tap signal is
 * passed on as tabTapped. Both are read afresh at each paint, so the labels are the only state
 * kept here.
 */
#include "ui/pages/color_tabs/pill_tab_bar.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QPainter>
#include <algorithm>

namespace color_tabs {

namespace {
constexpr int kPreferredWidth = 348;
} // namespace

PillTabBar::PillTabBar(int count, QWidget *parent) : SegmentedTapBar(count, parent)
{
    setSegmentInset(style::kTabBarInset);
    connect(this, &SegmentedTapBar::segmentTapped, this, &PillTabBar::tabTapped);
    setFixedHeight(style::kTabBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize PillTabBar::sizeHint() const { return {kPreferredWidth, style::kTabBarHeight}; }

void PillTabBar::setLabels(const QStringList &labels)
{
    if (labels == _labels)
        return;
    _labels = labels;
    update();
}

void PillTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double frameRadius = height() / 2.0;
    painter.setBrush(QColor::fromRgba(theme::kSurface));
    painter.drawRoundedRect(QRectF(rect()), frameRadius, frameRadius);

    const QRectF pill = tabRect(currentIndex());
    const double pillRadius = pill.height() / 2;
    painter.setBrush(QColor::fromRgba(style::kTabPill));
    painter.drawRoundedRect(pill, pillRadius, pillRadius);

    painter.setFont(theme::font(theme::kBodyPx, QFont::DemiBold));
    for (int i = 0; i < count(); ++i) {
        painter.setPen(QColor::fromRgba(i == currentIndex() ? style::kTabPillText : style::kTabText));
        // value() gives an empty string past the end of the list, so segments without a label, as
        // before the first setLabels(), stay blank.
        painter.drawText(tabRect(i), Qt::AlignCenter, _labels.value(i));
    }
}

} // namespace color_tabs
