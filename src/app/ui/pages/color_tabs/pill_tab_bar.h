#pragma once

#include <QStringList>
#include <QWidget>

namespace color_tabs {

// The Color page's tab bar: equal segments in a dark rounded frame; the selected one is
// a white pill with black text, the others white text. A tap reports the tab.
class PillTabBar : public QWidget {
    Q_OBJECT

public:
    explicit PillTabBar(int count, QWidget *parent = nullptr);

    int count() const { return _count; }
    int currentIndex() const { return _current; }
    QStringList labels() const { return _labels; }
    // Silent.
    void setCurrentIndex(int index);
    void setLabels(const QStringList &labels);
    // The segment of tab `index`, in widget coordinates.
    QRectF tabRect(int index) const;
    int tabAt(QPointF position) const;

    QSize sizeHint() const override;

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int _count;
    int _current = 0;
    int _pressedTab = -1;
    QStringList _labels;
};

} // namespace color_tabs
