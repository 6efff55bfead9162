#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns POSIX signals into the Qt signal received() on the event thread, through a self-pipe:
// the handler only writes the signal's number into a socket pair that the event loop watches,
// so the program ends the way it chooses (a clean quit, a closed window) instead of dying
// where the signal found it. One watcher per process; while it lives the watched signals no
// longer take their default action, and they get it back when it goes.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    // False when the pipe could not be set up (or another watcher exists); the default
    // actions then stay.
    bool isActive() const { return _notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    static void _handle(int signalNumber);

    QSocketNotifier *_notifier = nullptr;
    QList<int> _signals;
};
