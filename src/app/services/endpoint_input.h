#pragma once

#include "services/endpoint.h"

#include <QString>
#include <variant>

// A module address typed by the user: "host:port" with a host name, an IPv4 literal or a
// bracketed IPv6 literal ("[fe80::1]:5000"), and a port 1-65535.
enum class EndpointInputError { Empty, BadHost, MissingPort, BadPort };

std::variant<Endpoint, EndpointInputError> parseEndpointInput(const QString &text);
