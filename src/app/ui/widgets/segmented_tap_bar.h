#pragma once

#include <QRectF>
#include <QWidget>

// A row of equal segments that the user taps: a press and a release on the same segment
// report it. From the keyboard, Left/Right (and Home/End) report the neighbouring segment
// and Space/Enter the selected one. The bars that switch pages and tabs paint their own look on top of it.
class SegmentedTapBar : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedTapBar(int count, QWidget *parent = nullptr);

    int count() const { return _count; }
    int currentIndex() const { return _current; }
    // Marks a segment as selected; emits nothing.
    void setCurrentIndex(int index);

    // A segment's area, shared by painting and hit-testing: the widget split into equal
    // parts inside the inset.
    QRectF segmentRect(int index) const;
    int segmentAt(QPointF position) const;

signals:
    // The user tapped a segment (also the selected one).
    void segmentTapped(int index);

protected:
    void setSegmentInset(double inset) { _inset = inset; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int _count;
    int _current = 0;
    int _pressed = -1;
    double _inset = 0;
};
