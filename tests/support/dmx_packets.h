#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>
#include <cstdint>

// Lighting-network packets as a desk writes them, built from the published layouts (not
// from the app's parsers), and a sender that writes them to loopback.
namespace dmx_packets {

struct SacnOptions {
    int universe = 1;
    int priority = 100;
    std::uint8_t sequence = 0;
    bool preview = false;
    bool terminated = false;
    int startCode = 0;
    QByteArray cid = QByteArray(16, '\x42');
    QByteArray sourceName = "test desk";
};

// A complete E1.31 data packet carrying `levels` (1..512 slots).
QByteArray sacn(const QByteArray &levels, const SacnOptions &options = {});

// A complete ArtDmx packet for a 15-bit port address; levels padded to an even length.
QByteArray artDmx(const QByteArray &levels, int portAddress, std::uint8_t sequence = 0);
QByteArray artPoll();

// `count` levels, all `level`.
inline QByteArray flat(int count, int level) { return QByteArray(count, char(level)); }
// Levels with the given values from slot `address` on (1-based), zero elsewhere.
QByteArray at(int address, std::initializer_list<int> values, int count = 512);

// A loopback UDP port nobody had bound a moment ago.
quint16 freeUdpPort();

// Writes datagrams to 127.0.0.1:port.
class Sender {
public:
    explicit Sender(quint16 port) : _port(port) { _socket.bind(QHostAddress::LocalHost, 0); }
    bool send(const QByteArray &datagram)
    {
        return _socket.writeDatagram(datagram, QHostAddress::LocalHost, _port) == datagram.size();
    }
    QUdpSocket &socket() { return _socket; }
    // The datagrams that came back to the sender (answers) since the last call.
    QList<QByteArray> takeReceived();

private:
    QUdpSocket _socket;
    quint16 _port;
};

} // namespace dmx_packets
