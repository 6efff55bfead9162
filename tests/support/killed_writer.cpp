/*
 * Runs the current executable again as a writer, kills it in mid-work and checks what it left on
 * disk. A parent calls startAndKill() with the environment that turns the child into a writer,
 * then can clear an abandoned lock and test that the store files still parse. useStore() has to be
 * given the same path in both processes for them to look at the same data.
 */
#include "killed_writer.h"

#include "services/memory_key_value_store.h"
#include "services/qsettings_key_value_store.h"
#include "services/simple_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <nlohmann/json.hpp>

#include <csignal>

namespace killed_writer {

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr int kReadyTimeoutMs = 30000;
constexpr int kEndTimeoutMs = 10000;
} // namespace

void useStore(const QString &ini)
{
    if (ini.isEmpty()) {
        auto failing = std::make_shared<MemoryKeyValueStore>();
        failing->setFailOnObtain(true);
        KeyValueStore::registerStore(failing);
    } else {
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(ini));
    }
}

Run startAndKill(const QProcessEnvironment &extra, const std::function<qint64(const QByteArray &ready)> &delayUs)
{
    Run run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted after the system's variables, so a name present in both takes the value from extra.
    env.insert(extra);
    child.setProcessEnvironment(env);
    // Only stderr is passed through; stdout stays with this process, which reads the ready line
    // from it.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(kStartTimeoutMs)) {
        run.error = child.errorString();
        return run;
    }
    // Output may arrive in pieces, so it waits until a whole line is there. The timeout applies to
    // each wait, not to their sum.
    while (!child.canReadLine())
        if (!child.waitForReadyRead(kReadyTimeoutMs)) {
            run.error = QStringLiteral("the writer never got going");
            child.kill();
            child.waitForFinished(kEndTimeoutMs);
            return run;
        }
    run.ready = child.readLine().trimmed();
    run.delayUs = delayUs(run.ready);
    // The kill moment itself: a random point within the child's writing.
    QThread::usleep(quint64(run.delayUs));
    ::kill(pid_t(child.processId()), SIGKILL);
    // Death by a signal is reported as a crash. A child that finished its work before the kill
    // exits normally and so counts as an error.
    if (!child.waitForFinished(kEndTimeoutMs) || child.exitStatus() != QProcess::CrashExit)
        run.error = QStringLiteral("the writer did not die by the kill");
    return run;
}

bool removeOwnerlessLock(const QString &ini)
{
    const QString lock = ini + QStringLiteral(".lock");
    // Only an empty lock is removed; one with content names its owner and stays.
    return !ini.isEmpty() && QFileInfo::exists(lock) && QFileInfo(lock).size() == 0 && QFile::remove(lock);
}

// A file that does not exist passes, as the writer may be killed before creating it.
bool storeFilesParse(const QString &ini, QString *why)
{
    QFile file(SimpleStore::filePath());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("fallback file unreadable");
            return false;
        }
        const QByteArray text = file.readAll();
        // With exceptions off, broken or empty text gives a discarded value instead of a throw.
        const auto parsed = nlohmann::json::parse(text.cbegin(), text.cend(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            *why = QStringLiteral("fallback file is not a JSON object: ") + QString::fromUtf8(text.left(80));
            return false;
        }
    }
    if (!ini.isEmpty() && QFile::exists(ini)) {
        QSettings settings(ini, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) {
            *why = QStringLiteral("INI file does not read back");
            return false;
        }
    }
    return true;
}

} // namespace killed_writer
