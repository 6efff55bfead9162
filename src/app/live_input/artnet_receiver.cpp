/*
 * Receives Art-Net datagrams, emits their levels and answers polls. The base class hands datagrams
 * to onDatagram: a poll reply names its sender, levels are emitted with the name known so far, and
 * a poll gets a rationed reply with the port address given to start. Levels from a sender absent
 * from _names also set off a poll to it, whose reply supplies the name for later packets.
 */
#include "live_input/artnet_receiver.h"

#include "live_input/artnet_parser.h"
#include "services/clock.h"

#include <QNetworkInterface>

namespace live_input {

ArtNetReceiver::ArtNetReceiver(Clock &clock, QObject *parent) : DatagramReceiver(parent), _clock(clock) {}

bool ArtNetReceiver::start(const QHostAddress &address, quint16 port, int portAddress)
{
    _portAddress = portAddress;
    // Broadcasts reach only a socket bound to every address.
    return bind(address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address, port);
}

quint32 ArtNetReceiver::_replyAddressFor(const QHostAddress &sender) const
{
    bool ok = false;
    const quint32 senderIpv4 = sender.toIPv4Address(&ok);
    // A poller on this machine gets its own loopback address back, before the interfaces' subnets
    // are tried.
    if (ok && QHostAddress(senderIpv4).isLoopback())
        return senderIpv4;
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : candidate.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol
                && sender.isInSubnet(entry.ip(), entry.prefixLength()))
                return entry.ip().toIPv4Address();
    return localAddress().toIPv4Address();
}

void ArtNetReceiver::onDatagram(const char *data, qsizetype size, const QHostAddress &sender,
                                quint16 senderPort, const QString &senderLabel)
{
    const std::optional<ArtNetMessage> message = parseArtNet(data, size);
    if (!message) {
        if (const std::optional<QString> name = artPollReplyShortName(data, size)) {
            // A full table is emptied as a whole, so senders still active are asked for their
            // names again.
            if (_names.size() >= kMaxNamedSenders && !_names.contains(senderLabel))
                _names.clear();
            _names.insert(senderLabel, *name);
        }
        return;
    }
    if (const ArtDmx *dmx = std::get_if<ArtDmx>(&*message)) {
        DmxPacket packet = artNetPacket(*dmx, senderLabel);
        const auto known = _names.constFind(senderLabel);
        if (known != _names.cend()) {
            packet.sourceName = *known;
        } else {
            if (_names.size() >= kMaxNamedSenders)
                _names.clear();
            _names.insert(senderLabel, QString()); // asked: not again
            socket().writeDatagram(buildArtPoll(), sender, senderPort);
        }
        emit packetReceived(packet);
        return;
    }
    // Polls alone use up the ration: of five arriving together, four are answered and the fifth is
    // only counted.
    if (!_replies.take(_clock.nowUs())) {
        ++_pollsRefused;
        return;
    }
    ArtNodeInfo node;
    node.ipv4 = _replyAddressFor(sender);
    node.portAddress = _portAddress;
    node.shortName = QStringLiteral("Tindra");
    node.longName = QStringLiteral("Tindra fixture remote");
    socket().writeDatagram(buildArtPollReply(node), sender, senderPort);
    ++_pollsAnswered;
}

} // namespace live_input
