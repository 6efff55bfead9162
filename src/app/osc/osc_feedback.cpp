/*
 * Paces outgoing values with one slot per address, each with its own one-shot timer. publish
 * stores the newest value, and _offer then drops it as unchanged, sends it at once or leaves it to
 * the timer. Slots are never removed, which keeps the raw pointer in each timer's callback valid.
 */
#include "osc/osc_feedback.h"

#include "services/clock.h"

namespace osc {

Feedback::Feedback(Clock &clock, Send send) : _clock(clock), _send(std::move(send)) {}

Feedback::~Feedback() = default;

void Feedback::publish(const Message &value)
{
    std::shared_ptr<Slot> &slot = _slots[value.address];
    if (!slot) {
        slot = std::make_shared<Slot>();
        Slot *raw = slot.get();
        slot->timer = _clock.createTimer([this, raw] { _sendNow(*raw); });
    }
    slot->newest = value;
    _offer(*slot);
}

void Feedback::resendAll()
{
    forgetSent();
    for (const std::shared_ptr<Slot> &slot : std::as_const(_slots))
        _offer(*slot);
}

void Feedback::forgetSent()
{
    // lastSentUs stays, so a value sent again still keeps its address's rate.
    for (const std::shared_ptr<Slot> &slot : std::as_const(_slots))
        slot->lastSent.reset();
}

void Feedback::_offer(Slot &slot)
{
    if (slot.lastSent == slot.newest) {
        // Back to what went out last: a change still waiting is no change any more.
        slot.timer->stop();
        return;
    }
    if (slot.timer->isActive())
        return;
    const qint64 nowUs = _clock.nowUs();
    if (!slot.lastSentUs || nowUs - *slot.lastSentUs >= kIntervalUs) {
        _sendNow(slot);
        return;
    }
    // Waits out the rest of the interval: last sent at 100'000 and now 110'000 gives 100'000 +
    // 35'000 - 110'000 = 25'000.
    slot.timer->startUs(*slot.lastSentUs + kIntervalUs - nowUs);
}

void Feedback::_sendNow(Slot &slot)
{
    slot.timer->stop();
    slot.lastSent = slot.newest;
    slot.lastSentUs = _clock.nowUs();
    ++_sent;
    if (_send)
        _send(slot.newest);
}

} // namespace osc
