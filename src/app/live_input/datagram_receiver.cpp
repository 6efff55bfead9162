#include "live_input/datagram_receiver.h"

#include <QVariant>
#include <array>
#include <cstring>

#ifdef __linux__
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace live_input {

namespace {
// Datagrams asked of the kernel per call once the first of a turn was read.
constexpr int kPerCall = 64;
} // namespace

struct DatagramReceiver::Batch {
    std::array<std::array<char, kMaxDatagram>, kPerCall> buffers{};
#ifdef __linux__
    std::array<mmsghdr, kPerCall> headers{};
    std::array<iovec, kPerCall> vectors{};
    std::array<sockaddr_storage, kPerCall> senders{};
    // The last sender seen in a batch, raw and as an object.
    sockaddr_storage lastSender{};
    socklen_t lastSenderSize = 0;
    QHostAddress lastAddress;
    quint16 lastPort = 0;
#endif
};

DatagramReceiver::DatagramReceiver(QObject *parent) : QObject(parent), _batch(std::make_unique<Batch>())
{
    connect(&_socket, &QUdpSocket::readyRead, this, &DatagramReceiver::_read);
}

DatagramReceiver::~DatagramReceiver() = default;

bool DatagramReceiver::bind(const QHostAddress &address, quint16 port)
{
    close();
    if (!_socket.bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    _socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    return true;
}

void DatagramReceiver::close()
{
    if (_socket.state() != QAbstractSocket::UnconnectedState)
        _socket.close();
}

void DatagramReceiver::_take(const char *data, qsizetype size, const QHostAddress &sender, quint16 senderPort)
{
    ++_datagrams;
    if (sender != _lastSender || _lastSenderLabel.isEmpty()) {
        _lastSender = sender;
        bool mapped = false;
        const quint32 ipv4 = sender.toIPv4Address(&mapped);
        _lastSenderLabel = mapped ? QHostAddress(ipv4).toString() : sender.toString();
    }
    onDatagram(data, size, sender, senderPort, _lastSenderLabel);
}

void DatagramReceiver::_read()
{
    // The first datagram goes through the socket object, which then keeps notifying: it
    // stops when a wake-up passes without a read of its own.
    if (!_socket.hasPendingDatagrams())
        return;
    Batch &batch = *_batch;
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 first = _socket.readDatagram(batch.buffers[0].data(), kMaxDatagram, &sender, &senderPort);
    if (first < 0)
        return;
    _take(batch.buffers[0].data(), qsizetype(first), sender, senderPort);
    // The receiver may have been closed by what the datagram set off.
    if (!isBound())
        return;
#ifdef __linux__
    const int descriptor = int(_socket.socketDescriptor());
    for (int left = kBatch - 1; left > 0 && descriptor >= 0;) {
        const int asked = std::min(left, kPerCall);
        for (int i = 0; i < asked; ++i) {
            batch.vectors[i] = {batch.buffers[i].data(), size_t(kMaxDatagram)};
            batch.headers[i] = {};
            batch.headers[i].msg_hdr.msg_iov = &batch.vectors[i];
            batch.headers[i].msg_hdr.msg_iovlen = 1;
            batch.headers[i].msg_hdr.msg_name = &batch.senders[i];
            batch.headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        }
        const int got = ::recvmmsg(descriptor, batch.headers.data(), unsigned(asked), MSG_DONTWAIT, nullptr);
        if (got <= 0)
            return;
        left -= got;
        for (int i = 0; i < got; ++i) {
            const msghdr &header = batch.headers[i].msg_hdr;
            // The sender's address is turned into an object only when it changes.
            if (header.msg_namelen != batch.lastSenderSize
                || std::memcmp(&batch.senders[i], &batch.lastSender, header.msg_namelen) != 0) {
                const sockaddr_storage &from = batch.senders[i];
                batch.lastSender = from;
                batch.lastSenderSize = header.msg_namelen;
                batch.lastAddress.setAddress(reinterpret_cast<const sockaddr *>(&from));
                batch.lastPort = 0;
                if (from.ss_family == AF_INET)
                    batch.lastPort = ntohs(reinterpret_cast<const sockaddr_in *>(&from)->sin_port);
                else if (from.ss_family == AF_INET6)
                    batch.lastPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&from)->sin6_port);
            }
            // Cut short by the buffer: no protocol we read sends one this long.
            if (header.msg_flags & MSG_TRUNC) {
                ++_datagrams;
                continue;
            }
            _take(batch.buffers[i].data(), qsizetype(batch.headers[i].msg_len), batch.lastAddress, batch.lastPort);
            if (!isBound())
                return;
        }
        if (got < asked)
            return;
    }
#else
    for (int i = 1; i < kBatch && isBound() && _socket.hasPendingDatagrams(); ++i) {
        const qint64 size = _socket.readDatagram(batch.buffers[0].data(), kMaxDatagram, &sender, &senderPort);
        if (size < 0)
            return;
        _take(batch.buffers[0].data(), qsizetype(size), sender, senderPort);
    }
#endif
}

} // namespace live_input
