#pragma once

#include "controllers/pass_through_controller.h"
#include "services/clock.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "sim_process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <time.h>
#include <unistd.h>
#include <vector>

// Small helpers shared by the benchmarks.
namespace bench_support {

// The value below which a fraction p (0..1) of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

// CPU time of this thread: on a shared machine the wall time of a repaint also holds the
// time other processes had the core.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timings {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

// Times `render` after each of `samples` calls of `step`: wall and thread CPU time.
inline Timings timeRepaints(int samples, const std::function<void(int)> &step, const std::function<void()> &render)
{
    Timings t;
    for (int i = 0; i < samples; ++i) {
        step(i);
        const qint64 t0 = Clock::monotonic().nowUs();
        const double c0 = threadCpuMs();
        render();
        t.cpuMs.push_back(threadCpuMs() - c0);
        t.wallMs.push_back((Clock::monotonic().nowUs() - t0) / 1000.0);
    }
    return t;
}

// One left-button mouse event at `local` in `widget`, delivered at once.
inline void mouse(QWidget *widget, QEvent::Type type, QPointF local)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The folder given after "--png" on the command line, empty when there is none.
inline QString pngDirArgument(const QStringList &args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--png"));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// Runs the event loop, sleeping while idle, for ms milliseconds.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A new, empty platform store: nothing remembered (such as a preferred endpoint) carries over.
inline void freshPreferenceStore() { KeyValueStore::registerStore(std::make_shared<MemoryKeyValueStore>()); }

// Keeps a benchmark's preferences away from the user's: a throw-away HOME for the fallback
// file and a fresh in-memory platform store. Call before creating the application object;
// keep the returned folder alive for the run.
inline std::unique_ptr<QTemporaryDir> isolatePreferences()
{
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home->path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    freshPreferenceStore();
    return home;
}

// Runs this benchmark again inside a virtual X server when there is no display, so that the
// programs it starts can use the X platform. Returns only when a display is there (or
// xvfb-run is missing, after saying so: the caller then measures what it can).
inline void ensureDisplay(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("TINDRA_NO_XVFB"))
        return;
    // Once only: a run that found no display inside xvfb-run must not start another.
    qputenv("TINDRA_NO_XVFB", "1");
    std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                             const_cast<char *>("-screen 0 1280x1024x24")};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);
    std::fflush(stdout);
    ::execvp("xvfb-run", args.data());
    std::fprintf(stderr, "xvfb-run could not be started: rows under X are skipped\n");
}

// What a process has used so far: CPU time of all its threads (utime + stime of
// /proc/<pid>/stat) and the voluntary context switches of the threads alive now: each wait
// that ends in a wake-up counts one, while being pre-empted by a busy machine counts none.
struct ProcessUsage {
    double cpuMs = 0;
    qint64 wakeUps = 0;
};

inline std::optional<ProcessUsage> readProcessUsage(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces: the fields are counted after its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kUtime = 11; // fields 14 and 15 of the line, counted from field 3
    constexpr int kStime = 12;
    if (fields.size() <= kStime)
        return std::nullopt;
    ProcessUsage usage;
    const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    usage.cpuMs = double(fields[kUtime].toLongLong() + fields[kStime].toLongLong()) * msPerTick;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &statusLine : status.readAll().split('\n')) {
            if (statusLine.startsWith("voluntary_ctxt_switches:"))
                usage.wakeUps += statusLine.mid(statusLine.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return usage;
}

// Starts the simulator and a controller connected to it; null (with a message on stderr)
// when either fails.
inline std::unique_ptr<PassThroughController> linkToSim(SimProcess &sim)
{
    if (!sim.start()) {
        std::fprintf(stderr, "tindra-sim did not start: %s\n", qPrintable(sim.errorString()));
        return nullptr;
    }
    const Endpoint endpoint{QStringLiteral("127.0.0.1"), sim.port()};
    auto controller = std::make_unique<PassThroughController>(endpoint, endpoint);
    if (QCoro::waitFor(controller->connect()) != PassThroughController::ConnectResult::Connected) {
        std::fprintf(stderr, "could not connect to tindra-sim\n");
        return nullptr;
    }
    return controller;
}

// CPU seconds (user + system) a process has used so far, from /proc; negative when unknown.
inline double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The Tindra program: $TINDRA_PROGRAM, else the build tree's src/host/Tindra.
inline QString tindraProgram()
{
    const QString fromEnv = qEnvironmentVariable("TINDRA_PROGRAM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../src/host/Tindra"));
}

} // namespace bench_support
