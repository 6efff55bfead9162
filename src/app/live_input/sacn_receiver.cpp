/*
 * Listens for E1.31 on one universe and turns each accepted datagram into a packetReceived signal.
 * start() binds first, since a group can be joined only on a bound socket, and counts the joins
 * that multicastJoined() reports. onDatagram() then parses, adds the source name from a one-entry
 * cache and emits.
 */
#include "live_input/sacn_receiver.h"

#include "live_input/sacn_parser.h"

#include <QNetworkInterface>

namespace live_input {

bool SacnReceiver::start(const QHostAddress &address, quint16 port, int universe, const QString &interfaceName)
{
    _joined = 0;
    const QHostAddress bindAddress = address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
    if (!bind(bindAddress, port))
        return false;
    // A socket bound to one unicast address never sees multicast datagrams.
    if (bindAddress != QHostAddress(QHostAddress::AnyIPv4))
        return true;
    const QHostAddress group(sacnMulticastGroup(universe));
    // The named interface is the only one tried: if it is missing or refuses, the count stays 0
    // and start() still succeeds.
    if (!interfaceName.isEmpty()) {
        const QNetworkInterface chosen = QNetworkInterface::interfaceFromName(interfaceName);
        if (chosen.isValid() && socket().joinMulticastGroup(group, chosen))
            ++_joined;
        return true;
    }
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces()) {
        const auto flags = candidate.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::CanMulticast)
            && socket().joinMulticastGroup(group, candidate))
            ++_joined;
    }
    // No interface took the group, so the system is left to choose one.
    if (_joined == 0 && socket().joinMulticastGroup(group))
        ++_joined;
    return true;
}

void SacnReceiver::onDatagram(const char *data, qsizetype size, const QHostAddress &, quint16,
                              const QString &senderLabel)
{
    std::optional<DmxPacket> packet = sacnPacket(data, size, senderLabel);
    if (!packet)
        return;
    // A source sends the same name in every packet: it is read again only when the field
    // differs from the previous packet's.
    const QByteArrayView field(data + kSacnSourceNameOffset, kSacnSourceNameSize);
    if (field != QByteArrayView(_nameField)) {
        // A copy, because the view points into the caller's buffer.
        _nameField = field.toByteArray();
        _name = sacnSourceName(data);
    }
    packet->sourceName = _name;
    emit packetReceived(*packet);
}

} // namespace live_input
