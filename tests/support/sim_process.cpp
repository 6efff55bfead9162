/*
 * Runs the simulator as a child process and turns its standard output into a list of JSON events.
 * start() launches it and uses waitFor() to find the listening event, from which it takes the
 * port. Output reaches _events through _readOutput(), which is called by the ready-read signal, by
 * waitFor(), by events() and once more at the end. stop() and the destructor share _end(), which
 * judges the exit once and leaves the verdict in _fault.
 */
#include "sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Where the build puts the program relative to tests/ and bench/ executables.
constexpr const char *kBuildTreeProgram = "../src/sim/tindra-sim";
// Longest single wait inside waitFor() before it looks again at the output, the deadline and the
// process state.
constexpr int kPollSliceMs = 50;

} // namespace

SimProcess::SimProcess(QStringList extraArgs)
    : _args(std::move(extraArgs))
{
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] { _readOutput(); });
}

SimProcess::~SimProcess()
{
    // _end() comes first in the condition so that the process is stopped even when an earlier
    // fault was already returned.
    if (!_end() && !_faultReturned)
        qFatal("%s", qPrintable(_fault));
}

QString SimProcess::programPath()
{
    const QString fromEnv = qEnvironmentVariable("TINDRA_SIM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromLatin1(kBuildTreeProgram));
}

bool SimProcess::start(int timeoutMs)
{
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable()) {
        _error = QStringLiteral("tindra-sim not found at \"%1\" (set TINDRA_SIM)").arg(program);
        return false;
    }
    _process.start(program, _args + QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--machine")});
    if (!_process.waitForStarted(timeoutMs)) {
        _error = QStringLiteral("tindra-sim did not start: %1").arg(_process.errorString());
        return false;
    }
    // Set once the process really runs: from here _end() has an exit to judge, even if the
    // listening line does not come.
    _started = true;
    _fault.clear();
    _faultReturned = false;
    const bool listening = waitFor([](const Event &e) { return e.value("event", "") == "listening"; }, timeoutMs);
    if (!listening) {
        _error = QStringLiteral("tindra-sim printed no listening line: %1").arg(stderrText());
        return false;
    }
    // The first module's port: with --count the others follow, and how many of their lines
    // were read by now depends on the machine's pace.
    for (const Event &e : _events) {
        if (e.value("event", "") == "listening") {
            _port = quint16(e.value("port", 0));
            break;
        }
    }
    // A listening event without a port reads as 0, which counts as a failed start.
    return _port != 0;
}

bool SimProcess::stop()
{
    const bool clean = _end();
    _faultReturned = true;
    return clean;
}

bool SimProcess::_end()
{
    // A second call, such as the destructor's after stop(), gets the verdict already reached and
    // leaves the process alone.
    if (!_started)
        return _fault.isEmpty();
    _started = false;
    bool timedOut = false;
    // A program that ended by itself skips the signal but is still judged below.
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(kStopTimeoutMs)) {
            _process.kill();
            _process.waitForFinished(kStopTimeoutMs);
            timedOut = true;
        }
    }
    // Picks up what was written between the last read and the exit.
    _readOutput();
    const QString errors = stderrText();
    const QString how = [&]() -> QString {
        // Tested before the crash check because a killed process also reports CrashExit and would
        // be described as crashed.
        if (timedOut)
            return QStringLiteral("did not end within %1 ms of SIGTERM").arg(kStopTimeoutMs);
        // Death by an unhandled SIGTERM lands here as well, so a clean stop needs the program to
        // catch the signal and exit with 0.
        if (_process.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("crashed");
        if (_process.exitCode() != 0)
            return QStringLiteral("ended with status %1").arg(_process.exitCode());
        // UBSan without halt_on_error reports and goes on: the status can be 0 after a report.
        if (errors.contains(QLatin1String("Sanitizer")) || errors.contains(QLatin1String("runtime error:")))
            return QStringLiteral("wrote a sanitizer report");
        return {};
    }();
    if (!how.isEmpty())
        _fault = QStringLiteral("tindra-sim %1; its stderr:\n%2").arg(how, errors);
    return _fault.isEmpty();
}

bool SimProcess::isRunning() const { return _process.state() == QProcess::Running; }

QString SimProcess::stderrText()
{
    // Reading empties QProcess's buffer, so the text is gathered in _stderr and every call returns
    // all of it.
    _stderr += _process.readAllStandardError();
    return QString::fromUtf8(_stderr);
}

const std::vector<SimProcess::Event> &SimProcess::events()
{
    _readOutput();
    return _events;
}

std::vector<SimProcess::Event> SimProcess::eventsNamed(const std::string &name)
{
    std::vector<Event> named;
    for (const Event &e : events()) {
        if (e.value("event", "") == name)
            named.push_back(e);
    }
    return named;
}

bool SimProcess::waitFor(const Match &match, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // An index, not an iterator, since _events can reallocate as it grows; it also keeps an event
    // from being matched twice.
    size_t checked = 0;
    // With an application, the wait runs a local event loop that wakes on the program's output,
    // so the caller's own timers and sockets keep their timing while it waits (a blocking
    // read would hold them back by up to a slice).
    std::optional<QEventLoop> loop;
    QTimer slice;
    if (QCoreApplication::instance()) {
        loop.emplace();
        slice.setSingleShot(true);
        QObject::connect(&slice, &QTimer::timeout, &*loop, &QEventLoop::quit);
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, &*loop, &QEventLoop::quit);
        QObject::connect(&_process, &QProcess::finished, &*loop, &QEventLoop::quit);
    }
    while (true) {
        // Reading comes before the deadline and state checks, so an event already printed is found
        // even with a timeout of 0 or after the program has ended.
        _readOutput();
        for (; checked < _events.size(); ++checked) {
            if (match(_events[checked]))
                return true;
        }
        if (deadline.hasExpired() || _process.state() == QProcess::NotRunning)
            return false;
        // With 120 ms left and no output the waits are about 50, 50 and 20 ms. The slice also
        // covers output handled before exec() began, whose quit() would have no effect.
        const int waitMs = int(std::min<qint64>(kPollSliceMs, deadline.remainingTime()));
        if (loop) {
            slice.start(waitMs);
            loop->exec();
        } else {
            _process.waitForReadyRead(waitMs);
        }
    }
}

void SimProcess::_readOutput()
{
    _partialLine += _process.readAllStandardOutput();
    qsizetype newline;
    // A chunk may stop mid-line: {"event":"lis waits in _partialLine until the rest and its
    // newline arrive. Text that gets no newline does not become an event.
    while ((newline = _partialLine.indexOf('\n')) >= 0) {
        const QByteArray line = _partialLine.left(newline).trimmed();
        _partialLine.remove(0, newline + 1);
        if (line.isEmpty())
            continue;
        // With exceptions off, bad JSON gives a discarded value. Valid JSON that is no object,
        // such as 42, is wrapped too, because value() on it would throw.
        Event event = Event::parse(line.toStdString(), nullptr, false);
        if (event.is_discarded() || !event.is_object())
            event = Event{{"event", "raw"}, {"line", line.toStdString()}};
        _events.push_back(std::move(event));
    }
}
