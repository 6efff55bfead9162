#pragma once

#include "ui/widgets/notice_strip.h"

#include <QPointer>
#include <QTimer>

class AppLocalizations;
class QPushButton;

namespace live_input {
class LiveInput;
}

// Who controls the light, under the top bar: "Following sACN universe 1 from Desk
// (10.0.0.5) · priority 100 · 44 Hz" with a button that pauses the input and hands the light to the pages; "input
// lost" when the source went away; "paused" with a button to follow again. Hidden while
// the pages control the light on their own.
class LiveInputBanner : public NoticeStrip {
    Q_OBJECT
public:
    explicit LiveInputBanner(live_input::LiveInput &input, QWidget *parent = nullptr);

    // The banner's words for the input's state now; empty when it has nothing to say.
    static QString text(const live_input::LiveInput &input, const AppLocalizations &texts);

    QPushButton *actionButton() const { return _action; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _refresh();
    void _onAction();

    QPointer<live_input::LiveInput> _input;
    QPushButton *_action = nullptr;
    // The rate in the words changes while following: read again once a second.
    QTimer _rateTimer;
    bool _rateUnknown = false;
};
