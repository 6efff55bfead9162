#include "killed_writer.h"
#include "services/channel_prefs.h"
#include "services/endpoint_prefs.h"
#include "services/key_value_store.h"
#include "services/locale_prefs.h"
#include "services/log_filter_prefs.h"
#include "services/simple_store.h"

#include "throwaway_home.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINDRA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TINDRA_ASAN 1
#endif

// ---------------------------------------------------------------- allocation watch
// The largest single heap request while a watch is on. Under AddressSanitizer its allocator
// hooks report every allocation; otherwise malloc and realloc are taken over here and
// handed on to the C library's own.
namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largestRequest{0};

void noteRequest(size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largestRequest.load(std::memory_order_relaxed);
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
}
} // namespace

#ifdef TINDRA_ASAN
#include <sanitizer/allocator_interface.h>
namespace {
void onAlloc(const volatile void *, size_t size) { noteRequest(size); }
void onFree(const volatile void *) {}
bool installAllocationWatch() { return __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree) != 0; }
} // namespace
#else
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_realloc(void *ptr, size_t size);
void *malloc(size_t size)
{
    noteRequest(size);
    return __libc_malloc(size);
}
void *realloc(void *ptr, size_t size)
{
    noteRequest(size);
    return __libc_realloc(ptr, size);
}
}
namespace {
bool installAllocationWatch() { return true; }
} // namespace
#endif

