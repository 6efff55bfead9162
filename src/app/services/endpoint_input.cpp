#include "services/endpoint_input.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kMaxHostLength = 253;
constexpr int kQuadParts = 4;
constexpr int kMaxOctet = 255;

// A label the system resolver would read as a number (decimal, 0-octal or 0x-hex).
bool isNumericLabel(const QString &label)
{
    static const QRegularExpression number(QStringLiteral("^([0-9]+|0[xX][0-9A-Fa-f]*)$"));
    return number.match(label).hasMatch();
}

// Exactly four decimal octets 0-255, without leading zeros: the only IPv4 form accepted.
// Shorter forms ("127.1", "1.2.3") and octal or hex octets are what the resolver expands
// to some other address, so a typo would reach another host.
bool isDottedQuad(const QStringList &labels)
{
    if (labels.size() != kQuadParts)
        return false;
    for (const QString &part : labels) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > kMaxOctet)
            return false;
    }
    return true;
}

// A host name (letters, digits and inner hyphens in dot-separated labels of 1 to 63
// characters) or a full dotted quad.
bool isHostName(const QString &host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > kMaxHostLength)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    // Text made of numbers only is an address, and then it must be a whole one. A numeric
    // last label is never a name either (no top-level domain is all digits).
    const bool allNumeric = std::all_of(labels.cbegin(), labels.cend(), isNumericLabel);
    if (allNumeric || isNumericLabel(labels.last()))
        return isDottedQuad(labels);
    return true;
}

} // namespace

bool isAcceptedHost(const QString &host)
{
    if (host.contains(QLatin1Char(':')))
        return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    return isHostName(host);
}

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
