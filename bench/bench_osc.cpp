// OSC from a control surface, measured:
//   1. message -> first frame at the module: the whole path (socket, liblo, dispatch, page
//      state, paced controller) to the frame written to the module's TCP socket, with messages spaced beyond the channel
//      pacing so no pacing wait is in the figure; then at 250 messages/s on one fader, where
//      the figure is what remains after the pacing wait the controller adds on purpose.
//   2. feedback while a fader is ridden at 250 messages/s: never over 30 a second per address,
//      and the fader's last value is the last one sent.
//   3. a flood of 50 000 messages/s for 10 s (half good, a quarter unknown, a quarter not
//      OSC at all) from another thread: the event loop's lag stays small and the memory flat.
//   4. the whole program under X while a surface rides a fader at 100 messages/s: its CPU.
// Usage: bench_osc [--only TEXT] [--seconds N]
#include "bench_support.h"
#include "osc_rig.h"
#include "process_memory.h"
#include "services/protocol.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/shell/app_shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kLatencyGoalMs = 2.0;
constexpr int kFeedbackGoal = osc::Feedback::kPerSecond;
constexpr double kFloodLagP99GoalMs = 25.0;
constexpr double kFloodLagMaxGoalMs = 100.0;
constexpr double kFloodMemoryGoalKiB = 2048.0;
constexpr double kCpuGoalPercent = 2.0;

bool g_failed = false;

