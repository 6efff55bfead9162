#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

// One Tindra per user and preferences folder. The first start holds a lock file and listens on
// a local socket; a later start finds the lock held, hands its command line to the first over
// the socket and ends. Both are named after the configuration folder, so a run with its own
// HOME (a test, a second account) is an instance of its own. The lock names its owner's
// process: one left behind by a killed instance is recognised as stale and taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kForwardTimeoutMs = 10000;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path and the lock's path, derived from the configuration folder (worked out
    // at the first call).
    static QString serverPath();
    static QString lockPath();

    // True when this process is now the one instance (it holds the lock until it ends).
    bool tryBecomeFirst();
    // Listens for later starts; false (with the reason in error) when the socket cannot be
    // made. Call once the event loop can run.
    bool listen(QString *error = nullptr);

    // From a later start: hands arguments (without the program name) to the running
    // instance and waits until it has taken them. False, with the reason in error, when no
    // instance answered in time.
    static bool forward(const QStringList &arguments, QString *error, int timeoutMs = kForwardTimeoutMs);

signals:
    // A later start's arguments, without the program name.
    void commandLineReceived(const QStringList &arguments);

private:
    void _onNewConnection();

    std::unique_ptr<QLockFile> _lock;
    QLocalServer *_server = nullptr;
};
