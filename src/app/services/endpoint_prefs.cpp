#include "services/endpoint_prefs.h"

#include "services/endpoint_input.h"
#include "services/prefs.h"
#include "services/simple_store.h"

namespace {

const QString kHostKey = QStringLiteral("preferred_host");
const QString kPortKey = QStringLiteral("preferred_port");
constexpr qint64 kMinPort = 1;
constexpr qint64 kMaxPort = 65535;

std::optional<Endpoint> validEndpoint(const std::optional<QString> &host,
                                      const std::optional<qint64> &port)
{
    // A host the address field would refuse (shorthand IPv4 kept by an older version, text
    // edited by hand) would send the first attempt somewhere else: no value.
    if (!host || !isAcceptedHost(*host) || !port || *port < kMinPort || *port > kMaxPort)
        return std::nullopt;
    return Endpoint{*host, int(*port)};
}

} // namespace

// Both values come from one place: the platform store when it works and holds both,
// else the file.
std::optional<Endpoint> EndpointPrefs::load()
{
    const prefs::PlatformRead<QString> host = prefs::platformString(kHostKey);
    const prefs::PlatformRead<qint64> port = prefs::platformInt(kPortKey);
    if (host.ok && port.ok) {
        if (const auto endpoint = validEndpoint(host.value, port.value))
            return endpoint;
    }
    const std::vector<std::optional<QString>> file = SimpleStore::getStrings(QStringList{kHostKey, kPortKey});
    return validEndpoint(file[0], file[1] ? prefs::parseDecimal(*file[1]) : std::nullopt);
}

void EndpointPrefs::save(const Endpoint &endpoint)
{
    prefs::writeString(kHostKey, endpoint.host, prefs::Write::PlatformElseFile);
    prefs::writeInt(kPortKey, endpoint.port, prefs::Write::PlatformElseFile,
                    QString::number(endpoint.port));
}
