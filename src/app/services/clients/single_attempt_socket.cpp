/*
 * Connects to a literal IP address with a single non-blocking system connect on a descriptor of
 * its own, then hands the established connection to QTcpSocket. connectToHost() starts the
 * attempt, a write notifier reports its end, and _finishAttempt() either adopts the descriptor or
 * fails. While _pendingFd is 0 or more the descriptor belongs to this class and Qt knows nothing
 * of it, so state changes are set and signalled by hand. Host names go through Qt's own connect.
 */
#include "services/clients/single_attempt_socket.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket address of `address`:`port`; its length, or 0 for anything but IPv4 or IPv6.
socklen_t toSockaddr(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
{
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // These bytes are already in network order, so they are copied unswapped.
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        return sizeof(sockaddr_in6);
    }
    return 0;
}

// Keeps a refusal distinct from other failures, which PassThroughClient relies on for
// wasRefused().
QAbstractSocket::SocketError errorFor(int code)
{
    switch (code) {
    case ECONNREFUSED: return QAbstractSocket::ConnectionRefusedError;
    case ETIMEDOUT: return QAbstractSocket::SocketTimeoutError;
    case ENETUNREACH:
    case EHOSTUNREACH: return QAbstractSocket::NetworkError;
    default: return QAbstractSocket::UnknownSocketError;
    }
}

} // namespace

SingleAttemptSocket::SingleAttemptSocket(QObject *parent) : QTcpSocket(parent) {}

SingleAttemptSocket::~SingleAttemptSocket() { _dropPending(); }

void SingleAttemptSocket::connectToHost(const QString &hostName, quint16 port, OpenMode mode,
                                        NetworkLayerProtocol protocol)
{
    QHostAddress address;
    sockaddr_storage storage;
    const socklen_t length = address.setAddress(hostName) ? toSockaddr(address, port, storage) : 0;
    if (length == 0 || state() != UnconnectedState || _pendingFd >= 0) {
        QTcpSocket::connectToHost(hostName, port, mode, protocol);
        return;
    }
    _mode = mode;
    const int fd = ::socket(storage.ss_family, SOCK_STREAM, 0);
    if (fd < 0) {
        _fail(UnknownSocketError, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    _pendingFd = fd;
    setSocketState(ConnectingState);
    emit stateChanged(ConnectingState);
    // A connect that succeeds at once is finished here, so connected() can be emitted before this
    // call returns.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) == 0) {
        _finishAttempt();
        return;
    }
    if (errno != EINPROGRESS) {
        // Saved first, as closing the descriptor may overwrite errno.
        const int code = errno;
        _dropPending();
        _fail(errorFor(code), QString::fromLocal8Bit(std::strerror(code)));
        return;
    }
    // Writable once the attempt has ended, either way.
    _writable = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    QObject::connect(_writable, &QSocketNotifier::activated, this, &SingleAttemptSocket::_finishAttempt);
}

void SingleAttemptSocket::_finishAttempt()
{
    if (_pendingFd < 0)
        return;
    int code = 0;
    socklen_t size = sizeof code;
    // When the query itself fails, its own error stands for the attempt's.
    if (::getsockopt(_pendingFd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
        code = errno;
    if (code != 0) {
        _dropPending();
        _fail(errorFor(code), QString::fromLocal8Bit(std::strerror(code)));
        return;
    }
    // Clearing the member gives up ownership, so a later _dropPending() cannot close a descriptor
    // Qt now uses.
    const int fd = std::exchange(_pendingFd, -1);
    delete std::exchange(_writable, nullptr);
    setSocketState(UnconnectedState); // setSocketDescriptor takes over from here
    if (!setSocketDescriptor(fd, ConnectedState, _mode)) {
        ::close(fd);
        _fail(UnknownSocketError, errorString());
        return;
    }
    emit connected();
}

void SingleAttemptSocket::_fail(SocketError error, const QString &description)
{
    setSocketError(error);
    setErrorString(description);
    // The state is settled before either signal, so a listener already sees the socket
    // unconnected.
    setSocketState(UnconnectedState);
    emit stateChanged(UnconnectedState);
    emit errorOccurred(error);
}

void SingleAttemptSocket::_dropPending()
{
    // The notifier goes before the descriptor it watches is closed.
    delete std::exchange(_writable, nullptr);
    if (_pendingFd >= 0)
        ::close(std::exchange(_pendingFd, -1));
}

void SingleAttemptSocket::close()
{
    // Ends a pending attempt without an error signal; the base class then closes whatever it holds
    // itself.
    if (_pendingFd >= 0) {
        _dropPending();
        setSocketState(UnconnectedState);
        emit stateChanged(UnconnectedState);
    }
    QTcpSocket::close();
}
