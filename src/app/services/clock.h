#pragma once

#include <QCoro/QCoroTask>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

// A one-shot timer made by a Clock. Starting it again replaces the pending shot.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(int intervalMs) = 0;
    // To the microsecond where the timer can (the kernel's can); else the next whole
    // millisecond, never earlier.
    virtual void startUs(qint64 intervalUs) { start(int(std::min<qint64>(INT_MAX, (intervalUs + 999) / 1000))); }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Time for code whose behaviour depends on it (pacing, debounces, playlists): a monotonic
// clock and one-shot timers. The default runs on the steady clock and precise Qt timers;
// a test installs a clock it advances by hand, so timing is checked without sleeping.
class Clock {
public:
    virtual ~Clock() = default;

    // Microseconds on a monotonic clock; only differences mean anything.
    virtual qint64 nowUs() const = 0;
    qint64 nowMs() const { return nowUs() / 1000; }

    // A stopped timer that calls onTimeout on the event thread each time it fires.
    virtual std::unique_ptr<OneShotTimer> createTimer(std::function<void()> onTimeout) = 0;

    // The steady clock with precise timers: what the application runs on.
    static Clock &monotonic();
};

// Suspends the calling coroutine for intervalMs on clock's timers (a test clock resumes it
// when advanced past the moment).
QCoro::Task<void> sleepOn(Clock &clock, int intervalMs);
