#include "services/clock.h"

#include "services/completion.h"

#include <QCoro/QCoroTask>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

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

#ifdef __linux__
// The event loop rounds every timer wait up to a whole millisecond, which makes a 4 ms
// pause last 4.5 ms on average; a frame sequence of short pauses adds that up. A kernel
// timer wakes the loop through its descriptor when it expires, to the microsecond. Setting
// it again (to start or stop) clears an expiry not yet read, so a replaced shot never fires.
class KernelOneShot final : public OneShotTimer {
public:
    static std::unique_ptr<OneShotTimer> create(std::function<void()> onTimeout)
    {
        const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<OneShotTimer>(new KernelOneShot(fd, std::move(onTimeout)));
    }
    ~KernelOneShot() override
    {
        _notifier.setEnabled(false);
        ::close(_fd);
    }
    void start(int intervalMs) override { startUs(qint64(intervalMs) * 1000); }
    void startUs(qint64 intervalUs) override
    {
        // A zero value would disarm the kernel timer: the shortest shot is one microsecond.
        const qint64 ns = std::max<qint64>(intervalUs * 1000, 1'000);
        itimerspec shot{};
        shot.it_value.tv_sec = time_t(ns / 1'000'000'000);
        shot.it_value.tv_nsec = long(ns % 1'000'000'000);
        _active = ::timerfd_settime(_fd, 0, &shot, nullptr) == 0;
    }
    void stop() override
    {
        // Never armed, fired or stopped already: nothing to tell the kernel.
        if (!_active)
            return;
        const itimerspec disarm{};
        ::timerfd_settime(_fd, 0, &disarm, nullptr);
        _active = false;
    }
    bool isActive() const override { return _active; }

private:
    KernelOneShot(int fd, std::function<void()> onTimeout)
        : _fd(fd), _notifier(fd, QSocketNotifier::Read), _onTimeout(std::move(onTimeout))
    {
        QObject::connect(&_notifier, &QSocketNotifier::activated, [this] {
            // Re-armed or stopped since the kernel marked it: nothing has expired.
            if (!_takeExpiry() || !_active)
                return;
            _active = false;
            // The callback may end this timer's owner, and this timer with it.
            const std::function<void()> onTimeout = _onTimeout;
            onTimeout();
        });
    }
    // Reads (and so clears) the expiry count: true when the armed shot has expired.
    bool _takeExpiry()
    {
        quint64 expirations = 0;
        return ::read(_fd, &expirations, sizeof expirations) == sizeof expirations && expirations > 0;
    }

    int _fd;
    bool _active = false;
    QSocketNotifier _notifier;
    std::function<void()> _onTimeout;
};

// Short waits (the pacing of frames, a few milliseconds) on a kernel timer made at the first
// of them; longer ones (long presses, time-outs, playlist steps) on a Qt timer. Every kernel
// timer is one more descriptor the event loop polls at each pass, and most timers never wait
// for less than a tenth of a second.
class SplitOneShot final : public OneShotTimer {
public:
    static constexpr qint64 kKernelBelowUs = 50'000;

    explicit SplitOneShot(std::function<void()> onTimeout) : _onTimeout(std::move(onTimeout)) {}
    void start(int intervalMs) override { startUs(qint64(intervalMs) * 1000); }
    void startUs(qint64 intervalUs) override
    {
        if (intervalUs < kKernelBelowUs) {
            if (!_kernel)
                _kernel = KernelOneShot::create(_onTimeout);
            if (_kernel) {
                if (_precise)
                    _precise->stop();
                _kernel->startUs(intervalUs);
                return;
            }
        }
        if (_kernel)
            _kernel->stop();
        if (!_precise)
            _precise = std::make_unique<PreciseOneShot>(_onTimeout);
        _precise->startUs(intervalUs);
    }
    void stop() override
    {
        if (_kernel)
            _kernel->stop();
        if (_precise)
            _precise->stop();
    }
    bool isActive() const override
    {
        return (_kernel && _kernel->isActive()) || (_precise && _precise->isActive());
    }

private:
    std::function<void()> _onTimeout;
    std::unique_ptr<OneShotTimer> _kernel;
    std::unique_ptr<OneShotTimer> _precise;
};
#endif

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
#ifdef __linux__
        return std::make_unique<SplitOneShot>(std::move(onTimeout));
#else
        return std::make_unique<PreciseOneShot>(std::move(onTimeout));
#endif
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
