#pragma once

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// A small indeterminate progress spinner: a white arc turning while it is shown.
// setAnimationsEnabled(false) freezes every spinner (tests), which then draws a still arc.
// A frame repaints only the spinner's own square: it keeps a copy of what its ancestors
// paint beneath it and paints that itself, so they are not asked to repaint 30 times a
// second.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter, QWidget *parent = nullptr);

    static void setAnimationsEnabled(bool enabled);

    void setColor(const QColor &color);
    QSize sizeHint() const override { return {_diameter, _diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _advance();
    // What the ancestors paint under the spinner, without any of their other children.
    QPixmap _renderGround(qreal ratio) const;

    int _diameter;
    QColor _color = Qt::white;
    int _angle = 0;
    QTimer _timer;
    QPixmap _ground;
};
