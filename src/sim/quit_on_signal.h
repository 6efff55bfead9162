#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into QCoreApplication::quit() on the event thread, so the
// simulator closes its sockets and flushes its output instead of dying mid-line.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    // False when the signal pipe could not be set up; the default handlers then stay.
    bool isActive() const { return _notifier != nullptr; }

private:
    static void _handle(int signal);

    QSocketNotifier *_notifier = nullptr;
};
