#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small indeterminate progress spinner: a white arc turning while it is shown.
// setAnimationsEnabled(false) freezes every spinner (tests), which then draws a still arc.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter, QWidget *parent = nullptr);

    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    void setColor(const QColor &color);
    QSize sizeHint() const override { return {_diameter, _diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _advance();

    int _diameter;
    QColor _color = Qt::white;
    int _angle = 0;
    QTimer _timer;
};
