#include "services/periodic_timer.h"

#include <algorithm>

PeriodicTimer::PeriodicTimer(Clock &clock, std::function<void()> onTick)
    : _clock(clock), _onTick(std::move(onTick)), _shot(clock.createTimer([this] { _fire(); }))
{
}

void PeriodicTimer::start(int intervalMs)
{
    // A zero interval would tick in a busy loop; the shortest period is one millisecond.
    _intervalUs = qint64(std::max(1, intervalMs)) * 1000;
    const qint64 nowUs = _clock.nowUs();
    _dueUs = nowUs + _intervalUs;
    _arm(nowUs);
}

void PeriodicTimer::stop() { _shot->stop(); }

void PeriodicTimer::_arm(qint64 nowUs)
{
    // Rounded up: a one-shot counts whole milliseconds, and a tick must never come early.
    _shot->start(int((_dueUs - nowUs + 999) / 1000));
}

void PeriodicTimer::_fire()
{
    const qint64 nowUs = _clock.nowUs();
    _dueUs += _intervalUs;
    if (_dueUs <= nowUs)
        _dueUs += ((nowUs - _dueUs) / _intervalUs + 1) * _intervalUs;
    // Armed before the tick runs: the tick may stop or restart this timer, or end its owner
    // and this timer with it, so nothing of this object is touched after it.
    _arm(nowUs);
    const std::function<void()> onTick = _onTick;
    onTick();
}
