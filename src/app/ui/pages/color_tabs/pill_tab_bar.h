#pragma once

#include "ui/widgets/segmented_tap_bar.h"

#include <QStringList>

namespace color_tabs {

// The Color page's tab bar: equal segments in a dark rounded frame; the selected one is
// a white pill with black text, the others white text. A tap reports the tab.
class PillTabBar : public SegmentedTapBar {
    Q_OBJECT

public:
    explicit PillTabBar(int count, QWidget *parent = nullptr);

    QStringList labels() const { return _labels; }
    void setLabels(const QStringList &labels);
    // The segment of tab `index`, in widget coordinates.
    QRectF tabRect(int index) const { return segmentRect(index); }
    int tabAt(QPointF position) const { return segmentAt(position); }

    QSize sizeHint() const override;

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _labels;
};

} // namespace color_tabs
