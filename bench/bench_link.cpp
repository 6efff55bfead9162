// Link benchmarks against tindra-sim on loopback, in one run:
//  1. palette drag: sendRgbFromProvider every 1 ms with a new colour for 2 s;
//  2. 20-channel fader drag at 1 kHz for 2 s;
//  3. cost of one immediate command beside a bare QTcpSocket::write of the same frame;
//  4. idle link with polling: CPU time as a fraction of one core.
// Usage: bench_link [--idle-seconds N]   (default 30)
#include "controllers/pass_through_controller.h"
#include "services/protocol.h"
#include "bench_support.h"
#include "sim_process.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>

using bench_support::percentile;
using bench_support::runFor;

namespace {

using LinkClock = PassThroughController;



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

} // namespace

int main(int argc, char *argv[])
{
    const auto home = bench_support::isolatePreferences();
    QCoreApplication app(argc, argv);
    int idleSeconds = 30;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--idle-seconds"))); i >= 0 && i + 1 < args.size())
        idleSeconds = args[i + 1].toInt();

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
        double minRxGapMs = 1e9;
        for (size_t k = 1; k < rxUs.size(); ++k)
            minRxGapMs = std::min(minRxGapMs, (rxUs[k] - rxUs[k - 1]) / 1000.0);
        const double seconds = (endUs - startUs) / 1e6;
        const double ratio = rxUs.size() / seconds / 250.0;
        const bool lastDelivered = lastRgb == Protocol::rawRgb(lastColour[0], lastColour[1], lastColour[2]);
        row("palette drag: RGB frames/s vs 250/s", QString::asprintf("%.1f/s = %.3f", rxUs.size() / seconds, ratio), ">= 0.95", ratio >= 0.95);
        row("palette drag: min gap to previous write (send)", QString::asprintf("%.3f ms", minSendGapMs), ">= 4 ms", minSendGapMs >= 4.0);
        row("palette drag: min gap on the wire (recv)", QString::asprintf("%.3f ms", minRxGapMs), "(info)", true);
        row("palette drag: last colour delivered", lastDelivered ? "yes" : "no", "yes", lastDelivered);
        row("palette drag: call-to-receipt latency", QString::asprintf("p50 %.2f ms  p99 %.2f ms", percentile(latenciesMs, 0.5), percentile(latenciesMs, 0.99)),
            "(vs 4 ms pacing)", true);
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
            for (int k = 0; k < kPerBatch; ++k)
                bare.write(frame);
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
        row("immediate command vs bare socket write",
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
    sim.stop();
    return 0;
}
