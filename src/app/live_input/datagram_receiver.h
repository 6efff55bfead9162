#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <memory>

namespace live_input {

// A UDP socket that hands each datagram to the protocol's reader. Reads at most kBatch
// datagrams per turn of the event loop, so a flood of packets never starves painting and
// input; after the first, they are taken from the kernel several at a time, so a
// datagram costs a fraction of a system call.
class DatagramReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatch = 256;
    static constexpr qsizetype kMaxDatagram = 1500;
    // Room in the kernel for about 20 ms of a 100 000 packets/s flood while the loop paints
    // (the kernel holds it to its own limit).
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    explicit DatagramReceiver(QObject *parent = nullptr);
    ~DatagramReceiver() override;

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
    struct Batch;

    void _read();
    // Hands one datagram on, naming its sender (the label is made again only when the
    // sender differs from the previous datagram's).
    void _take(const char *data, qsizetype size, const QHostAddress &sender, quint16 senderPort);

    QUdpSocket _socket;
    std::unique_ptr<Batch> _batch;
    QHostAddress _lastSender;
    QString _lastSenderLabel;
    qint64 _datagrams = 0;
};

} // namespace live_input
