/*
 * A token bucket that starts full and has no timer: take() first adds the tokens earned since the
 * last call.
 */
#include "live_input/token_bucket.h"

#include <algorithm>

namespace live_input {

TokenBucket::TokenBucket(int capacity, qint64 refillUs)
    : _capacity(std::max(1, capacity)), _refillUs(std::max<qint64>(1, refillUs)), _tokens(_capacity)
{
}

void TokenBucket::_refill(qint64 nowUs)
{
    if (!_earningSinceUs || nowUs <= *_earningSinceUs)
        return;
    // With 1000 us per token, 2500 us earn 2 tokens and leave 500 us counting.
    const qint64 earned = (nowUs - *_earningSinceUs) / _refillUs;
    if (_tokens + earned >= _capacity) {
        _tokens = _capacity;
        _earningSinceUs.reset();
        return;
    }
    _tokens += int(earned);
    // The part of an interval not yet earned carries over.
    *_earningSinceUs += earned * _refillUs;
}

bool TokenBucket::take(qint64 nowUs)
{
    _refill(nowUs);
    if (_tokens == 0)
        return false;
    // A full bucket earns nothing, so the interval starts here.
    if (_tokens == _capacity)
        _earningSinceUs = nowUs;
    --_tokens;
    return true;
}

} // namespace live_input
