#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the real Tindra program for a test: offscreen, with a home of its own (HOME and the
// XDG configuration and data folders inside it) and the default endpoints the test names
// (always loopback). The program is killed when the object goes away, if still running.
class TindraProcess {
public:
    static constexpr int kTimeoutMs = 30000;

    // endpoints: TINDRA_DEFAULT_ENDPOINTS for the program, e.g. "127.0.0.1:5000".
    explicit TindraProcess(const QString &endpoints, const QString &home = {});
    ~TindraProcess();
    TindraProcess(const TindraProcess &) = delete;
    TindraProcess &operator=(const TindraProcess &) = delete;

    // The program: $TINDRA_PROGRAM, else the build tree's src/host/Tindra beside tests/.
    static QString programPath();

    // The folder used as HOME (made by this object unless given).
    QString home() const { return _home; }
    // The program's window settings (QSettings of the host) inside that home.
    QString settingsFile() const;

    // Changes the environment of the next start: a null value removes the variable.
    void setEnvironment(const QString &name, const QString &value);

    bool start(const QStringList &arguments = {});
    // Waits for the program's end; true when it ended in time.
    bool waitForFinished(int timeoutMs = kTimeoutMs);
    bool isRunning() const { return _process.state() != QProcess::NotRunning; }

    QProcess &process() { return _process; }
    QString standardOutput();
    QString standardError();

private:
    QTemporaryDir _ownHome;
    QString _home;
    QProcessEnvironment _environment;
    QProcess _process;
    QByteArray _stdout;
    QByteArray _stderr;
};
