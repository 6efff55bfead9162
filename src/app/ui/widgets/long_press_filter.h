#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class Clock;
class OneShotTimer;

class QKeyEvent;
class QWidget;

// The keyboard's long press: the Menu key, or Shift+F10.
bool isLongPressKey(const QKeyEvent *event);

// Recognises a long press on a widget, its children included: a left press held about half
// a second without moving. The release that ends a recognised long press is swallowed, so
// the child under the pointer does not also see a click. A region limits where a press
// counts (a knob on a fader, the filled tiles of a grid).
class LongPressFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    // Watches area and every widget below it at this moment; the wait runs on `clock`
    // (the steady clock unless a test gives its own).
    explicit LongPressFilter(QWidget *area);
    LongPressFilter(QWidget *area, Clock &clock);
    ~LongPressFilter() override;

    // Only presses for which `contains` says true (in the area's coordinates) start the
    // wait; the press position is handed to longPressedAt.
    void setRegion(std::function<bool(QPoint)> contains) { _contains = std::move(contains); }

    // Stops a wait in progress (the pointer left for a drag the area handles itself).
    void cancel();
    // A press is being held toward a long press: the wait runs.
    bool isWaiting() const;

    // On: the long-press key (isLongPressKey) on the area or a watched child with the
    // focus emits longPressed at once, and the keyboard's context menu there is not
    // shown. Off by default: areas that tell their parts apart handle the key themselves.
    void setKeyboardRoute(bool on) { _keyboardRoute = on; }
signals:
    void longPressed();
    // The same moment, with the press position in the area's coordinates.
    void longPressedAt(QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _fire();
    QWidget *_area() const;

    std::unique_ptr<OneShotTimer> _timer;
    QPoint _pressGlobal;
    std::function<bool(QPoint)> _contains;
    bool _fired = false;
    bool _keyboardRoute = false;
};
