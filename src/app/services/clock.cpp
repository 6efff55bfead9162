#include "services/clock.h"

#include "services/completion.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>

namespace {

class PreciseOneShot final : public OneShotTimer {
public:
    explicit PreciseOneShot(std::function<void()> onTimeout)
    {
        _timer.setSingleShot(true);
        // The intervals that use this are a few milliseconds to a few minutes; coarse
        // timers may fire 5 % off, which would break pacing and playlist steps.
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, std::move(onTimeout));
    }
    void start(int intervalMs) override { _timer.start(intervalMs); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

class MonotonicClock final : public Clock {
public:
    qint64 nowUs() const override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::unique_ptr<OneShotTimer> createTimer(std::function<void()> onTimeout) override
    {
        return std::make_unique<PreciseOneShot>(std::move(onTimeout));
    }
};

} // namespace

Clock &Clock::monotonic()
{
    static MonotonicClock clock;
    return clock;
}

QCoro::Task<void> sleepOn(Clock &clock, int intervalMs)
{
    Completion<bool> done;
    const std::unique_ptr<OneShotTimer> timer = clock.createTimer([done]() mutable { done.complete(true); });
    timer->start(intervalMs);
    co_await done;
}
