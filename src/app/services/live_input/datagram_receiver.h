#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <array>

namespace live_input {

// A UDP socket that hands each datagram to the protocol's reader. Reads at most a batch
// per turn of the event loop, so a flood of packets never starves painting and input.
class DatagramReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatch = 64;
    static constexpr qsizetype kMaxDatagram = 1500;

    explicit DatagramReceiver(QObject *parent = nullptr);

    // Binds address:port (shared, so other receivers on the machine keep working); false
    // with errorString() when the socket refuses.
    bool bind(const QHostAddress &address, quint16 port);
    void close();
    bool isBound() const { return _socket.state() == QAbstractSocket::BoundState; }
    quint16 localPort() const { return _socket.localPort(); }
    QHostAddress localAddress() const { return _socket.localAddress(); }
    QString errorString() const { return _socket.errorString(); }
    qint64 datagramsRead() const { return _datagrams; }

protected:
    QUdpSocket &socket() { return _socket; }
    virtual void onDatagram(const char *data, qsizetype size, const QHostAddress &sender, quint16 senderPort,
                            const QString &senderLabel) = 0;

private:
    void _read();

    QUdpSocket _socket;
    std::array<char, kMaxDatagram> _buffer{};
    QHostAddress _lastSender;
    QString _lastSenderLabel;
    qint64 _datagrams = 0;
};

} // namespace live_input
