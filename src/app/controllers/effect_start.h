#pragma once

#include <optional>

class PassThroughController;

// Starts an effect the way every caller must: its own command first, then speed, then
// brightness, so the fixture never runs the new effect at a stale level. A code outside the
// catalogue still reaches the fixture as a plain mode. A speed or brightness left out is not
// sent.
void startEffect(PassThroughController &controller, int effectCode, std::optional<int> speed,
                 std::optional<int> brightness);