// ---------------------------------------------------------------- the writer child
namespace {

constexpr int kChannels = 20;
const char *const kWriterVariable = "TINDRA_TEST_PREF_WRITER";
const char *const kIniVariable = "TINDRA_TEST_PREF_INI";
const QStringList kLocaleNames{"auto", "zh", "en", "es", "ja"};

// Round r gives every key a value that names r: channel colours carry r itself, the
// endpoint carries it in host and port, the locale and the flags follow it.
QRgb colourOf(qint64 round) { return QRgb(quint32(round)); }
Endpoint endpointOf(qint64 round) { return Endpoint{QStringLiteral("r%1.example").arg(round), int(round % 60000) + 1}; }

// Writes rounds first, first + 1, … for ever, key after key in a fixed order, and says
// "ready" once the first round is down. Ends only by the parent's SIGKILL.
[[noreturn]] void runWriter(qint64 first)
{
    killed_writer::useStore(qEnvironmentVariable(kIniVariable));
    for (qint64 round = first;; ++round) {
        for (int channel = 1; channel <= kChannels; ++channel)
            ChannelColorPrefs::save(channel, colourOf(round));
        EndpointPrefs::save(endpointOf(round));
        LocalePrefs::save(*localeModeFromName(kLocaleNames[int(round % kLocaleNames.size())]));
        LogFilterPrefs::setShowRecv(round % 2 == 0);
        if (round == first) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

class TestStoreHardening : public QObject {
    Q_OBJECT

    ThrowAwayHome _home{false};

    struct Snapshot {
        QList<qint64> channels; // the round each channel colour names
        std::optional<Endpoint> endpoint;
        std::optional<LocaleMode> locale;
    };

    static Snapshot read()
    {
        Snapshot s;
        for (int channel = 1; channel <= kChannels; ++channel) {
            const auto colour = ChannelColorPrefs::load(channel);
            s.channels << (colour ? qint64(*colour) : -1);
        }
        s.endpoint = EndpointPrefs::load();
        s.locale = LocalePrefs::load();
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
    }
    void cleanupTestCase()
    {
        KeyValueStore::registerStore(nullptr);
    }

    // A preference file of a few dozen bytes is read without reserving the size cap.
    void smallFileReadAllocatesLittle()
    {
        KeyValueStore::registerStore(nullptr);
        QFile::remove(SimpleStore::filePath());
        SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("ja"));
        QVERIFY(QFileInfo(SimpleStore::filePath()).size() < 100);
        QVERIFY2(installAllocationWatch(), "allocator hooks unavailable");
        largestRequest = 0;
        watching = true;
        const auto value = SimpleStore::getString(QStringLiteral("locale_mode"));
        watching = false;
        QCOMPARE(value.value_or(QString()), QStringLiteral("ja"));
        constexpr size_t kLimit = 64 * 1024;
        QVERIFY2(largestRequest.load() < kLimit,
                 qPrintable(QStringLiteral("largest allocation %1 bytes").arg(largestRequest.load())));
        QVERIFY(largestRequest.load() > 0); // the watch saw the read's own allocations
    }

    void killedWriterLeavesOldOrNewValues_data()
    {
        QTest::addColumn<bool>("platform");
        QTest::newRow("fallback file") << false;
        QTest::newRow("platform store (INI)") << true;
    }

    // A child writes every preference in rounds and is killed with SIGKILL at random
    // moments. After each kill every file parses, and each key holds the value it had
    // before the child started or one the child wrote; keys are written in order, so the
    // rounds along the key order never rise and span at most two neighbouring rounds.
    void killedWriterLeavesOldOrNewValues()
    {
        QFETCH(bool, platform);
        const QString ini = platform ? _home.filePath(QStringLiteral("settings.ini")) : QString();
        QFile::remove(SimpleStore::filePath());
        if (!ini.isEmpty())
            QFile::remove(ini);
        killed_writer::useStore(ini);

        constexpr int kKills = 30;
        constexpr qint64 kRoundsPerChild = 1'000'000;
        QRandomGenerator random = QRandomGenerator::securelySeeded();
        Snapshot before = read();
        int killedMidWrite = 0;
        int ownerlessLocks = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            const qint64 first = (kill + 1) * kRoundsPerChild;
            QProcessEnvironment extra;
            extra.insert(QString::fromLatin1(kWriterVariable), QString::number(first));
            extra.insert(QString::fromLatin1(kIniVariable), ini);
            // A random moment within the next rounds, some of them while a file is written.
            const killed_writer::Run run
                = killed_writer::startAndKill(extra, [&random](const QByteArray &) { return random.bounded(40'000); });
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));

            // A lock left without an owner would only make the next writer wait: not what
            // this test is about, so it is removed and counted.
            if (killed_writer::removeOwnerlessLock(ini))
                ++ownerlessLocks;
            QString why;
            QVERIFY2(killed_writer::storeFilesParse(ini, &why), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(why)));
            const Snapshot after = read();
            const auto fromChild = [&](qint64 round) { return round >= first && round < first + kRoundsPerChild; };
            QList<qint64> childRounds;
            for (int i = 0; i < kChannels; ++i) {
                const qint64 round = after.channels[i];
                QVERIFY2(round == before.channels[i] || fromChild(round),
                         qPrintable(QStringLiteral("kill %1: channel %2 holds %3").arg(kill).arg(i + 1).arg(round)));
                if (fromChild(round))
                    childRounds << round;
            }
            // The child's first round is complete before it says ready.
            QVERIFY2(childRounds.size() == kChannels, qPrintable(QStringLiteral("kill %1").arg(kill)));
            for (int i = 1; i < childRounds.size(); ++i)
                QVERIFY2(childRounds[i] <= childRounds[i - 1] && childRounds[0] - childRounds[i] <= 1,
                         qPrintable(QStringLiteral("kill %1: channel rounds out of order").arg(kill)));
            if (childRounds.first() != childRounds.last())
                ++killedMidWrite;
            QVERIFY2(after.endpoint.has_value(), qPrintable(QStringLiteral("kill %1: endpoint lost").arg(kill)));
            const qint64 endpointRound = after.endpoint->host.mid(1).section(QLatin1Char('.'), 0, 0).toLongLong();
            // Host and port are two keys, host first: the port is the host's round or the one before.
            const int port = after.endpoint->port;
            QVERIFY2(fromChild(endpointRound) && childRounds.last() - endpointRound <= 1 && endpointRound <= childRounds.last()
                         && (port == endpointOf(endpointRound).port || port == endpointOf(endpointRound - 1).port),
                     qPrintable(QStringLiteral("kill %1: endpoint %2").arg(kill).arg(after.endpoint->key())));
            QVERIFY2(after.locale.has_value(), qPrintable(QStringLiteral("kill %1: locale lost").arg(kill)));
            before = after;
        }
        qInfo("%d kills, %d of them between two keys of one round, %d ownerless lock files", kKills,
              killedMidWrite, ownerlessLocks);
    }
};

int main(int argc, char **argv)
{
    // The writer child and the test look for the fallback file in the same data folder,
    // which the application's name is part of.
    QCoreApplication::setApplicationName(QStringLiteral("test_store_hardening"));
    if (const QByteArray first = qgetenv(kWriterVariable); !first.isEmpty())
        runWriter(first.toLongLong());
    QCoreApplication app(argc, argv);
    TestStoreHardening test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_hardening.moc"
