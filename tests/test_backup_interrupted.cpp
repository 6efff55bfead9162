#include "backup/backup_file.h"
#include "backup/backup_store.h"
#include "killed_writer.h"
#include "services/key_value_store.h"
#include "services/simple_store.h"
#include "stored_backup_keys.h"

#include "throwaway_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

using json = nlohmann::ordered_json;

namespace {

const char *const kImporterVariable = "TINDRA_TEST_BACKUP_IMPORTER";
const char *const kIniVariable = "TINDRA_TEST_PREF_INI";
constexpr int kChannels = 20;

// Two whole states that differ in every key either holds; each lacks keys the other holds,
// so an import both writes and clears.
json stateA()
{
    const json preset = {{"modeId", 141}, {"speed", 80}, {"brightness", 100}, {"durationSec", 30},
                         {"colorA", 0xFFFF0000u}, {"colorB", 0xFF0000FFu}, {"weight", 1}};
    const json slot = {{"colors", {0xFFFF0000u}}, {"mode", 0}, {"brightness", 90}, {"speed", 50}};
    json state = {
        {"locale_mode", "ja"},
        {"mode_saved_presets", json::array({preset, nullptr}).dump()},
        {"mode_playlist_shuffle", true},
        {"mode_playlist_duration_sec", 45},
        {"mode_favorite_effects", "[29,141]"},
        {"custom.presets.v1", "[4294901760,null,4278255360]"},
        {"custom.saved_slots.v1", json::array({nullptr, slot}).dump()},
        {"log_filter_show_recv", false},
        {"log_filter_show_query", true},
    };
    for (int channel = 1; channel <= kChannels; ++channel)
        state["channel_color_" + std::to_string(channel)] = 0xFF000000u + quint32(channel);
    return state;
}

json stateB()
{
    const json preset = {{"modeId", 29}, {"speed", 20}, {"brightness", 40}, {"durationSec", 90},
                         {"colorA", 0xFF00FF00u}, {"colorB", 0xFFFFFFFFu}, {"weight", 3}};
    const json slot = {{"colors", {0xFF00FF00u, 0xFF0000FFu}}, {"mode", 1}, {"brightness", 40}, {"speed", 10}};
    json state = {
        {"preferred_host", "127.0.0.9"},
        {"preferred_port", 5009},
        {"mode_saved_presets", json::array({nullptr, preset}).dump()},
        {"mode_playlist_shuffle", false},
        {"mode_playlist_duration_sec", 7},
        {"custom.presets.v1", "[null,4278190335]"},
        {"custom.saved_slots.v1", json::array({slot}).dump()},
        {"log_filter_show_recv", true},
    };
    for (int channel = 1; channel <= kChannels / 2; ++channel)
        state["channel_color_" + std::to_string(channel)] = 0xFF800000u + quint32(channel);
    return state;
}

// Values compared as sets of members, whatever their order.
nlohmann::json unordered(const json &values) { return nlohmann::json::parse(values.dump()); }

// What the owners read now is expected, as one state; the difference in words otherwise.
bool readsAs(const json &expected, QString *why)
{
    const json read = backup::collect();
    if (unordered(read) == unordered(expected))
        return true;
    *why = QStringLiteral("read %1, expected %2").arg(QString::fromStdString(read.dump()), QString::fromStdString(expected.dump()));
    return false;
}

// Imports A and B in turn, each as the Import button does (the current state kept first, then
// replaced), for ever. Says how long its first import took once it is done; ends only by the
// parent's SIGKILL.
[[noreturn]] void runImporter()
{
    killed_writer::useStore(qEnvironmentVariable(kIniVariable));
    QElapsedTimer clock;
    clock.start();
    if (!backup::replaceKeepingCurrent(stateA()))
        std::abort();
    std::printf("%lld\n", clock.nsecsElapsed() / 1000);
    std::fflush(stdout);
    for (qint64 round = 1;; ++round)
        backup::replaceKeepingCurrent(round % 2 ? stateB() : stateA());
}

} // namespace

// An import killed at any moment: at the next start (which finishes what was cut short) the
// stores hold the state before it or the one it brought, as a whole, never a mix of the two.
class TestBackupInterrupted : public QObject {
    Q_OBJECT

