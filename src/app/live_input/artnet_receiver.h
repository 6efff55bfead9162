#pragma once

#include "live_input/datagram_receiver.h"
#include "live_input/dmx_packet.h"

#include <QHash>

namespace live_input {

// Receives Art-Net: ArtDmx unicast and broadcast on the bound address, and answers every
// ArtPoll with an ArtPollReply so controllers list this node with its universe.
class ArtNetReceiver : public DatagramReceiver {
    Q_OBJECT
public:
    using DatagramReceiver::DatagramReceiver;

    bool start(const QHostAddress &address, quint16 port, int portAddress);
    qint64 pollsAnswered() const { return _pollsAnswered; }

signals:
    void packetReceived(const live_input::DmxPacket &packet);

protected:
    void onDatagram(const char *data, qsizetype size, const QHostAddress &sender, quint16 senderPort,
                    const QString &senderLabel) override;

private:
    // The address of ours a poller reaches: on the poller's subnet, else the bound one.
    quint32 _replyAddressFor(const QHostAddress &sender) const;

    // Senders are named by their ArtPollReply's short name: a sender of levels whose
    // name is not known yet is asked once.
    static constexpr int kMaxNamedSenders = 64;

    int _portAddress = 0;
    qint64 _pollsAnswered = 0;
    QHash<QString, QString> _names;
};

} // namespace live_input
