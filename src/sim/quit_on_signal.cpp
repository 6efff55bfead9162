/*
 * Carries SIGINT and SIGTERM from a signal handler into the Qt event loop. The handler writes one
 * byte to a socket pair, and a notifier on the other end reads it and quits the application. The
 * pair is process-wide, so a second instance made meanwhile stays inactive.
 */
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] is watched by the event loop.
int g_signalPipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGINT, SIGTERM};

} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    _notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::_handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (!_notifier)
        return;
    // The default actions return before the descriptors close, so a late signal cannot make the
    // handler write to a closed or reused one.
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    delete _notifier;
    _notifier = nullptr;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void QuitOnSignal::_handle(int)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}
