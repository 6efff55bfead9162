#pragma once

#include <QString>

// One TCP endpoint of the pass-through module.
struct Endpoint {
    QString host;
    int port = 0;

    // "host:port", the form used to tell endpoints apart.
    QString key() const { return host + QLatin1Char(':') + QString::number(port); }

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};
