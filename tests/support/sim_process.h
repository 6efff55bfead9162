#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

// Runs the tindra-sim program on a free loopback port in machine mode and collects its
// event lines, for tests and benchmarks that want a real separate process. The process is
// killed when the object goes away.
class SimProcess {
public:
    static constexpr int kStartTimeoutMs = 15000;
    static constexpr int kStopTimeoutMs = 5000;

    using Event = nlohmann::json;
    using Match = std::function<bool(const Event &)>;

    // extraArgs come before the "--port 0 --machine" that this helper always adds.
    explicit SimProcess(QStringList extraArgs = {});
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the program and waits for its listening line; false (see errorString) otherwise.
    bool start(int timeoutMs = kStartTimeoutMs);
    // SIGTERM, then a kill if it does not end in time.
    void stop();

    bool isRunning() const;
    quint16 port() const { return _port; }
    QString errorString() const { return _error; }
    QString stderrText();

    // Every event line so far, in order (lines that were not JSON appear as {"event":"raw"}).
    const std::vector<Event> &events();
    std::vector<Event> eventsNamed(const std::string &name);
    // Waits until some event so far or to come matches; works with or without a running
    // event loop.
    bool waitFor(const Match &match, int timeoutMs);

    // The program: $TINDRA_SIM, else tindra-sim in the build tree next to this executable.
    static QString programPath();

private:
    void _readOutput();

    QStringList _args;
    QProcess _process;
    QByteArray _partialLine;
    QByteArray _stderr;
    std::vector<Event> _events;
    quint16 _port = 0;
    QString _error;
};
