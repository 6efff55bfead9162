#pragma once

#include <QtGlobal>
#include <optional>

namespace live_input {

// Allows a burst of `capacity` actions, then one per `refillUs`: what a flood of requests
// may make us do, whatever its rate. Times are a Clock's microseconds.
class TokenBucket {
public:
    TokenBucket(int capacity, qint64 refillUs);

    // Whether an action may happen at nowUs; takes its token when it may.
    bool take(qint64 nowUs);

private:
    void _refill(qint64 nowUs);

    int _capacity;
    qint64 _refillUs;
    int _tokens;
    // When the token being earned began to count; none while the bucket is full.
    std::optional<qint64> _earningSinceUs;
};

} // namespace live_input
