#pragma once

#include "live_input/datagram_receiver.h"
#include "live_input/dmx_packet.h"

namespace live_input {

// Receives E1.31 on one universe: unicast on the bound address, and the universe's
// multicast group joined on one interface (by name) or on every multicast interface.
class SacnReceiver : public DatagramReceiver {
    Q_OBJECT
public:
    using DatagramReceiver::DatagramReceiver;

    // Binds and joins; false when the socket could not be bound. A group that cannot be
    // joined leaves unicast working (multicastJoined() tells).
    bool start(const QHostAddress &address, quint16 port, int universe, const QString &interfaceName);
    bool multicastJoined() const { return _joined > 0; }

signals:
    void packetReceived(const live_input::DmxPacket &packet);

protected:
    void onDatagram(const char *data, qsizetype size, const QHostAddress &sender, quint16 senderPort,
                    const QString &senderLabel) override;

private:
    int _joined = 0;

    QByteArray _nameField;
    QString _name;
};

} // namespace live_input
