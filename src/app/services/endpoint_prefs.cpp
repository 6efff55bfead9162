#include "services/endpoint_prefs.h"

#include "services/key_value_store.h"
#include "services/simple_store.h"

namespace {

const QString kHostKey = QStringLiteral("preferred_host");
const QString kPortKey = QStringLiteral("preferred_port");
constexpr qint64 kMinPort = 1;
constexpr qint64 kMaxPort = 65535;

std::optional<Endpoint> validEndpoint(const std::optional<QString> &host,
                                      const std::optional<qint64> &port)
{
    if (!host || host->isEmpty() || !port || *port < kMinPort || *port > kMaxPort)
        return std::nullopt;
    return Endpoint{*host, int(*port)};
}

// Decimal digits with an optional sign, nothing else.
std::optional<qint64> parseDecimal(const QString &text)
{
    const QStringView digits = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))
                                   ? QStringView(text).mid(1)
                                   : QStringView(text);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<Endpoint> EndpointPrefs::load()
{
    std::optional<QString> host;
    std::optional<qint64> port;
    const bool storeWorked = usePlatformStore([&](KeyValueStore &store) {
        host = store.getString(kHostKey);
        port = store.getInt(kPortKey);
    });
    if (storeWorked) {
        if (const auto endpoint = validEndpoint(host, port))
            return endpoint;
    }
    const std::optional<QString> fileHost = SimpleStore::getString(kHostKey);
    const std::optional<QString> filePort = SimpleStore::getString(kPortKey);
    return validEndpoint(fileHost, filePort ? parseDecimal(*filePort) : std::nullopt);
}

void EndpointPrefs::save(const Endpoint &endpoint)
{
    const bool stored = usePlatformStore([&](KeyValueStore &store) {
        store.setString(kHostKey, endpoint.host);
        store.setInt(kPortKey, endpoint.port);
    });
    if (!stored) {
        SimpleStore::setString(kHostKey, endpoint.host);
        SimpleStore::setString(kPortKey, QString::number(endpoint.port));
    }
}
