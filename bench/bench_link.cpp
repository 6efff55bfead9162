// Link benchmarks against tindra-sim on loopback, in one run:
//  1. palette drag: sendRgbFromProvider every 1 ms with a new colour for 2 s; then the
//     same drag against a peer that stamps every frame with the kernel's receive time
//     (SO_TIMESTAMPNS), with the event loop kept as busy as painting keeps it;
//  2. 20-channel fader drag at 1 kHz for 2 s;
//  3. cost of one immediate command beside a bare QTcpSocket::write and flush of the same frame;
//  4. idle link with polling: CPU time as a fraction of one core;
//  5. module away: connect attempts per watchdog run and CPU time, of a bare controller and
//     of the whole Tindra program (offscreen, spinner turning) retrying a closed port.
// Usage: bench_link [--idle-seconds N] [--away-seconds N]   (defaults 30 and 10)
// $TINDRA_PROGRAM names the program, else the build tree's src/host/Tindra.
#include "controllers/pass_through_controller.h"
#include "services/protocol.h"
#include "bench_support.h"
#include "sim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <atomic>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using bench_support::percentile;
using bench_support::processCpuSeconds;
using bench_support::runFor;
using bench_support::tindraProgram;

namespace {

using LinkClock = PassThroughController;

// A colour reaches the fixture within a pacing slot and a turn of each loop, and even
// the slowest within two frames of a 60 Hz screen.
constexpr double kLatencyP50GoalMs = 8;
constexpr double kLatencyP99GoalMs = 33;
// Wire gaps: the pace is 4 ms; the kernel's stamps may come a little early.
constexpr double kWireGapP1GoalMs = 3.8;
constexpr double kWireGapMinGoalMs = 3.0;
// RGB frames on the wire against the slots the 4 ms pace leaves them (250/s less the other
// frames): a quiet loop keeps it; a loop busy 3 ms out of every 16 may push a few slots late.
constexpr double kQuietRateGoal = 0.95;
constexpr double kBusyRateGoal = 0.9;
constexpr double kRgbPerSecond = 250;
// A bare controller retrying a closed port: a small part of the program's 1 % budget.
constexpr double kAwayControllerGoal = 0.005;



QByteArray bytesOf(const SimProcess::Event &e) { return QByteArray::fromHex(QByteArray::fromStdString(e["hex"].get<std::string>())); }

bool isRawRgb(const QByteArray &f) { return f.size() == 9 && quint8(f[2]) == 0x05 && quint8(f[3]) == 0x03 && quint8(f[7]) == 0xFF; }

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void row(const char *what, const QString &measured, const QString &goal, bool ok)
{
    std::printf("%-44s %-34s %-16s %s\n", what, qPrintable(measured), qPrintable(goal), ok ? "ok" : "MISSED");
}


// A loopback peer on its own thread that reads every 9-byte frame with recvmsg and keeps
// the kernel's receive time of the segment that completed it (SO_TIMESTAMPNS), so gaps
// are measured as the bytes arrived, not as a busy event loop got round to reading them.
class StampingPeer {
public:
    struct Frame {
        qint64 ns;
        QByteArray bytes;
    };

    ~StampingPeer()
    {
        _stop = true;
        if (_listenFd >= 0)
            ::shutdown(_listenFd, SHUT_RDWR);
        if (_connFd >= 0)
            ::shutdown(_connFd, SHUT_RDWR);
        if (_thread.joinable())
            _thread.join();
        for (int fd : {_listenFd, _connFd.load()})
            if (fd >= 0)
                ::close(fd);
    }

    bool listen()
    {
        _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(_listenFd, 1) != 0 || ::getsockname(_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { _run(); });
        return true;
    }
    quint16 port() const { return _port; }

    std::vector<Frame> take()
    {
        std::lock_guard lock(_mutex);
        return std::exchange(_frames, {});
    }

private:
    void _run()
    {
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        _connFd = fd;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        QByteArray frame;
        char data[9];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        while (!_stop) {
            // At most the rest of the current frame, so each frame gets its own stamp.
            iovec chunk{data, size_t(9 - frame.size())};
            msghdr message{};
            message.msg_iov = &chunk;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(fd, &message, 0);
            if (n <= 0)
                return;
            qint64 ns = 0;
            for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp{};
                    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                    ns = qint64(stamp.tv_sec) * 1'000'000'000 + stamp.tv_nsec;
                }
            frame.append(data, int(n));
            if (frame.size() == 9) {
                std::lock_guard lock(_mutex);
                _frames.push_back({ns, frame});
                frame.clear();
            }
        }
    }

