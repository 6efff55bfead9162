#pragma once

#include "services/clock.h"

#include <vector>

// A clock that stands still until a test advances it. Timers fire inside advance(), in
// the order of their due times, each with the clock set to its own due time; a timer
// started by a callback fires in the same advance when it falls due before its end.
class ManualClock final : public Clock {
public:
    // Starts far beyond any reading of the real monotonic clock, so a time recorded on the
    // real clock before the switch always lies in this clock's past.
    explicit ManualClock(qint64 startUs = 1'000'000'000'000'000) : _nowUs(startUs) {}
    ~ManualClock() override;

    qint64 nowUs() const override { return _nowUs; }
    std::unique_ptr<OneShotTimer> createTimer(std::function<void()> onTimeout) override;

    void advanceMs(qint64 ms) { advanceUs(ms * 1000); }
    void advanceUs(qint64 us);
    // Timers started and not yet fired or stopped.
    int activeTimers() const;
    // Microseconds until the earliest active timer is due; -1 when none is.
    qint64 nextDueInUs() const;

private:
    class Timer;
    friend class Timer;
    std::vector<Timer *> _timers;
    qint64 _nowUs;
};
