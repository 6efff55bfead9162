/*
 * Turns a UDP socket's readiness signal into one onDatagram() call per packet. bind() opens the
 * socket, readyRead runs _read(), and _read() passes each packet to the subclass from one shared
 * buffer, together with a printable sender label that is kept between packets.
 */
#include "services/live_input/datagram_receiver.h"

namespace live_input {

DatagramReceiver::DatagramReceiver(QObject *parent) : QObject(parent)
{
    connect(&_socket, &QUdpSocket::readyRead, this, &DatagramReceiver::_read);
}

bool DatagramReceiver::bind(const QHostAddress &address, quint16 port)
{
    // A QUdpSocket binds only from the unconnected state, so an earlier binding has to be dropped
    // before a new one.
    close();
    return _socket.bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

void DatagramReceiver::close()
{
    if (_socket.state() != QAbstractSocket::UnconnectedState)
        _socket.close();
}

void DatagramReceiver::_read()
{
    // Datagrams left over wake the socket again on the next turn of the loop.
    for (int i = 0; i < kBatch && _socket.hasPendingDatagrams(); ++i) {
        QHostAddress sender;
        quint16 senderPort = 0;
        // Bytes beyond the buffer are discarded by Qt, so size never exceeds kMaxDatagram. An
        // empty datagram gives 0 and is still delivered; only a negative size is a failure.
        const qint64 size = _socket.readDatagram(_buffer.data(), qint64(_buffer.size()), &sender, &senderPort);
        if (size < 0)
            break;
        ++_datagrams;
        // Formatting an address allocates a string, so the label is rebuilt only when the sender
        // differs from the previous packet's.
        if (sender != _lastSender) {
            _lastSender = sender;
            bool mapped = false;
            const quint32 ipv4 = sender.toIPv4Address(&mapped);
            _lastSenderLabel = mapped ? QHostAddress(ipv4).toString() : sender.toString();
        }
        // The next datagram overwrites the buffer, so a reader must copy whatever it wants to keep
        // before returning.
        onDatagram(_buffer.data(), qsizetype(size), sender, senderPort, _lastSenderLabel);
    }
}

} // namespace live_input
