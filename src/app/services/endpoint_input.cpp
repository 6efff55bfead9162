#include "services/endpoint_input.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

constexpr int kMaxHostLength = 253;

// Letters, digits and inner hyphens in dot-separated labels of 1 to 63 characters.
bool isHostName(const QString &host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > kMaxHostLength)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    // All-numeric dotted text is an address, and then it must be a valid one.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    if (numeric.match(host).hasMatch())
        return QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol;
    return true;
}

} // namespace

std::variant<Endpoint, EndpointInputError> parseEndpointInput(const QString &text)
{
    const QString input = text.trimmed();
    if (input.isEmpty())
        return EndpointInputError::Empty;

    QString host;
    QString portText;
    if (input.startsWith(QLatin1Char('['))) {
        const qsizetype close = input.indexOf(QLatin1Char(']'));
        if (close < 0)
            return EndpointInputError::BadHost;
        host = input.mid(1, close - 1);
        const QHostAddress address(host);
        if (address.protocol() != QAbstractSocket::IPv6Protocol)
            return EndpointInputError::BadHost;
        const QString rest = input.mid(close + 1);
        if (!rest.startsWith(QLatin1Char(':')))
            return EndpointInputError::MissingPort;
        portText = rest.mid(1);
    } else {
        const qsizetype colon = input.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return isHostName(input) ? EndpointInputError::MissingPort : EndpointInputError::BadHost;
        host = input.left(colon);
        portText = input.mid(colon + 1);
        if (host.contains(QLatin1Char(':')) || !isHostName(host))
            return EndpointInputError::BadHost;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (portText.isEmpty())
        return EndpointInputError::MissingPort;
    if (!digits.match(portText).hasMatch())
        return EndpointInputError::BadPort;
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return EndpointInputError::BadPort;
    return Endpoint{host, port};
}
