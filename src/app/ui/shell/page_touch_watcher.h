#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace live_input {
class LiveInput;
}

// Gives the light back to the pages when the user touches a control of a page while a live
// source follows or was lost: a press, a touch or a key in the pages' area. The navigation,
// the banner and dialogs lie outside it, and keys that only move focus or hold a modifier for
// a shortcut change nothing yet.
class PageTouchWatcher : public QObject {
    Q_OBJECT
public:
    // Watches every event of the application while it exists.
    PageTouchWatcher(live_input::LiveInput &input, QWidget &pagesArea, int pageCount, QObject *parent = nullptr);
    ~PageTouchWatcher() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _movesNoControl(const QKeyEvent &event) const;

    QPointer<live_input::LiveInput> _input;
    QWidget &_pagesArea;
    int _pageCount;
};
