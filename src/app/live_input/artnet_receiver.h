#pragma once

#include "live_input/datagram_receiver.h"
#include "live_input/dmx_packet.h"
#include "live_input/token_bucket.h"

#include <QHash>

class Clock;

namespace live_input {

// Receives Art-Net: ArtDmx unicast and broadcast on the bound address, and answers ArtPoll
// with an ArtPollReply so controllers list this node with its universe. A reply is 17 times
// the size of a poll and a poll's sender is easily made up, so replies are rationed: a
// burst of kPollReplyBurst, then one per kPollReplyEveryMs, whoever asks (a controller polls
// every 2.5 to 3 s and waits 3 s for the answer).
class ArtNetReceiver : public DatagramReceiver {
    Q_OBJECT
public:
    static constexpr int kPollReplyBurst = 4;
    static constexpr int kPollReplyEveryMs = 250;

    // Replies are rationed on clock (tests advance it by hand).
    explicit ArtNetReceiver(Clock &clock, QObject *parent = nullptr);

    bool start(const QHostAddress &address, quint16 port, int portAddress);
    qint64 pollsAnswered() const { return _pollsAnswered; }
    // Polls left unanswered because they came too fast.
    qint64 pollsRefused() const { return _pollsRefused; }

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

    Clock &_clock;
    TokenBucket _replies{kPollReplyBurst, qint64(kPollReplyEveryMs) * 1000};
    int _portAddress = 0;
    qint64 _pollsAnswered = 0;
    qint64 _pollsRefused = 0;
    QHash<QString, QString> _names;
};

} // namespace live_input
