// Rig benchmarks, 32 fixtures on loopback (peers served on a thread of their own):
//  1. resident memory with 32 connected fixtures against one, per extra fixture, after a
//     second of palette drag to each (goal <= 1 MB per fixture);
//  2. palette drag with target All: sendRgbFromProvider every 1 ms with a new colour for 2 s;
//     colour frames per second on every module's wire (goal >= 0.95 x 250 at the slowest),
//     and the last frame on each wire the colour shown;
//  3. sACN packet to the first frame at the last of 32 patched fixtures: p50 and p99 over
//     300 changes at 44 Hz (goal p99 <= 5 ms plus the pacing wait of that packet).
// Usage: bench_rig [--fixtures N]   (default 32)
#include "controllers/fixture_rig.h"
#include "live_input/live_input.h"
#include "model/rig_store.h"
#include "process_memory.h"
#include "services/protocol.h"
#include "wire_peers.h"

#include "bench_support.h"
#include "dmx_packets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>

using bench_support::percentile;
using bench_support::runFor;

namespace {

constexpr double kRgbPerSecond = 250;
constexpr double kRateGoal = 0.95;
constexpr double kLatencyGoalMs = 5;
constexpr double kMemoryGoalKiB = 1024;
constexpr qint64 kRgbSpacingUs = 4000;
constexpr int kRateHz = 44;

void row(const char *what, const QString &measured, const QString &goal, bool ok)
{
    std::printf("%-48s %-36s %-22s %s\n", what, qPrintable(measured), qPrintable(goal), ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

bool isRawRgb(const QByteArray &f) { return f.size() == 9 && quint8(f[2]) == 0x05 && quint8(f[3]) == 0x03 && quint8(f[7]) == 0xFF; }

model::Rig rigOf(const WirePeers &peers, int count)
{
    model::Rig rig;
    for (int i = 0; i < count; ++i)
        rig.fixtures.append({QStringLiteral("F%1").arg(i + 1), Endpoint{QStringLiteral("127.0.0.1"), peers.port(i)},
                             1 + 4 * i});
    return rig;
}

bool waitConnected(FixtureRig &rig, int ms = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        bool all = true;
        for (int i = 0; i < rig.count() && all; ++i)
            all = rig.link(i).isConnected();
        if (all)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

// Drags the palette for ms: a new colour each millisecond, read when the frame is written.
QList<int> drag(PassThroughController &controller, int ms, int &i)
{
    QList<int> current{0, 0, 0};
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++i;
        current = {i & 0xFF, (i >> 8) & 0xFF, 0x55};
        controller.sendRgbFromProvider([&] { return current; });
    });
    tick.start(1);
    runFor(ms);
    tick.stop();
    const QList<int> last = current;
    // The frame still held back for its slot goes out with the colour of its read.
    controller.finishRgbBurst();
    runFor(50);
    return last;
}

void memory(WirePeers &peers, int count)
{
    auto rig = std::make_unique<FixtureRig>(rigOf(peers, 1), model::Target::all(), FixtureRig::Storage::ThisRunOnly);
    rig->connectAll();
    int i = 0;
    if (!waitConnected(*rig)) {
        row("resident memory per extra fixture", QStringLiteral("not run: no link"), "<= 1 MB", false);
        return;
    }
    drag(rig->controller(), 1000, i);
    for (int p = 0; p < peers.count(); ++p)
        peers.take(p);
    const qint64 oneKiB = residentKiB();
    rig->setRig(rigOf(peers, count));
    if (!waitConnected(*rig)) {
        row("resident memory per extra fixture", QStringLiteral("not run: links did not connect"), "<= 1 MB", false);
        return;
    }
    drag(rig->controller(), 1000, i);
    runFor(1500); // a poll on every link
    for (int p = 0; p < peers.count(); ++p)
        peers.take(p);
    const qint64 allKiB = residentKiB();
    const double perFixture = double(allKiB - oneKiB) / (count - 1);
    row("resident memory, 1 fixture", QStringLiteral("%1 KiB").arg(oneKiB), "", true);
    row(qPrintable(QStringLiteral("resident memory, %1 fixtures").arg(count)), QStringLiteral("%1 KiB").arg(allKiB), "", true);
    row("resident memory per extra fixture", QString::asprintf("%.0f KiB", perFixture), "<= 1024 KiB",
        perFixture <= kMemoryGoalKiB);
}

void dragRate(FixtureRig &rig, WirePeers &peers)
{
    for (int p = 0; p < peers.count(); ++p)
        peers.take(p);
    int i = 0;
    const qint64 startNs = WirePeers::nowNs();
    const QList<int> last = drag(rig.controller(), 2000, i);
    const qint64 endNs = WirePeers::nowNs();
    runFor(200);
    const QByteArray lastFrame = Protocol::rawRgb(last[0], last[1], last[2]);
    double slowest = 1e9;
    double fastest = 0;
    int lastRight = 0;
    for (int p = 0; p < peers.count(); ++p) {
        int frames = 0;
        QByteArray lastRgb;
        for (const WirePeers::Frame &f : peers.take(p)) {
            if (!isRawRgb(f.bytes))
                continue;
            lastRgb = f.bytes;
            if (f.ns >= startNs && f.ns <= endNs)
                ++frames;
        }
        const double rate = frames / ((endNs - startNs) / 1e9);
        slowest = std::min(slowest, rate);
        fastest = std::max(fastest, rate);
        lastRight += lastRgb == lastFrame;
    }
    row("drag, colour frames/s at the slowest module", QString::asprintf("%.1f/s (fastest %.1f/s)", slowest, fastest),
        QString::asprintf(">= %.1f/s", kRateGoal * kRgbPerSecond), slowest >= kRateGoal * kRgbPerSecond);
    row("drag, last frame on each wire the colour shown", QStringLiteral("%1 of %2").arg(lastRight).arg(peers.count()),
        QStringLiteral("%1 of %1").arg(peers.count()), lastRight == peers.count());
}

void latency(FixtureRig &rig, WirePeers &peers)
{
    live_input::LiveInput input(rig.controller());
    QList<live_input::LivePatch::Patched> patched;
    for (int f = 0; f < rig.count(); ++f)
        patched.append({&rig.link(f), rig.fixture(f).address});
    input.setPatch(patched);
    live_input::LiveInputSettings settings;
    settings.protocol = live_input::InputProtocol::Sacn;
    settings.personality = live_input::Personality::Colour;
    settings.listenAddress = QHostAddress::LocalHost;
    settings.listenPort = dmx_packets::freeUdpPort();
    input.configure(settings);
    if (!input.isListening()) {
        row("sACN -> first frame at the last fixture p99", QStringLiteral("not run: ") + input.bindError(), "", false);
        return;
    }
    dmx_packets::Sender sender(settings.listenPort);
    std::uint8_t sequence = 0;
    const int count = rig.count();
    const auto levelsFor = [count](int i) {
        QByteArray levels(512, '\0');
        for (int f = 0; f < count; ++f) {
            levels[4 * f] = char(255);
            levels[4 * f + 1] = char((i + f) % 256);
            levels[4 * f + 2] = char((i * 7) % 256);
            levels[4 * f + 3] = char(9);
        }
        return levels;
    };
    const auto send = [&](const QByteArray &levels) {
        dmx_packets::SacnOptions options;
        options.sequence = ++sequence;
        sender.send(dmx_packets::sacn(levels, options));
    };
    send(levelsFor(0));
    runFor(300);
    std::vector<double> rawMs;
    std::vector<double> beyondPacingMs;
    // The last frame each wire carried, across packets: a colour may wait for its slot after it.
    std::vector<qint64> lastWireNs(size_t(count), 0);
    int complete = 0;
    for (int i = 1; i <= 300; ++i) {
        for (int p = 0; p < peers.count(); ++p)
            for (const WirePeers::Frame &frame : peers.take(p))
                lastWireNs[size_t(p)] = frame.ns;
        const qint64 sentNs = WirePeers::nowNs();
        send(levelsFor(i));
        std::vector<qint64> arrived(size_t(count), 0);
        // Per fixture: from the packet to its colour on the wire, less the wait for the slot
        // that the frame before it on the same wire left (4 ms after it).
        std::vector<double> beyond(size_t(count), 0);
        int seen = 0;
        QElapsedTimer waited;
        waited.start();
        while (seen < count && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (int f = 0; f < count; ++f) {
                const QByteArray expected = Protocol::rawRgb((i + f) % 256, (i * 7) % 256, 9);
                for (const WirePeers::Frame &frame : peers.take(f)) {
                    if (!arrived[size_t(f)] && frame.bytes == expected) {
                        arrived[size_t(f)] = frame.ns;
                        const qint64 waitNs = std::max<qint64>(0, lastWireNs[size_t(f)] + kRgbSpacingUs * 1000 - sentNs);
                        beyond[size_t(f)] = (frame.ns - sentNs - waitNs) / 1e6;
                        ++seen;
                    }
                    lastWireNs[size_t(f)] = frame.ns;
                }
            }
        }
        if (seen == count) {
            ++complete;
            rawMs.push_back((*std::max_element(arrived.begin(), arrived.end()) - sentNs) / 1e6);
            beyondPacingMs.push_back(*std::max_element(beyond.begin(), beyond.end()));
        }
        runFor(1000 / kRateHz);
    }
    const double p99 = percentile(beyondPacingMs, 0.99);
    row("sACN -> frame at the last fixture p50", QString::asprintf("%.2f ms (%d of 300 complete)", percentile(rawMs, 0.5), complete),
        "(p99 goal)", complete == 300);
    row("sACN -> frame at the last fixture p99", QString::asprintf("%.2f ms", percentile(rawMs, 0.99)), "", true);
    row("  the same less its pacing wait, p99", QString::asprintf("%.2f ms", p99), "<= 5 ms", complete == 300 && p99 <= kLatencyGoalMs);
}

} // namespace

int main(int argc, char *argv[])
{
    const auto home = bench_support::isolatePreferences();
    QCoreApplication app(argc, argv);
    int count = 32;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--fixtures"))); i >= 0 && i + 1 < args.size())
        count = std::clamp(args[i + 1].toInt(), 2, model::Rig::kMaxFixtures);

    WirePeers peers;
    if (!peers.listen(count)) {
        std::fprintf(stderr, "bench_rig: cannot listen on loopback\n");
        return 1;
    }
    std::printf("%-48s %-36s %-22s %s\n", qPrintable(QStringLiteral("benchmark (%1 fixtures)").arg(count)), "measured", "goal", "");
    memory(peers, count);

    FixtureRig rig(rigOf(peers, count), model::Target::all(), FixtureRig::Storage::ThisRunOnly);
    rig.connectAll();
    if (!waitConnected(rig)) {
        row("drag", QStringLiteral("not run: links did not connect"), "", false);
        return 1;
    }
    runFor(300);
    dragRate(rig, peers);
    latency(rig, peers);
    return 0;
}