    ThrowAwayHome _home{false};

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
    }
    void cleanupTestCase()
    {
        KeyValueStore::registerStore(nullptr);
    }

    void killedImportLeavesOneWholeState_data()
    {
        QTest::addColumn<bool>("platform");
        QTest::newRow("fallback file") << false;
        QTest::newRow("platform store (INI)") << true;
    }

    void killedImportLeavesOneWholeState()
    {
        QFETCH(bool, platform);
        const QString ini = platform ? _home.filePath(QStringLiteral("settings.ini")) : QString();
        QFile::remove(SimpleStore::filePath());
        QFile::remove(backup::pendingApplyPath());
        QFile::remove(backup::automaticBackupPath());
        if (!ini.isEmpty())
            QFile::remove(ini);
        killed_writer::useStore(ini);
        QString why;

        // Each state as both places hold it when it was written without interruption.
        QVERIFY(backup::apply(stateB()));
        const QStringList storedB = storedBackupKeys();
        QVERIFY2(readsAs(stateB(), &why), qPrintable(why));
        QVERIFY(backup::apply(stateA()));
        const QStringList storedA = storedBackupKeys();
        QVERIFY2(readsAs(stateA(), &why), qPrintable(why));

        constexpr int kKills = 30;
        QRandomGenerator random = QRandomGenerator::securelySeeded();
        int mixedAtTheKill = 0;    // the stores held neither state when the child died
        int journalAtTheKill = 0;  // it died inside a switch-over
        int endedOnB = 0;
        int ownerlessLocks = 0;
        qint64 importUs = 0;
        qint64 longestDelayUs = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcessEnvironment extra;
            extra.insert(QString::fromLatin1(kImporterVariable), QStringLiteral("1"));
            extra.insert(QString::fromLatin1(kIniVariable), ini);
            // Anywhere within the next three imports, with the time one takes on this machine.
            const killed_writer::Run run = killed_writer::startAndKill(extra, [&](const QByteArray &ready) {
                importUs = qMax<qint64>(ready.toLongLong(), 1);
                return qint64(random.bounded(3 * importUs));
            });
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            longestDelayUs = qMax(longestDelayUs, run.delayUs);
            if (killed_writer::removeOwnerlessLock(ini))
                ++ownerlessLocks;
            QVERIFY2(killed_writer::storeFilesParse(ini, &why), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(why)));

            const QStringList atTheKill = storedBackupKeys();
            if (atTheKill != storedA && atTheKill != storedB)
                ++mixedAtTheKill;
            if (QFileInfo::exists(backup::pendingApplyPath()))
                ++journalAtTheKill;

            // What the next start does before anything reads a preference.
            backup::finishInterruptedApply();
            QVERIFY(!QFileInfo::exists(backup::pendingApplyPath()));
            const QStringList stored = storedBackupKeys();
            QVERIFY2(stored == storedA || stored == storedB,
                     qPrintable(QStringLiteral("kill %1 after %2 us: neither state:\n%3")
                                    .arg(kill)
                                    .arg(run.delayUs)
                                    .arg(stored.join(u'\n'))));
            const bool onB = stored == storedB;
            endedOnB += onB ? 1 : 0;
            QVERIFY2(readsAs(onB ? stateB() : stateA(), &why), qPrintable(why));

            // The state kept before the import is one whole state too.
            const auto kept = backup::readFile(backup::automaticBackupPath());
            QVERIFY2(std::holds_alternative<backup::Values>(kept), qPrintable(QStringLiteral("kill %1").arg(kill)));
            const nlohmann::json keptValues = unordered(std::get<backup::Values>(kept));
            QVERIFY2(keptValues == unordered(stateA()) || keptValues == unordered(stateB()),
                     qPrintable(QStringLiteral("kill %1: kept state %2").arg(kill).arg(QString::fromStdString(keptValues.dump()))));
        }
        qInfo("%d kills 0 to %lld us after a first import of %lld us: %d with the stores holding neither state "
              "(%d inside a switch-over), all finished whole (%d on A, %d on B); %d ownerless lock files",
              kKills, longestDelayUs, importUs, mixedAtTheKill, journalAtTheKill, kKills - endedOnB, endedOnB,
              ownerlessLocks);
    }

    // A journal found at start is finished even when the stores hold nothing of it yet.
    void aJournalFoundAtStartIsFinished()
    {
        killed_writer::useStore(_home.filePath(QStringLiteral("journal.ini")));
        QString why;
        QVERIFY(backup::apply(stateA()));
        QVERIFY(backup::writeFile(backup::pendingApplyPath(), backup::encode(stateB(), QDateTime::currentDateTimeUtc())));
        backup::finishInterruptedApply();
        QVERIFY2(readsAs(stateB(), &why), qPrintable(why));
        QVERIFY(!QFileInfo::exists(backup::pendingApplyPath()));
        // Nothing pending: nothing changes.
        backup::finishInterruptedApply();
        QVERIFY2(readsAs(stateB(), &why), qPrintable(why));
    }
};

int main(int argc, char **argv)
{
    // The importer child and the test look for the fallback file and the journal in the same
    // data folder, which the application's name is part of.
    QCoreApplication::setApplicationName(QStringLiteral("test_backup_interrupted"));
    if (!qEnvironmentVariableIsEmpty(kImporterVariable))
        runImporter();
    QCoreApplication app(argc, argv);
    TestBackupInterrupted test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_backup_interrupted.moc"
