#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The bottom bar that switches pages: one item per page, an icon over its label, the
// selected one in the accent colour. Painted plainly: no ink, hover, focus or highlight.
class BottomNavigation : public QWidget {
    Q_OBJECT
public:
    struct Item {
        char16_t glyph;
        QString labelKey; // looked up in the interface language at paint time
    };

    explicit BottomNavigation(QList<Item> items, QWidget *parent = nullptr);

    int count() const { return int(_items.size()); }
    int currentIndex() const { return _current; }
    // Marks an item as selected; emits nothing.
    void setCurrentIndex(int index);
    // The item's area, shared by painting and hit-testing.
    QRect itemRect(int index) const;
    int itemAt(QPoint position) const;
    QString labelAt(int index) const;

    QSize sizeHint() const override;

signals:
    // The user tapped an item (also the selected one).
    void itemTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<Item> _items;
    int _current = 0;
    int _pressed = -1;
};
