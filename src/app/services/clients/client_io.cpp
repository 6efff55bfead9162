#include "services/clients/client_io.h"

#include "services/clients/single_attempt_socket.h"
#include "services/completion.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoreApplication>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {
constexpr std::chrono::milliseconds kCloseWait{300};

// Hands `bytes` straight to the kernel when nothing waits in the socket's own buffer:
// Qt's buffered path arms and disarms the write notifier around every frame, three wake-ups
// of the event loop for nine bytes. Returns how many bytes the kernel took (0..size), or -1
// when it took none now or refused them: Qt's path then sends them, or reports the error the
// usual way.
qint64 sendDirect(QTcpSocket &socket, const QByteArray &bytes)
{
#ifdef Q_OS_LINUX
    if (socket.state() != QAbstractSocket::ConnectedState || socket.bytesToWrite() > 0)
        return -1;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return -1;
    ssize_t sent;
    do {
        sent = ::send(int(fd), bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : qint64(sent);
#else
    Q_UNUSED(socket);
    Q_UNUSED(bytes);
    return -1;
#endif
}
} // namespace

void ByteBroadcast::add(const QByteArray &bytes)
{
    if (!_closed)
        emit chunk(bytes);
}

void ByteBroadcast::addError(const QString &description)
{
    if (!_closed)
        emit error(description);
}

void ByteBroadcast::close()
{
    if (_closed)
        return;
    _closed = true;
    emit ended();
}

PassThroughClient::PassThroughClient(QObject *parent) : QObject(parent), _data(this) {}

PassThroughClient::~PassThroughClient()
{
    _unsubscribe();
    if (_socket) {
        _socket->abort();
        delete _socket.data();
    }
}

QCoro::Task<bool> PassThroughClient::connect(QString host, int port, std::chrono::milliseconds timeout, Clock &clock)
{
    if (_socket || _closing) {
        _errorString = QStringLiteral("Client already used");
        co_return false;
    }
    QPointer<PassThroughClient> self(this);
    auto *socket = new SingleAttemptSocket(this);
    Completion<bool> done;
    // The time-out belongs to this wait, not to the socket, so the wait always ends even
    // when the client (and its socket) goes away meanwhile.
    QObject::connect(socket, &QTcpSocket::connected, socket, [done]() mutable { done.complete(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [done]() mutable { done.complete(false); });
    QObject::connect(socket, &QObject::destroyed, qApp, [done]() mutable { done.complete(false); });
    const std::unique_ptr<OneShotTimer> timer = clock.createTimer([done]() mutable { done.complete(false); });
    timer->start(int(timeout.count()));
    socket->connectToHost(host, quint16(port));

    const bool ok = co_await done;
    timer->stop();
    if (!self)
        co_return false;
    if (!ok || _closing || socket->state() != QAbstractSocket::ConnectedState) {
        _errorString = socket->state() == QAbstractSocket::ConnectedState || socket->error() == QAbstractSocket::UnknownSocketError
                           ? QStringLiteral("Connection timed out")
                           : socket->errorString();
        _refused = socket->error() == QAbstractSocket::ConnectionRefusedError;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        co_return false;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    _socket = socket;
    _setDeadPeerTimeouts();
    _socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
    _connected = true;
    _subscribe();
    co_return true;
}

// Failures are ignored like the no-delay option's: the link then works as before, only a
// dead peer goes unnoticed for longer.
void PassThroughClient::_setDeadPeerTimeouts()
{
    _socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const int fd = int(_socket->socketDescriptor());
    if (fd < 0)
        return;
    const auto set = [fd](int level, int option, int value) {
        ::setsockopt(fd, level, option, &value, sizeof value);
    };
    set(IPPROTO_TCP, TCP_USER_TIMEOUT, int(kUserTimeout.count()));
    set(IPPROTO_TCP, TCP_KEEPIDLE, int(kKeepAliveIdle.count()));
    set(IPPROTO_TCP, TCP_KEEPINTVL, int(kKeepAliveInterval.count()));
    set(IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveCount);
#endif
}

void PassThroughClient::_subscribe()
{
    _subscription << QObject::connect(_socket, &QTcpSocket::readyRead, this, [this] {
        while (_socket && _socket->bytesAvailable() > 0)
            _data.add(_socket->readAll());
    });
    _subscription << QObject::connect(_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (_closing)
            return;
        // The module closing its side ends the data quietly: no event, only the flag.
        if (_socket->error() == QAbstractSocket::RemoteHostClosedError) {
            _connected = false;
            return;
        }
        _connected = false;
        const QString description = _socket->errorString();
        _unsubscribe(); // cancel on error
        _data.addError(description);
    });
    _subscription << QObject::connect(_socket, &QTcpSocket::disconnected, this, [this] { _connected = false; });
    _subscription << QObject::connect(_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (_socket && _socket->bytesToWrite() == 0)
            emit drained();
    });
}

void PassThroughClient::_unsubscribe()
{
    for (const auto &connection : std::as_const(_subscription))
        QObject::disconnect(connection);
    _subscription.clear();
}

std::optional<QString> PassThroughClient::sendBytes(const QByteArray &bytes)
{
    if (!_socket)
        return QStringLiteral("Socket not connected");
    const qint64 direct = sendDirect(*_socket, bytes);
    if (direct == bytes.size())
        return std::nullopt;
    const QByteArray rest = direct > 0 ? bytes.mid(direct) : bytes;
    if (_socket->write(rest) == rest.size()) {
        // Out now rather than on a later pass of the event loop: the controller paces
        // frames by the moment it writes them, and that must be the moment they leave.
        _socket->flush();
        return std::nullopt;
    }
    const QString error = _socket->errorString().isEmpty() ? QStringLiteral("Write refused") : _socket->errorString();
    _connected = false;
    _data.addError(error);
    return error;
}

QCoro::Task<std::optional<QString>> PassThroughClient::close()
{
    QPointer<PassThroughClient> self(this);
    _connected = false;
    _closing = true;
    std::optional<QString> failure;
    if (QPointer<QTcpSocket> socket = _socket) {
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
            socket->flush();
            if (socket->bytesToWrite() > 0 && !co_await qCoro(socket.data()).waitForBytesWritten(kCloseWait))
                failure = socket ? socket->errorString() : QStringLiteral("Socket gone");
        }
        if (!self)
            co_return failure;
        if (socket) {
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                co_await qCoro(socket.data()).waitForDisconnected(kCloseWait);
            if (!self)
                co_return failure;
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
        }
    }
    _unsubscribe();
    _data.close();
    _socket = nullptr;
    co_return failure;
}
