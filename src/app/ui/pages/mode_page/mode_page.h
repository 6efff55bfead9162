#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class Clock;
class PassThroughController;

namespace mode_page {
class ModePageState;
class CarouselMotion;
}

// The Mode page: the effect carousel and selector, brightness and speed, the run time and
// the preset grid with its playlist. All behaviour is in ModePageState; this renders it.
class ModePage : public QWidget {
    Q_OBJECT
public:
    explicit ModePage(PassThroughController &controller, QWidget *parent = nullptr);
    // With a clock of the caller's (tests).
    ModePage(PassThroughController &controller, Clock &clock, QWidget *parent = nullptr);
    ~ModePage() override;

    mode_page::ModePageState &state() const { return *_state; }
    mode_page::CarouselMotion &carousel() const { return *_motion; }

    // Re-sends the selected effect with speed and brightness when the page is shown.
    QCoro::Task<> sendCurrentModePublic();
    // Stops the preset playlist when another page is shown.
    void stopPlaylistPublic();

private:
    PassThroughController &_controller;
    mode_page::CarouselMotion *_motion = nullptr;
    mode_page::ModePageState *_state = nullptr;
};