void row(const char *name, const QString &measured, const QString &goal, bool ok)
{
    g_failed = g_failed || !ok;
    std::printf("%-58s %-40s %-18s %s\n", name, qPrintable(measured), qPrintable(goal), ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

qint64 nowUs() { return Clock::monotonic().nowUs(); }

// Sends a message to the rig's port from a socket of its own.
struct Surface {
    QUdpSocket socket;
    quint16 port = 0;
    void send(const QByteArray &path, const QVariantList &arguments)
    {
        socket.writeDatagram(oscDatagram(path, arguments), QHostAddress::LocalHost, port);
    }
};

void latency(bool spaced)
{
    OscRig rig;
    if (!rig.start()) {
        row("OSC -> first frame", QStringLiteral("(rig did not start)"), {}, false);
        return;
    }
    rig.shell().selectPage(AppShell::kChannelsPage);
    bench_support::runFor(300);
    Surface surface;
    surface.port = rig.port();
    std::vector<double> samples;
    // Frames that went out at once, and frames the pacing held back (their excess is the
    // pacing timer's own wake-up).
    std::vector<double> direct;
    std::vector<double> held;
    // When each level was sent: levels are never repeated within a run's window.
    QHash<int, qint64> sentAt;
    qint64 lastFrameAt = 0;
    constexpr qint64 kPacingUs = 16'000;
    // The frame is on its way once written to the module's socket (the module here shares this
    // event loop, so its own receipt would also hold whatever the loop does next).
    QObject::connect(rig.harness->controller.get(), &PassThroughController::frameWritten, [&](const QByteArray &frame) {
        if (frame.size() < 5 || frame[2] != char(0x07) || frame[4] != char(3))
            return;
        const qint64 at = nowUs();
        const auto found = sentAt.constFind(quint8(frame[3]));
        if (found != sentAt.constEnd()) {
            // The pacing wait the controller adds on purpose: the channel's previous frame
            // plus its spacing, when that lies after the message came.
            const qint64 wait = std::max<qint64>(0, lastFrameAt + kPacingUs - *found);
            samples.push_back(double(at - *found - wait) / 1000.0);
            (wait > 0 ? held : direct).push_back(double(at - *found - wait) / 1000.0);
        }
        lastFrameAt = at;
    });
    const int count = spaced ? 400 : 2500;
    const int gapMs = spaced ? 25 : 4;
    for (int i = 0; i < count; ++i) {
        // 1..255, never the level just sent; a window of 255 messages before one comes again.
        const int level = 1 + (i % 255);
        if (level == 1)
            sentAt.clear();
        sentAt.insert(level, nowUs());
        surface.send("/tindra/channel/3", {level});
        bench_support::runFor(gapMs);
    }
    bench_support::runFor(100);
    const double p50 = bench_support::percentile(samples, 0.5);
    const double p99 = bench_support::percentile(samples, 0.99);
    row(spaced ? "OSC -> frame to the module, 25 ms apart (no pacing)"
               : "OSC -> frame to the module at 250 msg/s, beyond pacing",
        QStringLiteral("p50 %1 ms, p99 %2 ms (%3 frames)").arg(p50, 0, 'f', 2).arg(p99, 0, 'f', 2).arg(samples.size()),
        QStringLiteral("p99 <= %1 ms").arg(kLatencyGoalMs), p99 <= kLatencyGoalMs && samples.size() > 50);
    if (!spaced)
        std::printf("   (sent at once: p99 %.2f ms of %zu; held for pacing: p99 %.2f ms past the wait, of %zu)\n",
                    bench_support::percentile(direct, 0.99), direct.size(), bench_support::percentile(held, 0.99),
                    held.size());
}

void feedbackRate(int seconds)
{
    OscRig rig;
    if (!rig.start()) {
        row("feedback rate", QStringLiteral("(rig did not start)"), {}, false);
        return;
    }
    QUdpSocket listener;
    listener.bind(QHostAddress::LocalHost, 0);
    std::vector<qint64> times;
    QByteArray lastValue;
    QObject::connect(&listener, &QUdpSocket::readyRead, [&] {
        while (listener.hasPendingDatagrams()) {
            QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(datagram.data(), datagram.size());
            if (datagram.startsWith("/tindra/channel/1\0")) {
                times.push_back(nowUs());
                lastValue = datagram.right(4);
            }
        }
    });
    osc::OscSettings settings = rig.server->settings();
    settings.listenPort = rig.port();
    settings.feedbackHost = QStringLiteral("127.0.0.1");
    settings.feedbackPort = listener.localPort();
    rig.server->configure(settings);
    bench_support::runFor(500);
    times.clear();
    Surface surface;
    surface.port = rig.port();
    int level = 0;
    const qint64 end = nowUs() + seconds * 1'000'000LL;
    while (nowUs() < end) {
        level = (level + 1) % 256;
        surface.send("/tindra/channel/1", {level});
        bench_support::runFor(4);
    }
    bench_support::runFor(300);
    int most = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        size_t j = i;
        while (j < times.size() && times[j] - times[i] < 1'000'000)
            ++j;
        most = std::max(most, int(j - i));
    }
    const bool newestLast = lastValue == QByteArray::fromHex(QByteArray::number(level, 16).rightJustified(8, '0'));
    row("feedback of a fader ridden at 250 msg/s, busiest second",
        QStringLiteral("%1 msgs/s, last = newest: %2").arg(most).arg(newestLast ? "yes" : "no"),
        QStringLiteral("<= %1 msgs/s").arg(kFeedbackGoal), most <= kFeedbackGoal && newestLast && most > 0);
}

void flood(int seconds)
{
    OscRig rig;
    if (!rig.start()) {
        row("flood", QStringLiteral("(rig did not start)"), {}, false);
        return;
    }
    rig.shell().selectPage(AppShell::kChannelsPage);
    bench_support::runFor(300);
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < 64; ++i) {
        datagrams.push_back(oscDatagram("/tindra/channel/" + QByteArray::number(1 + i % 19), {i * 4}));
        datagrams.push_back(oscDatagram("/tindra/channel/" + QByteArray::number(1 + (i + 5) % 19), {1.0 - i / 64.0}));
        datagrams.push_back(oscDatagram("/mixer/fader/" + QByteArray::number(i), {i}));
        datagrams.push_back(QByteArray(40, char(i)));
    }
    const quint16 port = rig.port();
    std::atomic<bool> stop{false};
    std::atomic<qint64> sent{0};
    const qint64 rssStart = residentKiB();
    std::thread sender([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const qint64 start = nowUs();
        size_t next = 0;
        while (!stop) {
            // 50 000 a second: as many as are due by now.
            const qint64 due = (nowUs() - start) * 50'000 / 1'000'000;
            while (sent < due) {
                const QByteArray &d = datagrams[next++ % datagrams.size()];
                ::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
                ++sent;
            }
            ::usleep(1000);
        }
        ::close(fd);
    });
    // The event loop's lag: how late a 10 ms timer fires, and a repaint of the window.
    std::vector<double> lag;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    qint64 expected = nowUs() + 10'000;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = nowUs();
        lag.push_back(std::max<qint64>(0, now - expected) / 1000.0);
        expected = now + 10'000;
        rig.shell().channelsPage()->update();
    });
    tick.start(10);
    bench_support::runFor(1000);
    const qint64 rssAfterFirstSecond = residentKiB();
    bench_support::runFor((seconds - 1) * 1000);
    const qint64 rssEnd = residentKiB();
    stop = true;
    sender.join();
    tick.stop();
    bench_support::runFor(200);
    const osc::OscServer::Counters &c = rig.server->counters();
    const double p99 = bench_support::percentile(lag, 0.99);
    const double worst = bench_support::percentile(lag, 1.0);
    row("flood 50 000 msg/s: event-loop lag",
        QStringLiteral("p99 %1 ms, max %2 ms").arg(p99, 0, 'f', 1).arg(worst, 0, 'f', 1),
        QStringLiteral("p99 <= %1, max <= %2 ms").arg(kFloodLagP99GoalMs).arg(kFloodLagMaxGoalMs),
        p99 <= kFloodLagP99GoalMs && worst <= kFloodLagMaxGoalMs);
    const double growth = double(rssEnd - rssAfterFirstSecond);
    row("flood 50 000 msg/s: memory after the first second",
        QStringLiteral("%1 KiB (start %2 MiB)").arg(growth, 0, 'f', 0).arg(rssStart / 1024),
        QStringLiteral("<= %1 KiB").arg(kFloodMemoryGoalKiB), growth <= kFloodMemoryGoalKiB);
    std::printf("   (sent %lld, read %lld: applied %lld, unknown %lld, malformed %lld; the rest dropped by the kernel)\n",
                static_cast<long long>(sent.load()), static_cast<long long>(c.received + c.malformed),
                static_cast<long long>(c.applied), static_cast<long long>(c.unknownAddress),
                static_cast<long long>(c.malformed));
}

