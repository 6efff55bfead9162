#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdint>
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

// Reads the input from the front, byte by byte, for the known values a target builds;
// past the end every read gives 0, so even an empty input makes a value.
class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : _data(data), _size(size) {}

    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    // A number from lowest to highest, both included.
    int in(int lowest, int highest)
    {
        const uint32_t span = uint32_t(int64_t(highest) - lowest + 1);
        return span == 0 ? int(word()) : int(int64_t(lowest) + word() % span);
    }
    uint32_t word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return value;
    }
    bool flag() { return byte() & 1; }

private:
    const uint8_t *_data;
    size_t _size;
    size_t _at = 0;
};

namespace detail {

inline QString &scratchHome()
{
    static QString home;
    return home;
}

inline void removeScratchHome()
{
    if (!scratchHome().isEmpty())
        QDir(scratchHome()).removeRecursively();
}

} // namespace detail

// Preferences of a fuzz run live in a throw-away HOME, never in a user's own: a folder in
// TINDRA_FUZZ_SCRATCH (scripts/fuzz.sh makes one and removes it), else in /dev/shm when
// there is one (no disk writes for millions of runs), else in the temp folder. The folder
// goes when the run ends normally; after a crash the script's scratch removal takes it.
inline void useScratchHome(const char *name)
{
    QString base = qEnvironmentVariable("TINDRA_FUZZ_SCRATCH");
    if (base.isEmpty())
        base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString home = base + QStringLiteral("/tindra-fuzz-%1-%2").arg(QString::fromLatin1(name)).arg(qint64(::getpid()));
    QDir().mkpath(home);
    detail::scratchHome() = home;
    std::atexit(detail::removeScratchHome);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("TMPDIR", home.toUtf8());
}

} // namespace fuzz
