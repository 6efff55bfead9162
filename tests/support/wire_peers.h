#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// Many loopback module stand-ins served by one thread of their own with poll(): each keeps
// the 9-byte frames it receives with the kernel's receive time (SO_TIMESTAMPNS, wall clock
// ns, as nowNs()), so what reaches the wire is timed as the bytes arrived, however late this
// thread got round to reading them, and without the event loop under test serving the peers.
// Telemetry queries are answered at once, as a module does.
class WirePeers {
public:
    struct Frame {
        qint64 ns;
        QByteArray bytes;
    };

    WirePeers() = default;
    ~WirePeers();
    WirePeers(const WirePeers &) = delete;
    WirePeers &operator=(const WirePeers &) = delete;

    // Listens on count loopback ports and starts the thread.
    bool listen(int count);
    int count() const { return int(_peers.size()); }
    quint16 port(int index) const { return _peers[size_t(index)].port; }
    bool connected(int index) const { return _peers[size_t(index)].connFd.load() >= 0; }
    // The frames peer index received since the last take.
    std::vector<Frame> take(int index);

    static qint64 nowNs();

private:
    struct Peer {
        int listenFd = -1;
        std::atomic<int> connFd{-1};
        quint16 port = 0;
        QByteArray partial;
        std::vector<Frame> frames;
        Peer() = default;
        Peer(Peer &&other) noexcept : listenFd(other.listenFd), connFd(other.connFd.load()), port(other.port) {}
    };
    void _run();
    void _readQueued(Peer &peer);

    std::vector<Peer> _peers;
    std::atomic<bool> _stop{false};
    int _wakeFds[2] = {-1, -1};
    std::thread _thread;
    std::mutex _mutex;
};
