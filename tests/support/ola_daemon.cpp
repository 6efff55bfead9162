/*
 * Runs olad as a child process on a temporary configuration directory and questions it through its
 * command-line tools. start() checks the programs, writes the configuration, launches the daemon
 * and polls until its Art-Net device is listed; patchArtNetInput() needs that running daemon.
 * Failures are told through *why, often with the text that output() has gathered from the child.
 */
#include "ola_daemon.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <optional>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Bounds one run of a tool, the launch of the daemon and the wait after a kill.
constexpr int kToolTimeoutMs = 10000;

// Every plugin this build of the daemon may load, but Art-Net: each gets "enabled = false",
// so none of them opens devices or sockets of its own.
const char *const kOtherPlugins[] = {"dummy",   "e131",     "espnet",           "ftdidmx", "gpio",     "karate",
                                     "kinet",   "milinst",  "opendmx",          "osc",     "pathport", "renard",
                                     "sandnet", "shownet",  "openpixelcontrol", "spi",     "stageprofi",
                                     "uartdmx", "usbdmx",   "usbserial",        "dmx4linux", "nanoleaf"};

// Runs one of the daemon's command-line tools; its output, or none when it failed.
std::optional<QString> runTool(const QString &tool, const QStringList &arguments)
{
    // A tool that cannot start, runs out of time, crashes or exits with a code other than 0 gives
    // no value. One still running at the timeout is killed when the QProcess goes out of scope.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

// Standard error joins standard output, so output() needs to read one channel only.
OlaDaemon::OlaDaemon() { _process.setProcessChannelMode(QProcess::MergedChannels); }

// The process is ended before the members go, so the temporary directory outlasts the daemon that
// works in it.
OlaDaemon::~OlaDaemon() { stop(); }

bool OlaDaemon::installed(QString *why)
{
    for (const char *program : {"olad", "ola_dev_info", "ola_patch"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed (Debian package ola)").arg(QLatin1String(program));
            return false;
        }
    // Only root needs setpriv, which start() uses to change the user.
    if (::getuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        *why = QStringLiteral("setpriv is not installed; olad refuses to run as root");
        return false;
    }
    return true;
}

bool OlaDaemon::_writeConfig(QString *why)
{
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(_config.filePath(name));
        // A short write counts as a failure, so a truncated file is not taken for a written one.
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
            return true;
        *why = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    };
    if (!_config.isValid()) {
        *why = QStringLiteral("no temporary directory for the daemon");
        return false;
    }
    if (!write(QStringLiteral("ola-artnet.conf"), "enabled = true\nip = 127.0.0.1\nuse_loopback = true\n"))
        return false;
    for (const char *plugin : kOtherPlugins)
        if (!write(QStringLiteral("ola-%1.conf").arg(QLatin1String(plugin)), "enabled = false\n"))
            return false;
    // For an ordinary user the daemon runs under the same id, which already owns the directory.
    if (::getuid() != 0)
        return true;
    // Run as nobody, the daemon writes its state into the directory.
    const passwd *nobody = ::getpwnam("nobody");
    const group *nogroup = ::getgrnam("nogroup");
    if (!nobody || !nogroup) {
        *why = QStringLiteral("no user nobody or group nogroup to run olad as");
        return false;
    }
    const QByteArray dir = QFile::encodeName(_config.path());
    // The directory itself changes owner as well as the files: QTemporaryDir opens it to its owner
    // alone, so nobody could not even enter it otherwise. After the first failure no further chown
    // is tried.
    bool owned = ::chown(dir.constData(), nobody->pw_uid, nogroup->gr_gid) == 0;
    const QStringList files = QDir(_config.path()).entryList(QDir::Files);
    for (const QString &name : files)
        owned = owned && ::chown(QFile::encodeName(_config.filePath(name)).constData(), nobody->pw_uid,
                                 nogroup->gr_gid) == 0;
    if (!owned)
        *why = QStringLiteral("cannot hand %1 to nobody").arg(_config.path());
    return owned;
}

bool OlaDaemon::start(QString *why)
{
    if (isRunning())
        return true;
    if (!installed(why))
        return false;
    // A second start() finds the Art-Net file and leaves the directory as the last run left it,
    // including any state the daemon saved there.
    if (!QFile::exists(_config.filePath(QStringLiteral("ola-artnet.conf"))) && !_writeConfig(why))
        return false;
    const QStringList daemonArguments{QStringLiteral("-c"), _config.path(), QStringLiteral("--no-http"),
                                      QStringLiteral("--no-register-with-dns-sd")};
    // setpriv replaces itself with olad, so _process stays the daemon's own process and
    // terminate() in stop() reaches it.
    if (::getuid() == 0)
        _process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"),
                                                              QStringLiteral("--regid=nogroup"),
                                                              QStringLiteral("--clear-groups"), QStringLiteral("olad")}
                                                      + daemonArguments);
    else
        _process.start(QStringLiteral("olad"), daemonArguments);
    if (!_process.waitForStarted(kToolTimeoutMs)) {
        *why = QStringLiteral("olad did not start: ") + _process.errorString();
        return false;
    }
    const bool ready = QTest::qWaitFor(
        [this] {
            // A daemon that has died ends the wait at once instead of using up the timeout; the
            // isRunning() check after the wait tells this case from success.
            if (!isRunning())
                return true;
            const std::optional<QString> devices = runTool(QStringLiteral("ola_dev_info"), {});
            return devices && devices->contains(QLatin1String("ArtNet"));
        },
        kReadyTimeoutMs);
    // The output goes into the message before stop() is called, while *why is being built.
    if (!ready || !isRunning()) {
        *why = QStringLiteral("olad did not come up with its Art-Net device:\n") + output();
        stop();
        return false;
    }
    return true;
}

void OlaDaemon::stop()
{
    if (!isRunning())
        return;
    // The daemon gets SIGTERM and up to 30 seconds to end by itself; only then is it killed.
    _process.terminate();
    if (!_process.waitForFinished(kReadyTimeoutMs)) {
        _process.kill();
        _process.waitForFinished(kToolTimeoutMs);
    }
    // Moves what it printed while ending into _output, where later failure messages can show it.
    output();
}

bool OlaDaemon::patchArtNetInput(int universe, QString *why)
{
    const QString number = QString::number(universe);
    // The daemon's only device is the Art-Net one.
    if (!runTool(QStringLiteral("ola_patch"), {QStringLiteral("--device"), QStringLiteral("1"),
                                               QStringLiteral("--port"), QStringLiteral("0"),
                                               QStringLiteral("--input"), QStringLiteral("--universe"), number})) {
        *why = QStringLiteral("ola_patch failed:\n") + output();
        return false;
    }
    const QString shown = QStringLiteral("patched to universe ") + number;
    // Success of the tool does not end the call: the device list is asked repeatedly until it
    // shows the patch.
    const bool patched = QTest::qWaitFor(
        [&] {
            const std::optional<QString> devices = runTool(QStringLiteral("ola_dev_info"), {});
            return devices && devices->contains(shown);
        },
        kReadyTimeoutMs);
    if (!patched)
        *why = QStringLiteral("olad does not show universe %1 patched:\n").arg(universe) + output();
    return patched;
}

QString OlaDaemon::output()
{
    // readAll() hands out each byte once, so the text is appended. Nothing empties _output, so it
    // covers all runs of this object.
    _output += QString::fromLocal8Bit(_process.readAll());
    return _output;
}
