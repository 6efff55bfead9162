#pragma once

#include "services/endpoint.h"

#include <QString>
#include <variant>

// A module address typed by the user: "host:port" with a host name, a full dotted-quad IPv4
// literal or a bracketed IPv6 literal ("[fe80::1]:5000"), and a port 1-65535. Shorthand
// IPv4 ("127.1", "1.2.3") is refused: the resolver would expand it to another address.
enum class EndpointInputError { Empty, BadHost, MissingPort, BadPort };

std::variant<Endpoint, EndpointInputError> parseEndpointInput(const QString &text);

// A bare host as an Endpoint holds it: a host name, a dotted quad or an IPv6 literal
// without brackets. The same rule as the typed text's host.
bool isAcceptedHost(const QString &host);
