#pragma once

#include "services/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

#include <QTcpSocket>

// A broadcast source of received chunks: any number of listeners connect to its signals
// and get every event that happens after they connected, in order. close() ends every
// subscription with one ended() and nothing after it.
class ByteBroadcast : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QByteArray &chunk);
    void addError(const QString &error);
    void close();

signals:
    void chunk(const QByteArray &bytes);
    void error(const QString &description);
    void ended();

private:
    bool _closed = false;
};

// One TCP connection to the pass-through module. A client serves one connection attempt:
// it never reconnects by itself, keeps no queue and does no framing.
class PassThroughClient : public QObject {
    Q_OBJECT
public:
    // A module that loses power or its network never closes the connection. The kernel is
    // told to give up on it: data unacknowledged for kUserTimeout ends the connection (the
    // poll writes every second, so this is what notices a dead peer), and keep-alive probes
    // after kKeepAliveIdle of silence, kKeepAliveCount of them kKeepAliveInterval apart,
    // cover a link with nothing to write.
    static constexpr std::chrono::milliseconds kUserTimeout{4000};
    static constexpr std::chrono::seconds kKeepAliveIdle{2};
    static constexpr std::chrono::seconds kKeepAliveInterval{1};
    static constexpr int kKeepAliveCount = 2;
    // What the system may hold for a module that stops reading: about a second of the
    // busiest output (palette colours, 250 a second, each write counted with the system's
    // own overhead), not minutes of it as an unbounded buffer would. Beyond that the link
    // keeps only the newest value of each control, so a module that reads again soon shows
    // the present instead of replaying the past.
    static constexpr int kSendBufferBytes = 64 * 1024;

    explicit PassThroughClient(QObject *parent = nullptr);
    ~PassThroughClient() override;

    // Opens the connection. When `timeout` passes first (on `clock`) the attempt is aborted
    // and the socket dropped, so a connection the system completes later cannot revive
    // this client.
    QCoro::Task<bool> connect(QString host, int port, std::chrono::milliseconds timeout,
                              Clock &clock = Clock::monotonic());
    QString errorString() const { return _errorString; }
    // The failed connect was refused by the peer (rather than left unanswered).
    bool wasRefused() const { return _refused; }

    bool connected() const { return _connected; }
    bool hasSocket() const { return _socket != nullptr; }
    // The connected socket's descriptor, -1 without one.
    qintptr socketDescriptor() const { return _socket ? _socket->socketDescriptor() : -1; }
    ByteBroadcast *onData() { return &_data; }

    // Hands the bytes to the socket and flushes them to the system at once. Returns the
    // error when there is no socket
    // ("Socket not connected") or the socket refuses them.
    std::optional<QString> sendBytes(const QByteArray &bytes);
    // Bytes the socket holds because the system would not take them yet: a module that
    // stopped reading. 0 without a socket.
    qint64 bytesToWrite() const { return _socket ? _socket->bytesToWrite() : 0; }

    // Flushes and closes the socket, ends the subscription and closes the data source.
    // Returns the error of flushing or closing the socket, if any.
    QCoro::Task<std::optional<QString>> close();

signals:
    // What the socket held has all reached the system.
    void drained();

private:
    void _setDeadPeerTimeouts();
    void _subscribe();
    void _unsubscribe();

    QPointer<QTcpSocket> _socket;
    QList<QMetaObject::Connection> _subscription;
    ByteBroadcast _data;
    bool _connected = false;
    bool _closing = false;
    QString _errorString;
    bool _refused = false;
};
