// The CPU the real program spends while the user does nothing: Tindra under X (a virtual X
// server when there is no display), connected to tindra-sim on loopback or facing a closed
// loopback port, in each state a user leaves it in. Each row starts a fresh Tindra with a
// throw-away HOME, waits for it to settle, then reads its CPU time (all threads, from
// /proc/<pid>/stat) and its wake-ups (voluntary context switches) over the measured time.
// CPU time is the process's own, so other work on the machine barely changes it.
// The rig rows drive 32 fixtures (loopback peers of this process, answering as modules do):
// at rest, all 32 unreachable, and following a 44 Hz sACN universe with the colour patch.
// Usage: bench_app_cpu [--seconds N] [--settle N] [--only TEXT]
// $TINDRA_PROGRAM names the program, else the build tree's src/host/Tindra.
#include "bench_support.h"
#include "dmx_packets.h"
#include "wire_peers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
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
constexpr double kRigRestGoal = 0.5;
constexpr double kRigUnreachableGoal = 1.0;
constexpr double kRigFollowingGoal = 4.0;
constexpr int kRigFixtures = 32;
constexpr int kUniverseHz = 44;

enum class Link { Sim, Closed };

struct State {
    const char *name;
    QStringList args;
    Link link;
    double goalPercent;
    // The row's goal is relative to the Color page's row (the monitor opens over it).
    bool overColorPage = false;
    // Runs beside the measured program (a desk sending a universe).
    bool followsUniverse = false;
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
    // The rig: 32 fixtures on peers of this process, or on closed loopback ports.
    WirePeers peers;
    if (!peers.listen(kRigFixtures)) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    QStringList rigArgs;
    QStringList awayRigArgs;
    for (int i = 0; i < kRigFixtures; ++i) {
        rigArgs << QStringLiteral("--fixture") << QStringLiteral("F%1=127.0.0.1:%2@%3").arg(i + 1).arg(peers.port(i)).arg(1 + 4 * i);
        awayRigArgs << QStringLiteral("--fixture") << QStringLiteral("F%1=127.0.0.1:%2").arg(i + 1).arg(closedLoopbackPort());
    }
    const quint16 universePort = dmx_packets::freeUdpPort();
    const QStringList followArgs = rigArgs + QStringList{QStringLiteral("--input"), QStringLiteral("sacn"),
                                                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(universePort),
                                                         QStringLiteral("--personality"), QStringLiteral("colour")};
    // A desk fading every fixture's colour at 44 Hz; the peers' records are emptied as it goes.
    dmx_packets::Sender desk(universePort);
    int packet = 0;
    QTimer universe;
    universe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&universe, &QTimer::timeout, [&] {
        ++packet;
        QByteArray levels(512, '\0');
        for (int f = 0; f < kRigFixtures; ++f) {
            levels[4 * f] = char(255);
            levels[4 * f + 1] = char((packet + f) % 256);
            levels[4 * f + 2] = char((packet * 3) % 256);
            levels[4 * f + 3] = char(128);
        }
        dmx_packets::SacnOptions options;
        options.sequence = std::uint8_t(packet);
        desk.send(dmx_packets::sacn(levels, options));
        if (packet % kUniverseHz == 0)
            for (int p = 0; p < peers.count(); ++p)
                peers.take(p);
    });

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
        {"rig of 32 connected, Color page at rest", rigArgs, Link::Sim, kRigRestGoal},
        {"rig of 32 all unreachable", awayRigArgs, Link::Closed, kRigUnreachableGoal},
        {"rig of 32 following 44 Hz sACN (colour)", followArgs, Link::Sim, kRigFollowingGoal, false, true},
    };

    std::printf("%-40s %-36s %-22s %s\n", "state (CPU % of one core)", "measured", "goal", "");
    std::optional<double> colorPercent;
    bool failed = false;
    for (const State &state : states) {
        if (!only.isEmpty() && !QString::fromLatin1(state.name).contains(only, Qt::CaseInsensitive))
            continue;
        const quint16 port = state.link == Link::Sim ? sim.port() : closed;
        if (state.followsUniverse)
            universe.start(1000 / kUniverseHz);
        const auto m = measure(program, state, port, settleS, seconds);
        universe.stop();
        for (int p = 0; p < peers.count(); ++p)
            peers.take(p);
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
