/*
 * Turns user text into addresses and ports, writes sender lists back as text, and decides which
 * senders are allowed. The parsers return nullopt for text they refuse, and the two that read a
 * port share portNumber. OscOverrides is laid over a copy of the settings, so the caller's own
 * stay as they were.
 */
#include "osc/osc_settings.h"

#include <QRegularExpression>

namespace osc {

namespace {

// Accepts 1 to 65535 written in one to five digits. The pattern shuts out signs and keeps the
// value at 99999 or less, so toInt cannot overflow.
std::optional<quint16> portNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// An IPv4-mapped IPv6 address is the IPv4 one.
QHostAddress plain(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : address;
}

} // namespace

bool OscSettings::allows(const QHostAddress &sender) const
{
    if (allowedSenders.isEmpty())
        return true;
    // Both sides go through plain, as a socket may report an IPv4 sender in IPv6-mapped form.
    const QHostAddress from = plain(sender);
    for (const QHostAddress &allowed : allowedSenders)
        if (plain(allowed) == from)
            return true;
    return false;
}

// listenPort and feedbackHost are the switches: a listen address or feedback port given without
// them is ignored. A listen port without an address means localhost, not the stored address, and a
// feedback host by itself does not turn the server on.
OscSettings OscOverrides::appliedTo(OscSettings settings) const
{
    if (listenPort) {
        settings.enabled = true;
        settings.listenPort = *listenPort;
        settings.listenAddress = listenAddress.value_or(QHostAddress(QHostAddress::LocalHost));
    }
    if (feedbackHost) {
        settings.feedbackHost = *feedbackHost;
        settings.feedbackPort = feedbackPort.value_or(0);
    }
    return settings;
}

std::optional<ListenPlace> parseListenPlace(const QString &given)
{
    const QString text = given.trimmed();
    ListenPlace place;
    QString portText = text;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QStringLiteral("]:"));
        if (close < 0)
            return std::nullopt;
        QHostAddress address;
        if (!address.setAddress(text.mid(1, close - 1)) || address.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        place.address = address;
        portText = text.mid(close + 2);
    } else if (const qsizetype colon = text.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        // The last colon also splits an IPv6 address written without brackets, and the protocol
        // check then refuses it. Text with no colon skips this branch and is read as a port alone.
        QHostAddress address;
        if (!address.setAddress(text.left(colon)) || address.protocol() != QAbstractSocket::IPv4Protocol)
            return std::nullopt;
        place.address = address;
        portText = text.mid(colon + 1);
    }
    const std::optional<quint16> port = portNumber(portText);
    if (!port)
        return std::nullopt;
    place.port = *port;
    return place;
}

std::optional<HostPort> parseHostPort(const QString &given)
{
    const QString text = given.trimmed();
    QString host;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QStringLiteral("]:"));
        if (close < 0)
            return std::nullopt;
        host = text.mid(1, close - 1);
        QHostAddress address;
        if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        portText = text.mid(close + 2);
    } else {
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        // Refuses a missing colon (-1) and an empty host (0); "desk:9000" has its colon at 4 and
        // gives "desk" and "9000".
        if (colon <= 0)
            return std::nullopt;
        host = text.left(colon);
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$"));
        if (!name.match(host).hasMatch())
            return std::nullopt;
        portText = text.mid(colon + 1);
    }
    const std::optional<quint16> port = portNumber(portText);
    if (!port)
        return std::nullopt;
    return HostPort{host, *port};
}

// One bad item refuses the whole text. That differs from an empty list, which blank text gives and
// which allows takes as everyone.
std::optional<QList<QHostAddress>> parseSenderList(const QString &text)
{
    QList<QHostAddress> out;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &item : text.split(separators, Qt::SkipEmptyParts)) {
        QHostAddress address;
        if (!address.setAddress(item))
            return std::nullopt;
        out.append(address);
    }
    return out;
}

// The ", " between items is among parseSenderList's separators, so the text can be read back.
QString senderListText(const QList<QHostAddress> &senders)
{
    QStringList out;
    for (const QHostAddress &sender : senders)
        out.append(sender.toString());
    return out.join(QStringLiteral(", "));
}

} // namespace osc
