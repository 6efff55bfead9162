#pragma once

#include <QTcpSocket>

class QSocketNotifier;

// A TCP socket that makes exactly one connection attempt to a literal IP address.
// QTcpSocket tries every address of a host twice, so a module that is switched off would
// see two attempts for each one the link controller makes. Host names still take Qt's
// own path (look-up, then every address).
class SingleAttemptSocket : public QTcpSocket {
    Q_OBJECT
public:
    explicit SingleAttemptSocket(QObject *parent = nullptr);
    ~SingleAttemptSocket() override;

    void connectToHost(const QString &hostName, quint16 port, OpenMode mode = ReadWrite,
                       NetworkLayerProtocol protocol = AnyIPProtocol) override;
    using QTcpSocket::connectToHost;
    void close() override;

private:
    void _finishAttempt();
    void _fail(SocketError error, const QString &description);
    void _dropPending();

    int _pendingFd = -1;
    OpenMode _mode = ReadWrite;
    QSocketNotifier *_writable = nullptr;
};
