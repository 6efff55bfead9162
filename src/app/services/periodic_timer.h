#pragma once

#include "services/clock.h"

#include <functional>
#include <memory>

// A repeating timer on a Clock's one-shot timers. Ticks keep the schedule set by start():
// a tick handled late does not push the following ones back, and ticks missed while the
// event loop was busy are skipped rather than delivered in a burst.
class PeriodicTimer {
public:
    PeriodicTimer(Clock &clock, std::function<void()> onTick);

    // (Re)starts the schedule: the first tick comes one interval from now.
    void start(int intervalMs);
    void stop();
    bool isActive() const { return _shot->isActive(); }
    int intervalMs() const { return int(_intervalUs / 1000); }

private:
    void _fire();
    void _arm(qint64 nowUs);

    Clock &_clock;
    std::function<void()> _onTick;
    std::unique_ptr<OneShotTimer> _shot;
    qint64 _intervalUs = 0;
    qint64 _dueUs = 0;
};
