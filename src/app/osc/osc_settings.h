#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

namespace osc {

// What the user chose for OSC: off unless turned on; where to listen (this machine alone
// unless another address is chosen), which senders are taken when listening beyond it, and
// where feedback goes.
struct OscSettings {
    static constexpr quint16 kDefaultPort = 9000;

    bool enabled = false;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 listenPort = kDefaultPort;
    // Empty: every sender that reaches the port.
    QList<QHostAddress> allowedSenders;
    // Empty host: no feedback.
    QString feedbackHost;
    quint16 feedbackPort = 0;

    bool hasFeedback() const { return !feedbackHost.isEmpty() && feedbackPort != 0; }
    bool listensBeyondThisMachine() const { return !listenAddress.isLoopback(); }
    // Whether a message from sender is taken.
    bool allows(const QHostAddress &sender) const;

    bool operator==(const OscSettings &) const = default;
};

// Values given for one run (the command line): a place to listen turns OSC on.
struct OscOverrides {
    std::optional<QHostAddress> listenAddress;
    std::optional<quint16> listenPort;
    std::optional<QString> feedbackHost;
    std::optional<quint16> feedbackPort;

    bool isEmpty() const { return !listenPort && !feedbackHost; }
    OscSettings appliedTo(OscSettings settings) const;
};

// "[ADDRESS:]PORT": an IPv4 address (or a bracketed IPv6 one) and a port from 1; the
// address is none when only the port is given.
struct ListenPlace {
    std::optional<QHostAddress> address;
    quint16 port = 0;
};
std::optional<ListenPlace> parseListenPlace(const QString &text);

// "HOST:PORT": an address or a host name, and a port from 1.
struct HostPort {
    QString host;
    quint16 port = 0;
};
std::optional<HostPort> parseHostPort(const QString &text);

// Sender addresses separated by commas or spaces; none when one of them is not an address.
std::optional<QList<QHostAddress>> parseSenderList(const QString &text);
QString senderListText(const QList<QHostAddress> &senders);

} // namespace osc
