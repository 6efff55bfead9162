#pragma once

#include "services/endpoint.h"

#include <optional>

// The endpoint that last connected, under "preferred_host" and "preferred_port".
// A stored host that the address field would refuse, or a port outside 1..65535, counts
// as no value.
class EndpointPrefs {
public:
    static std::optional<Endpoint> load();
    static void save(const Endpoint &endpoint);
};
