/*
 * Keeps a simulated time and runs timers from it, without threads or real waiting. Timers list
 * themselves with the clock that made them and leave the list when destroyed; their owner is
 * whoever holds the returned pointer. If the clock goes first, it clears their pointers to it, so
 * their destructors do not touch its list.
 */
#include "manual_clock.h"

#include <algorithm>

class ManualClock::Timer final : public OneShotTimer {
public:
    Timer(ManualClock *clock, std::function<void()> onTimeout)
        : clock(clock), onTimeout(std::move(onTimeout))
    {
        clock->_timers.push_back(this);
    }
    ~Timer() override
    {
        if (clock)
            std::erase(clock->_timers, this);
    }
    void start(int intervalMs) override { startUs(qint64(intervalMs) * 1000); }
    void startUs(qint64 intervalUs) override
    {
        active = true;
        dueUs = (clock ? clock->_nowUs : 0) + std::max<qint64>(0, intervalUs);
        // Breaks ties between equal due times; a restarted timer moves behind those already
        // waiting for that moment.
        order = ++sequence;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    ManualClock *clock;
    std::function<void()> onTimeout;
    bool active = false;
    qint64 dueUs = 0;
    quint64 order = 0;
    static inline quint64 sequence = 0;
};

ManualClock::~ManualClock()
{
    for (Timer *timer : _timers)
        timer->clock = nullptr;
}

std::unique_ptr<OneShotTimer> ManualClock::createTimer(std::function<void()> onTimeout)
{
    return std::make_unique<Timer>(this, std::move(onTimeout));
}

void ManualClock::advanceUs(qint64 us)
{
    const qint64 endUs = _nowUs + std::max<qint64>(0, us);
    for (;;) {
        // Searched afresh each round, because a callback may start, stop, add or destroy timers.
        Timer *next = nullptr;
        for (Timer *timer : _timers)
            if (timer->active && timer->dueUs <= endUs
                && (!next || timer->dueUs < next->dueUs
                    || (timer->dueUs == next->dueUs && timer->order < next->order)))
                next = timer;
        if (!next)
            break;
        _nowUs = std::max(_nowUs, next->dueUs);
        // Cleared before the callback so that it can start the timer again: a 10 ms timer doing so
        // fires three times in a 30 ms advance.
        next->active = false;
        // Copy: the callback may destroy the timer.
        const std::function<void()> callback = next->onTimeout;
        callback();
    }
    _nowUs = endUs;
}

int ManualClock::activeTimers() const
{
    return int(std::count_if(_timers.begin(), _timers.end(), [](Timer *t) { return t->active; }));
}

qint64 ManualClock::nextDueInUs() const
{
    qint64 best = -1;
    for (Timer *timer : _timers)
        if (timer->active && (best < 0 || timer->dueUs - _nowUs < best))
            best = timer->dueUs - _nowUs;
    return best;
}
