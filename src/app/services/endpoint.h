#pragma once

#include <QString>

// One TCP endpoint of the pass-through module. The host is kept bare ("::1", not "[::1]"),
// as the socket and the stored "preferred_host" take it.
struct Endpoint {
    QString host;
    int port = 0;

    // "host:port", the form shown to the user and used to tell endpoints apart. An IPv6
    // host is bracketed ("[::1]:5000"), so the text reads back as the same endpoint.
    QString key() const
    {
        const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
        return shownHost + QLatin1Char(':') + QString::number(port);
    }

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};
