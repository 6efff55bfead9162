#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include "ui/widgets/segmented_tap_bar.h"

// The bottom bar that switches pages: one item per page, an icon over its label, the
// selected one in the accent colour. Painted plainly: no ink, hover, focus or highlight.
class BottomNavigation : public SegmentedTapBar {
    Q_OBJECT
public:
    struct Item {
        char16_t glyph;
        QString labelKey; // looked up in the interface language at paint time
    };

    explicit BottomNavigation(QList<Item> items, QWidget *parent = nullptr);

    // The item's area, shared by painting and hit-testing.
    QRect itemRect(int index) const { return segmentRect(index).toRect(); }
    int itemAt(QPoint position) const { return segmentAt(position); }
    QString labelAt(int index) const;
    // The font the label is drawn in, the same for every item: the largest at which every
    // label fits its item.
    QFont labelFont(int index) const;

    QSize sizeHint() const override;

signals:
    // The user tapped an item (also the selected one).
    void itemTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<Item> _items;
};