void wholeProgramCpu(int seconds)
{
    const QString program = bench_support::tindraProgram();
    if (!QFileInfo(program).isExecutable() || !qEnvironmentVariableIsSet("DISPLAY")) {
        row("whole program riding a fader at 100 msg/s", QStringLiteral("(no Tindra or no X display)"), {}, false);
        return;
    }
    SimProcess sim({QStringLiteral("--quiet")});
    if (!sim.start()) {
        row("whole program riding a fader at 100 msg/s", QStringLiteral("(tindra-sim did not start)"), {}, false);
        return;
    }
    quint16 port = 0;
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        port = probe.localPort();
    }
    // The surface listens for feedback, as a surface with motor faders does.
    QUdpSocket feedback;
    feedback.bind(QHostAddress::LocalHost, 0);
    qint64 feedbackCount = 0;
    QObject::connect(&feedback, &QUdpSocket::readyRead, [&] {
        while (feedback.hasPendingDatagrams()) {
            feedback.receiveDatagram();
            ++feedbackCount;
        }
    });
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess tindra;
    tindra.setProcessEnvironment(env);
    tindra.setStandardOutputFile(QProcess::nullDevice());
    tindra.setStandardErrorFile(QProcess::nullDevice());
    tindra.start(program, {QStringLiteral("--osc"), QString::number(port), QStringLiteral("--osc-feedback"),
                           QStringLiteral("127.0.0.1:%1").arg(feedback.localPort()), QStringLiteral("--page"),
                           QStringLiteral("channels")});
    if (!tindra.waitForStarted(5000)) {
        row("whole program riding a fader at 100 msg/s", QStringLiteral("(Tindra did not start)"), {}, false);
        return;
    }
    Surface surface;
    surface.port = port;
    int level = 0;
    QTimer ride;
    ride.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ride, &QTimer::timeout, [&] {
        level = (level + 3) % 256;
        surface.send("/tindra/channel/1", {level});
    });
    bench_support::runFor(6000);
    ride.start(10);
    bench_support::runFor(2000);
    const auto before = bench_support::readProcessUsage(tindra.processId());
    const qint64 feedbackBefore = feedbackCount;
    const qint64 start = nowUs();
    bench_support::runFor(seconds * 1000);
    const auto after = bench_support::readProcessUsage(tindra.processId());
    const double elapsedS = double(nowUs() - start) / 1e6;
    ride.stop();
    tindra.terminate();
    if (!tindra.waitForFinished(5000))
        tindra.kill();
    if (!before || !after) {
        row("whole program riding a fader at 100 msg/s", QStringLiteral("(could not read its CPU time)"), {}, false);
        return;
    }
    const double percent = 100.0 * (after->cpuMs - before->cpuMs) / (elapsedS * 1000.0);
    row("whole program under X riding a fader at 100 msg/s, feedback on",
        QStringLiteral("%1 % of a core (%2 feedback/s)").arg(percent, 0, 'f', 2).arg(double(feedbackCount - feedbackBefore) / elapsedS, 0, 'f', 0),
        QStringLiteral("<= %1 %").arg(kCpuGoalPercent), percent <= kCpuGoalPercent);
}

} // namespace

int main(int argc, char *argv[])
{
    bench_support::ensureDisplay(argc, argv);
    QApplication app(argc, argv);
    const auto home = bench_support::isolatePreferences();
    const QStringList args = app.arguments();
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    const qsizetype secondsAt = args.indexOf(QStringLiteral("--seconds"));
    const int seconds = secondsAt >= 0 && secondsAt + 1 < args.size() ? std::max(2, args[secondsAt + 1].toInt()) : 10;
    const auto wanted = [&](const char *name) { return only.isEmpty() || QString::fromLatin1(name).contains(only); };

    std::printf("%-58s %-40s %-18s %s\n", "row", "measured", "goal", "");
    if (wanted("latency")) {
        latency(true);
        latency(false);
    }
    if (wanted("feedback"))
        feedbackRate(5);
    if (wanted("flood"))
        flood(seconds);
    if (wanted("cpu"))
        wholeProgramCpu(15);
    return g_failed ? 1 : 0;
}
