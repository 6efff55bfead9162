#pragma once

#include <QByteArray>
#include <atomic>
#include <vector>

// A flood of lighting-network datagrams to 127.0.0.1:port, written from a thread of the
// caller's (run() returns when it ends): a quarter each of a desk's changing universe,
// damaged packets, random bytes and made-up sources at a lower priority; or nothing but
// Art-Net polls, with the answers that come back counted. The packets are
// made beforehand and written in batches of one system call each, so the sender itself
// allocates nothing and keeps up with rates a receiver must prove it can take.
namespace dmx_packets {

class Flood {
public:
    static constexpr int kPoolSize = 1024; // 256 desk packets: their sequence runs on across rounds
    // The desk's component identifier (its packets are the ones to follow).
    static QByteArray deskCid() { return QByteArray(16, '\x11'); }
    // After an ArtPoll flood, how long answers are still counted once the sending ends.
    static constexpr int kAnswerGraceMs = 500;

    enum class Content {
        Mixed,   // the sACN mix above
        ArtPolls // nothing but ArtPolls: each asks the receiver for an answer
    };

    Flood(quint16 port, int packetsPerSecond, int seconds, Content content = Content::Mixed);
    void run();

    std::atomic<bool> done{false};
    std::atomic<qint64> sent{0};
    // Datagrams that came back to the sending socket (answers), the grace time included.
    std::atomic<qint64> answered{0};
    // How long the sending took, in microseconds (set when done).
    std::atomic<qint64> elapsedUs{0};

private:
    void _countAnswers(int fd);

    quint16 _port;
    Content _content;
    int _packetsPerSecond;
    int _seconds;
    std::vector<QByteArray> _pool;
};

} // namespace dmx_packets
