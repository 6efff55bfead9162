#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;

// Recognises a long press anywhere on a widget, its children included: a left press held
// about half a second without moving. The release that ends a recognised long press is
// swallowed, so the child under the pointer does not also see a click.
class LongPressFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    // Watches area and every widget below it at this moment.
    explicit LongPressFilter(QWidget *area);

signals:
    void longPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _fire();

    QTimer _timer;
    QPoint _pressGlobal;
    bool _fired = false;
};
