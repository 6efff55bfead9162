// The CPU the real program spends while the user does nothing: Tindra under X (a virtual X
// server when there is no display), connected to tindra-sim on loopback or facing a closed
// loopback port, in each state a user leaves it in. Each row starts a fresh Tindra with a
// throw-away HOME, waits for it to settle, then reads its CPU time (all threads, from
// /proc/<pid>/stat) and its wake-ups (voluntary context switches) over the measured time.
// CPU time is the process's own, so other work on the machine barely changes it.
// Usage: bench_app_cpu [--seconds N] [--settle N] [--only TEXT]
// $TINDRA_PROGRAM names the program, else the build tree's src/host/Tindra.
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kDefaultSeconds = 15;
// Long enough for the connection, the first frames and the unreachable state's first
// seconds to pass: the rows measure the state as it lasts.
constexpr int kDefaultSettleSeconds = 6;
constexpr int kStopTimeoutMs = 5000;

// Goals in percent of one core.
constexpr double kRestGoal = 0.5;
constexpr double kPlayingGoal = 1.0;
constexpr double kMonitorOverColorGoal = 0.5;
constexpr double kUnreachableGoal = 1.0;

enum class Link { Sim, Closed };

struct State {
    const char *name;
    QStringList args;
    Link link;
    double goalPercent;
    // The row's goal is relative to the Color page's row (the monitor opens over it).
    bool overColorPage = false;
};

struct Measured {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
};

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

std::optional<Measured> measure(const QString &program, const State &state, quint16 port, int settleS, int seconds)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), QStringLiteral("127.0.0.1:%1").arg(port));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess tindra;
    tindra.setProcessEnvironment(env);
    tindra.setStandardOutputFile(QProcess::nullDevice());
    tindra.setStandardErrorFile(QProcess::nullDevice());
    tindra.start(program, state.args);
    if (!tindra.waitForStarted(kStopTimeoutMs))
        return std::nullopt;
    bench_support::runFor(settleS * 1000);
    const qint64 pid = tindra.processId();
    const auto before = bench_support::readProcessUsage(pid);
    const qint64 startUs = Clock::monotonic().nowUs();
    bench_support::runFor(seconds * 1000);
    const auto after = bench_support::readProcessUsage(pid);
    const double elapsedS = double(Clock::monotonic().nowUs() - startUs) / 1e6;
    const bool ran = tindra.state() == QProcess::Running;
    tindra.terminate();
    if (!tindra.waitForFinished(kStopTimeoutMs)) {
        tindra.kill();
        tindra.waitForFinished(kStopTimeoutMs);
    }
    if (!ran || !before || !after)
        return std::nullopt;
    return Measured{100.0 * (after->cpuMs - before->cpuMs) / (elapsedS * 1000.0),
                    double(after->wakeUps - before->wakeUps) / elapsedS};
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? std::max(1, args[i + 1].toInt()) : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    bench_support::ensureDisplay(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = intArgument(args, QStringLiteral("--seconds"), kDefaultSeconds);
    const int settleS = intArgument(args, QStringLiteral("--settle"), kDefaultSettleSeconds);
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();

    const QString program = bench_support::tindraProgram();
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "Tindra not found at %s (set TINDRA_PROGRAM)\n", qPrintable(program));
        return 1;
    }
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        std::fprintf(stderr, "no X display: nothing to measure\n");
        return 1;
    }
    SimProcess sim({QStringLiteral("--quiet")});
    if (!sim.start()) {
        std::fprintf(stderr, "tindra-sim did not start: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    const quint16 closed = closedLoopbackPort();

    const auto page = [](const char *name) { return QStringList{QStringLiteral("--page"), QString::fromLatin1(name)}; };
    const std::vector<State> states{
        {"Color page at rest", {}, Link::Sim, kRestGoal},
        {"Mode page at rest", page("mode"), Link::Sim, kRestGoal},
        {"Custom page at rest", page("custom"), Link::Sim, kRestGoal},
        {"Channels page at rest", page("channels"), Link::Sim, kRestGoal},
        {"Mode playlist playing", page("mode") << QStringLiteral("--play"), Link::Sim, kPlayingGoal},
        {"link monitor open over the Color page", {QStringLiteral("--monitor")}, Link::Sim, kMonitorOverColorGoal, true},
        {"unreachable: Color page", {}, Link::Closed, kUnreachableGoal},
        {"unreachable: Mode page", page("mode"), Link::Closed, kUnreachableGoal},
        {"unreachable: Custom page", page("custom"), Link::Closed, kUnreachableGoal},
        {"unreachable: Channels page", page("channels"), Link::Closed, kUnreachableGoal},
    };

    std::printf("%-40s %-36s %-22s %s\n", "state (CPU % of one core)", "measured", "goal", "");
    std::optional<double> colorPercent;
    bool failed = false;
    for (const State &state : states) {
        if (!only.isEmpty() && !QString::fromLatin1(state.name).contains(only, Qt::CaseInsensitive))
            continue;
        const quint16 port = state.link == Link::Sim ? sim.port() : closed;
        const auto m = measure(program, state, port, settleS, seconds);
        if (!m) {
            std::printf("%-40s %-36s %-22s %s\n", state.name, "(Tindra did not run)", "", "MISSED");
            failed = true;
            continue;
        }
        if (state.link == Link::Sim && state.args.isEmpty())
            colorPercent = m->cpuPercent;
        QString measured = QString::asprintf("%.2f %%, %.0f wake-ups/s", m->cpuPercent, m->wakeUpsPerSecond);
        QString goal = QString::asprintf("<= %.2f %%", state.goalPercent);
        bool ok = m->cpuPercent <= state.goalPercent;
        if (state.overColorPage) {
            if (!colorPercent) {
                std::printf("%-40s %-36s %-22s %s\n", state.name, qPrintable(measured), "(needs the Color row)", "MISSED");
                failed = true;
                continue;
            }
            const double over = m->cpuPercent - *colorPercent;
            measured = QString::asprintf("%+.2f %% (%.2f %%), %.0f wake-ups/s", over, m->cpuPercent, m->wakeUpsPerSecond);
            goal = QString::asprintf("<= Color %+.2f %%", state.goalPercent);
            ok = over <= state.goalPercent;
        }
        failed = failed || !ok;
        std::printf("%-40s %-36s %-22s %s\n", state.name, qPrintable(measured), qPrintable(goal), ok ? "ok" : "MISSED");
        std::fflush(stdout);
    }
    std::printf("(under X display %s, settled %d s, measured %d s per row)\n", qPrintable(qEnvironmentVariable("DISPLAY")),
                settleS, seconds);
    return failed ? 1 : 0;
}
