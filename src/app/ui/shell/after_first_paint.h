#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Calls back once, after the event loop's pass that painted `widget` for the first time: work
// that can wait for the window's first frame starts there.
class AfterFirstPaint : public QObject {
    Q_OBJECT
public:
    AfterFirstPaint(QWidget &widget, std::function<void()> then);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> _then;
};
