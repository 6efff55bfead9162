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
// stopped when the object goes away. A program that does not end cleanly (a crash, an exit
// status other than 0, a sanitizer report on stderr) is a fault: stop() returns it to the
// caller; a fault that no stop() call returned ends the whole program (qFatal) when the
// object goes away, so a report inside a sanitizer-built simulator cannot pass unseen.
class SimProcess {
public:
    static constexpr int kStartTimeoutMs = 15000;
    // Generous: a sanitizer-built program checks for leaks on its way out.
    static constexpr int kStopTimeoutMs = 15000;

    using Event = nlohmann::json;
    using Match = std::function<bool(const Event &)>;

    // extraArgs come before the "--port 0 --machine" that this helper always adds.
    explicit SimProcess(QStringList extraArgs = {});
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the program and waits for its listening line; false (see errorString) otherwise.
    bool start(int timeoutMs = kStartTimeoutMs);
    // SIGTERM, then a kill if it does not end in time. True when the program ended cleanly
    // (also when it never started); otherwise fault() says how it ended.
    [[nodiscard]] bool stop();
    // Why the program's end was not clean, with its stderr; empty while running or when clean.
    QString fault() const { return _fault; }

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
    // Ends the program and judges how it ended; true when clean.
    bool _end();

    QStringList _args;
    QProcess _process;
    QByteArray _partialLine;
    QByteArray _stderr;
    std::vector<Event> _events;
    quint16 _port = 0;
    QString _error;
    QString _fault;
    bool _started = false;
    bool _faultReturned = false;
};
