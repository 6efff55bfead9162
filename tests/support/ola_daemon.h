#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An OLA daemon of a test's own, with a throw-away configuration in which every plugin is
// off but Art-Net, bound to 127.0.0.1. It listens on its fixed ports (clients 9010, Art-Net
// 6454), so it belongs in a network namespace of the test's own. The daemon refuses to run
// as root: from root it is started as nobody.
class OlaDaemon {
public:
    static constexpr quint16 kClientPort = 9010;
    static constexpr quint16 kArtNetPort = 6454;
    static constexpr int kReadyTimeoutMs = 30000;

    OlaDaemon();
    ~OlaDaemon();

    // Whether olad and its command-line tools are installed; why not in *why.
    static bool installed(QString *why);

    // Starts it and waits until it answers with its Art-Net device; false with the reason.
    bool start(QString *why);
    // Ends it (as a stop from the system would) and waits until it is gone.
    void stop();
    bool isRunning() const { return _process.state() != QProcess::NotRunning; }

    // Patches the Art-Net input port 0 to universe and waits until the daemon shows it.
    // Port 0 of the device takes Art-Net port address universe % 16 (net and subnet 0).
    bool patchArtNetInput(int universe, QString *why);

    // What the daemon printed so far (for failure messages).
    QString output();

private:
    bool _writeConfig(QString *why);

    QTemporaryDir _config;
    QProcess _process;
    QString _output;
};