    int _listenFd = -1;
    std::atomic<int> _connFd{-1};
    quint16 _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<Frame> _frames;
};

// Keeps the event thread as busy as a window repainting at 60 Hz: `busyMs` of work every
// 16 ms, during which no timer fires and no socket is served.
struct PaintLoad {
    explicit PaintLoad(int busyMs)
    {
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [busyMs] {
            QElapsedTimer spin;
            spin.start();
            while (spin.elapsed() < busyMs) {
            }
        });
        _timer.start(16);
    }
    QTimer _timer;
};


} // namespace

int main(int argc, char *argv[])
{
    const auto home = bench_support::isolatePreferences();
    QCoreApplication app(argc, argv);
    int idleSeconds = 30;
    int awaySeconds = 10;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--idle-seconds"))); i >= 0 && i + 1 < args.size())
        idleSeconds = args[i + 1].toInt();
    if (const int i = int(args.indexOf(QStringLiteral("--away-seconds"))); i >= 0 && i + 1 < args.size())
        awaySeconds = args[i + 1].toInt();

    SimProcess sim;
    const auto link = bench_support::linkToSim(sim);
    if (!link)
        return 1;
    PassThroughController &controller = *link;
    runFor(300);

    // Sender-side write instants: every write moves lastSendUs; during the drag only palette
    // frames move lastColorCommandMs. Each entry: (time, is a palette frame).
    std::vector<std::pair<qint64, bool>> writesUs;
    qint64 seenColourMs = controller.lastColorCommandMs();
    const auto watchWrites = QObject::connect(&controller, &PassThroughController::changed, [&] {
        if (!writesUs.empty() && writesUs.back().first == controller.lastSendUs())
            return;
        const bool palette = controller.lastColorCommandMs() != seenColourMs;
        seenColourMs = controller.lastColorCommandMs();
        writesUs.emplace_back(controller.lastSendUs(), palette);
    });

    std::printf("%-44s %-34s %-16s %s\n", "benchmark", "measured", "goal", "");

    // 1. Palette drag.
    {
        const size_t eventsBefore = sim.events().size();
        std::map<int, qint64> callUsByColour; // first call time of each colour
        int i = 0;
        QList<int> current{0, 0, 0};
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++i;
            current = {i & 0xFF, (i >> 8) & 0xFF, 0x55};
            callUsByColour.emplace((i & 0xFFFF), LinkClock::_nowUs());
            controller.sendRgbFromProvider([&] { return current; });
        });
        writesUs.clear();
        const qint64 startUs = LinkClock::_nowUs();
        tick.start(1);
        runFor(2000);
        tick.stop();
        const qint64 endUs = LinkClock::_nowUs();
        const QList<int> lastColour = current;
        runFor(300);

        std::vector<double> latenciesMs;
        std::vector<qint64> rxUs;
        QByteArray lastRgb;
        const auto &events = sim.events();
        for (size_t k = eventsBefore; k < events.size(); ++k) {
            const auto &e = events[k];
            if (e.value("event", "") != "frame")
                continue;
            const QByteArray f = bytesOf(e);
            if (!isRawRgb(f))
                continue;
            lastRgb = f;
            const qint64 tUs = e["t_us"].get<qint64>();
            rxUs.push_back(tUs);
            const int key = quint8(f[4]) | (quint8(f[5]) << 8);
            if (auto it = callUsByColour.find(key); it != callUsByColour.end())
                latenciesMs.push_back((tUs - it->second) / 1000.0);
        }
        // Sender side: gap from each palette frame to the write of any frame before it.
        double minSendGapMs = 1e9;
        for (size_t k = 1; k < writesUs.size(); ++k)
            if (writesUs[k].second)
                minSendGapMs = std::min(minSendGapMs, (writesUs[k].first - writesUs[k - 1].first) / 1000.0);
        const double seconds = (endUs - startUs) / 1e6;
        const double ratio = rxUs.size() / seconds / 250.0;
        const bool lastDelivered = lastRgb == Protocol::rawRgb(lastColour[0], lastColour[1], lastColour[2]);
        row("palette drag: RGB frames/s vs 250/s", QString::asprintf("%.1f/s = %.3f", rxUs.size() / seconds, ratio), ">= 0.95", ratio >= 0.95);
        row("palette drag: min gap to previous write (send)", QString::asprintf("%.3f ms", minSendGapMs), ">= 4 ms", minSendGapMs >= 4.0);
        row("palette drag: last colour delivered", lastDelivered ? "yes" : "no", "yes", lastDelivered);
        const double p50 = percentile(latenciesMs, 0.5);
        const double p99 = percentile(latenciesMs, 0.99);
        row("palette drag: call-to-receipt latency", QString::asprintf("p50 %.2f ms  p99 %.2f ms", p50, p99),
            QString::asprintf("p50<=%.0f p99<=%.0f", kLatencyP50GoalMs, kLatencyP99GoalMs),
            !latenciesMs.empty() && p50 <= kLatencyP50GoalMs && p99 <= kLatencyP99GoalMs);
    }

    // 1b. The same drag, gaps as the peer's kernel received the frames.
    {
        StampingPeer peer;
        if (!peer.listen()) {
            std::fprintf(stderr, "stamping peer did not start\n");
            return 1;
        }
        bench_support::freshPreferenceStore(); // no remembered endpoint: talk to the peer only
        const Endpoint endpoint{QStringLiteral("127.0.0.1"), peer.port()};
        PassThroughController wire(endpoint, endpoint);
        if (QCoro::waitFor(wire.connect()) != PassThroughController::ConnectResult::Connected) {
            std::fprintf(stderr, "could not connect to the stamping peer\n");
            return 1;
        }
        runFor(200);
        peer.take();
        for (const int busyMs : {0, 3}) {
            std::optional<PaintLoad> load;
            if (busyMs > 0)
                load.emplace(busyMs);
            int i = 0;
            QList<int> current{0, 0, 0};
            QTimer tick;
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                ++i;
                current = {i & 0xFF, (i >> 8) & 0xFF, 0x33};
                wire.sendRgbFromProvider([&] { return current; });
                if (i % 40 == 0)
                    wire.cmdBrightness(i / 40 % 2 ? 90 : 91); // another frame now and then
            });
            tick.start(1);
            runFor(2000);
            tick.stop();
            load.reset();
            runFor(200);
            const std::vector<StampingPeer::Frame> frames = peer.take();
            // Frames that share a stamp came in one merged read (a starved reader: the
            // kernel joined the queued segments and kept the last one's time). Such a read
            // is judged by its span: from the read before it, shared by its RGB frames.
            std::vector<double> gapsMs;
            int mergedReads = 0;
            size_t rgbFrames = 0;
            for (size_t k = 0; k < frames.size();) {
                size_t end = k;
                int rgb = 0;
                while (end < frames.size() && frames[end].ns == frames[k].ns)
                    rgb += isRawRgb(frames[end++].bytes) ? 1 : 0;
                rgbFrames += size_t(rgb);
                if (end - k > 1)
                    ++mergedReads;
                if (k > 0 && rgb > 0) {
                    const double share = (frames[k].ns - frames[k - 1].ns) / 1e6 / rgb;
                    gapsMs.insert(gapsMs.end(), size_t(rgb), share);
                }
                k = end;
            }
            const double seconds = frames.size() > 1 ? (frames.back().ns - frames.front().ns) / 1e9 : 0;
            // Every write keeps the 4 ms spacing, so each other frame (the brightness sent now
            // and then, the link's queries) takes a slot an RGB frame cannot have.
            const double otherFrames = double(frames.size() - rgbFrames);
            const double rgbSlots = kRgbPerSecond * seconds - otherFrames;
            const double rate = rgbSlots > 0 ? rgbFrames / rgbSlots : 0;
            const double minGap = gapsMs.empty() ? 0 : *std::min_element(gapsMs.begin(), gapsMs.end());
            const double p1 = percentile(gapsMs, 0.01);
            const auto under = [&](double ms) {
                return std::count_if(gapsMs.begin(), gapsMs.end(), [ms](double g) { return g < ms; });
            };
            const QString label = busyMs ? QStringLiteral("busy loop (%1 ms / 16 ms)").arg(busyMs) : QStringLiteral("quiet loop");
            const double rateGoal = busyMs ? kBusyRateGoal : kQuietRateGoal;
            row(qPrintable(QStringLiteral("wire rate, %1: RGB frames vs slots other frames left").arg(label)),
                QString::asprintf("%.1f/s of %.1f/s = %.3f", seconds > 0 ? rgbFrames / seconds : 0,
                                  seconds > 0 ? rgbSlots / seconds : 0, rate),
                QString::asprintf(">= %.2f", rateGoal), rate >= rateGoal);
            row(qPrintable(QStringLiteral("wire gaps, %1: 1st percentile").arg(label)),
                QString::asprintf("%.3f ms (%zu RGB, %d merged reads)", p1, gapsMs.size(), mergedReads),
                QString::asprintf(">= %.1f ms", kWireGapP1GoalMs), !gapsMs.empty() && p1 >= kWireGapP1GoalMs);
            row(qPrintable(QStringLiteral("wire gaps, %1: minimum").arg(label)),
                QString::asprintf("%.3f ms; %lld under 4 ms, %lld under 3 ms", minGap, (long long)under(4.0), (long long)under(3.0)),
                QString::asprintf(">= %.0f ms", kWireGapMinGoalMs), !gapsMs.empty() && minGap >= kWireGapMinGoalMs);
        }
    }

    // 2. Twenty faders dragged at 1 kHz.
    {
        const size_t eventsBefore = sim.events().size();
        constexpr int kChannels = 20;
        std::array<int, kChannels + 1> level{};
        int i = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++i;
            for (int ch = 1; ch <= kChannels; ++ch) {
                level[ch] = (i * 3 + ch * 11) % 256;
                controller.sendChannelPwmFromProvider(ch, [&level, ch] { return level[ch]; });
            }
        });
        const qint64 startUs = LinkClock::_nowUs();
        tick.start(1);
        runFor(2000);
        tick.stop();
        const double seconds = (LinkClock::_nowUs() - startUs) / 1e6;
        runFor(300);
        std::array<int, kChannels + 1> frames{};
        std::array<int, kChannels + 1> lastLevel;
        lastLevel.fill(-1);
        const auto &events = sim.events();
        for (size_t k = eventsBefore; k < events.size(); ++k) {
            const auto &e = events[k];
            if (e.value("event", "") != "frame")
                continue;
            const QByteArray f = bytesOf(e);
            if (quint8(f[2]) != 0x07)
                continue;
            const int ch = quint8(f[4]);
            if (ch >= 1 && ch <= kChannels) {
                ++frames[ch];
                lastLevel[ch] = quint8(f[3]);
            }
        }
        double worst = 1e9, sum = 0;
        int finalOk = 0;
        for (int ch = 1; ch <= kChannels; ++ch) {
            const double rate = frames[ch] / seconds;
            worst = std::min(worst, rate);
            sum += rate;
            finalOk += lastLevel[ch] == level[ch];
        }
        const double ratio = worst / 62.5;
        row("faders: frames/channel/s vs 62.5/s (worst)", QString::asprintf("mean %.1f, worst %.1f = %.3f", sum / kChannels, worst, ratio),
            ">= 0.9", ratio >= 0.9);
        row("faders: final level delivered", QString::asprintf("%d of %d channels", finalOk, kChannels), "20 of 20", finalOk == kChannels);
    }

    // 3. Cost of one immediate command beside a bare socket write of the same frame. Both
    // write to a quiet in-process sink, so the simulator's own printing does not disturb the
    // timing; each batch is timed both ways and the median of the batch ratios is reported.
    {
        QObject::disconnect(watchWrites);
        QTcpServer sink;
        sink.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&sink, &QTcpServer::newConnection, [&sink] {
            while (QTcpSocket *peer = sink.nextPendingConnection())
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
        });
        bench_support::freshPreferenceStore(); // no remembered endpoint: talk to the sink only
        const Endpoint sinkEndpoint{QStringLiteral("127.0.0.1"), sink.serverPort()};
        PassThroughController commands(sinkEndpoint, sinkEndpoint);
        QCoro::waitFor(commands.connect());
        QTcpSocket bare;
        bare.connectToHost(QStringLiteral("127.0.0.1"), sink.serverPort());
        bare.waitForConnected(3000);
        bare.setSocketOption(QAbstractSocket::LowDelayOption, 1);

        constexpr int kBatches = 400, kPerBatch = 100;
        const QByteArray frame = Protocol::brightness(42);
        QElapsedTimer t;
        std::vector<double> bareNs, cmdNs, ratios;
        for (int b = 0; b < kBatches; ++b) {
            t.start();
            for (int k = 0; k < kPerBatch; ++k) {
                bare.write(frame);
                bare.flush(); // the client flushes every frame, so the bare write does too
            }
            const double bareBatch = double(t.nsecsElapsed());
            t.start();
            for (int k = 0; k < kPerBatch; ++k)
                commands.cmdBrightness(42);
            const double cmdBatch = double(t.nsecsElapsed());
            QCoreApplication::processEvents();
            if (b < kBatches / 10)
                continue; // warm-up
            bareNs.push_back(bareBatch / kPerBatch);
            cmdNs.push_back(cmdBatch / kPerBatch);
            ratios.push_back(cmdBatch / bareBatch);
        }
        const double ratio = percentile(ratios, 0.5);
        row("immediate command vs bare write + flush",
            QString::asprintf("%.0f ns vs %.0f ns (medians), ratio %.2f", percentile(cmdNs, 0.5), percentile(bareNs, 0.5), ratio),
            "<= 3", ratio <= 3.0);
    }

    // 4. Idle link, polling once a second.
    {
        const size_t pollsBefore = sim.eventsNamed("frame").size();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(idleSeconds * 1000);
        const double cpu = cpuSeconds() - cpuBefore;
        const double fraction = cpu / (wall.elapsed() / 1000.0);
        const auto frames = sim.eventsNamed("frame");
        const size_t polls = frames.size() - pollsBefore;
        row("idle link: CPU time / one core", QString::asprintf("%.3f %% over %d s (%zu queries)", fraction * 100, idleSeconds, polls), "< 0.5 %",
            fraction < 0.005);
    }
    if (!sim.stop())
        qFatal("%s", qPrintable(sim.fault()));

    // 5. The module is away: one closed loopback port, the watchdog retrying.
    {
        bench_support::freshPreferenceStore();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 closed = probe.serverPort();
        probe.close();
        const Endpoint away{QStringLiteral("127.0.0.1"), closed};
        {
            PassThroughController lonely(away, away);
            int attempts = 0;
            bool trying = false;
            QObject::connect(&lonely, &PassThroughController::changed, [&] {
                const bool now = lonely.attemptEndpoint().has_value();
                attempts += now && !trying;
                trying = now;
            });
            const double cpuBefore = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            lonely.connect();
            runFor(awaySeconds * 1000);
            const double seconds = wall.elapsed() / 1000.0;
            const double fraction = (cpuSeconds() - cpuBefore) / seconds;
            // One attempt at once, then at most one per 300 ms watchdog tick (one candidate).
            const int chances = 1 + int(seconds * 1000.0 / 300.0);
            row("module away: controller attempts per run",
                QString::asprintf("%d attempts in %.1f s, %d chances", attempts, seconds, chances),
                "<= 1 per chance", attempts <= chances);
            row("module away: controller CPU / one core", QString::asprintf("%.3f %%", fraction * 100),
                QString::asprintf("<= %.1f %%", kAwayControllerGoal * 100), fraction <= kAwayControllerGoal);
        }

        const QString program = tindraProgram();
        if (!QFileInfo(program).isExecutable()) {
            row("module away: Tindra CPU / one core", QStringLiteral("not run: %1 missing").arg(program), "<= 1 %", false);
        } else {
            QTemporaryDir home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
            env.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), away.key());
            if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess tindra;
            tindra.setProcessEnvironment(env);
            tindra.setStandardOutputFile(QProcess::nullDevice());
            tindra.setStandardErrorFile(QProcess::nullDevice());
            tindra.start(program, {});
            if (!tindra.waitForStarted(10000)) {
                row("module away: Tindra CPU / one core", QStringLiteral("did not start"), "<= 1 %", false);
            } else {
                QThread::msleep(3000); // past start-up and the first connect run
                const double before = processCpuSeconds(tindra.processId());
                QElapsedTimer wall;
                wall.start();
                QThread::msleep(awaySeconds * 1000);
                const double used = processCpuSeconds(tindra.processId()) - before;
                const double fraction = used / (wall.elapsed() / 1000.0);
                tindra.terminate();
                if (!tindra.waitForFinished(5000))
                    tindra.kill();
                row("module away: Tindra CPU / one core", QString::asprintf("%.2f %% over %d s (%s)", fraction * 100, awaySeconds,
                                                                            qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM")))),
                    "<= 1 %", before >= 0 && fraction <= 0.01);
            }
        }
    }
    return 0;
}
