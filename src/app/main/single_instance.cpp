#include "main/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr char kAck = '1';
// How often a later start looks again for a first instance that holds the lock but is not
// listening yet (it is still opening its window).
constexpr int kRetryMs = 50;

// The runtime folder (private to the user) when there is one; else the temporary folder.
// The name carries a digest of the configuration folder: that is what makes two runs the
// same instance, and it keeps the socket path short enough for a Unix socket.
QString basePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::tempPath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(config)), QCryptographicHash::Sha256).toHex();
    return dir + QStringLiteral("/tindra-") + QString::fromLatin1(digest.left(16));
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    if (_server)
        _server->close();
}

// Worked out once: the folders do not change during a run.
QString SingleInstance::serverPath()
{
    static const QString path = basePath() + QStringLiteral(".socket");
    return path;
}

QString SingleInstance::lockPath()
{
    static const QString path = basePath() + QStringLiteral(".lock");
    return path;
}

bool SingleInstance::tryBecomeFirst()
{
    if (_lock && _lock->isLocked())
        return true;
    _lock = std::make_unique<QLockFile>(lockPath());
    // Age alone never makes the lock stale: the first instance may run for weeks. A lock whose
    // process is gone is stale at once.
    _lock->setStaleLockTime(0);
    if (_lock->tryLock(0))
        return true;
    // The owner also holds a kernel lock on the file, which ends with its process: removal
    // succeeds only for a lock nobody holds any more.
    if (_lock->error() == QLockFile::LockFailedError && _lock->removeStaleLockFile() && _lock->tryLock(0))
        return true;
    return false;
}

bool SingleInstance::listen(QString *error)
{
    const QString path = serverPath();
    // Holding the lock means no instance listens: a socket file there was left by a killed one.
    QLocalServer::removeServer(path);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(path)) {
        if (error)
            *error = _server->errorString();
        delete _server;
        _server = nullptr;
        return false;
    }
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_onNewConnection);
    return true;
}

void SingleInstance::_onNewConnection()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            socket->write(&kAck, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit commandLineReceived(arguments);
        });
    }
}

bool SingleInstance::forward(const QStringList &arguments, QString *error, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString path = serverPath();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired()) {
            if (error)
                *error = QStringLiteral("the running Tindra does not answer (%1)").arg(socket.errorString());
            return false;
        }
        socket.abort();
        QThread::msleep(kRetryMs);
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState
           && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (socket.read(1) != QByteArray(1, kAck)) {
        if (error)
            *error = QStringLiteral("the running Tindra did not take the command line");
        return false;
    }
    return true;
}
