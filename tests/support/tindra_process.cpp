/*
 * Runs the application as a child process with its own environment, so that its settings land in a
 * chosen home folder. The constructor prepares the environment, setEnvironment() may alter it, and
 * start() hands it to the process. Output is gathered until the next start() clears it.
 */
#include "tindra_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TindraProcess::TindraProcess(const QString &endpoints, const QString &home)
    : _home(home.isEmpty() ? _ownHome.path() : home), _environment(QProcessEnvironment::systemEnvironment())
{
    _environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    _environment.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), endpoints);
    _environment.insert(QStringLiteral("HOME"), _home);
    _environment.insert(QStringLiteral("XDG_CONFIG_HOME"), _home + QStringLiteral("/.config"));
    _environment.insert(QStringLiteral("XDG_DATA_HOME"), _home + QStringLiteral("/.local/share"));
}

TindraProcess::~TindraProcess()
{
    if (isRunning()) {
        _process.kill();
        _process.waitForFinished(kTimeoutMs);
    }
}

QString TindraProcess::programPath()
{
    const QString fromEnv = qEnvironmentVariable("TINDRA_PROGRAM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../src/host/Tindra"));
}

QString TindraProcess::settingsFile() const
{
    return _home + QStringLiteral("/.config/Tindra/Tindra.conf");
}

void TindraProcess::setEnvironment(const QString &name, const QString &value)
{
    // A null QString removes the variable, while an empty one sets it to empty text.
    if (value.isNull())
        _environment.remove(name);
    else
        _environment.insert(name, value);
}

bool TindraProcess::start(const QStringList &arguments)
{
    if (!QFileInfo(programPath()).isExecutable())
        return false;
    _stdout.clear();
    _stderr.clear();
    // The process gets a copy here, so later setEnvironment() calls count from the next start().
    _process.setProcessEnvironment(_environment);
    _process.start(programPath(), arguments);
    return _process.waitForStarted(kTimeoutMs);
}

bool TindraProcess::waitForFinished(int timeoutMs)
{
    // QProcess::waitForFinished() returns false for a process that has already ended, hence the
    // state check first.
    return _process.state() == QProcess::NotRunning || _process.waitForFinished(timeoutMs);
}

QString TindraProcess::standardOutput()
{
    _stdout += _process.readAllStandardOutput();
    return QString::fromLocal8Bit(_stdout);
}

QString TindraProcess::standardError()
{
    _stderr += _process.readAllStandardError();
    return QString::fromLocal8Bit(_stderr);
}
