#pragma once

#include "osc/osc_message.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class OneShotTimer;

namespace osc {

// Feedback out, coalesced per address: a value goes out when it differs from the last one
// sent, at most kPerSecond times a second for each address. A value that comes sooner waits
// for its address's turn, and only the newest waiting one is sent then.
class Feedback {
public:
    static constexpr int kPerSecond = 30;
    // Between two sends of one address: 29 in any second as sent, and never more than
    // kPerSecond for a receiver that gets some of them up to 50 ms late.
    static constexpr qint64 kIntervalUs = 35'000;

    using Send = std::function<void(const Message &)>;

    // Timed on clock; send puts a message on the wire.
    Feedback(Clock &clock, Send send);
    ~Feedback();

    // What an address shows now.
    void publish(const Message &value);
    // Every address's newest value goes out again, each at its own rate.
    void resendAll();
    // Nothing counts as sent any more (a new destination gets every value).
    void forgetSent();

    qint64 sentCount() const { return _sent; }

private:
    struct Slot {
        Message newest;
        std::optional<Message> lastSent;
        std::optional<qint64> lastSentUs;
        std::unique_ptr<OneShotTimer> timer;
    };

    void _offer(Slot &slot);
    void _sendNow(Slot &slot);

    Clock &_clock;
    Send _send;
    QHash<QString, std::shared_ptr<Slot>> _slots;
    qint64 _sent = 0;
};

} // namespace osc
