#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A broken property stops the run here: libFuzzer then keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)

namespace fuzz {

// Preferences of a fuzz run live in a throw-away HOME, never in a user's own: a folder in
// /dev/shm when there is one (no disk writes for millions of runs), else the temp folder.
inline void useScratchHome(const char *name)
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString home = base + QStringLiteral("/tindra-fuzz-%1-%2").arg(QString::fromLatin1(name)).arg(qint64(::getpid()));
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
}

} // namespace fuzz
