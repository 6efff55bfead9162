#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class AppShell;
class Clock;
class OneShotTimer;

namespace live_input {
class LiveInput;
}

// While the live input drives the light, the page that shows the same values follows
// them (a fader moves, the palette's marker moves) without sending anything again. The
// fixture gets every change; the page is redrawn at most every kFollowIntervalMs (a desk
// sends 44 times a second): the first change after a pause at once, then the first change
// that comes when the interval has passed, and the desk's last change an interval after it
// came, so the last value shown is always the desk's last.
class LivePageFollower : public QObject {
    Q_OBJECT
public:
    // A desk at 44 Hz is shown at every fourth packet, 11 times a second: enough for a
    // mirror of the light, with a quarter less drawing than at every third.
    static constexpr int kFollowIntervalMs = 70;

    // The pages are the shell's; the interval runs on `clock`.
    LivePageFollower(live_input::LiveInput &input, AppShell &shell, Clock &clock, QObject *parent = nullptr);
    ~LivePageFollower() override;

private:
    void _onApplied();
    void _follow();

    Clock &_clock;
    std::unique_ptr<OneShotTimer> _timer;
    std::optional<qint64> _lastFollowMs;

    QPointer<live_input::LiveInput> _input;
    QPointer<AppShell> _shell;
};
