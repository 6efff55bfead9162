// Live input benchmarks, on loopback:
//  1. sACN packet to first frame at the module: p50 and p99 over 300 colour changes at
//     44 Hz (goal p99 <= 5 ms plus the pacing wait, which is none at 44 Hz);
//  2. the whole Tindra program's CPU while it follows a 44 Hz universe whose levels fade,
//     per personality, against tindra-sim (goal <= 2 % of one core);
//  3. after input that changes faster than the pacing stops, every slot's final value at
//     the module within 50 ms, per personality;
//  4. a flood of 100 000 datagrams/s, valid and not, for 10 s: every one read, the event
//     loop never held up for more than 100 ms, resident memory within 2 MB;
//  5. a flood of 50 000 Art-Net polls/s for 5 s: the replies that come back per second
//     (goal: at most the receiver's ration of 4/s after a burst of 4).
// The CPU rows run the real program under X (a virtual X server when there is no display):
// painting to an X server is what a user's machine pays, and offscreen painting is not.
// Usage: bench_live_input [--follow-seconds N] [--only TEXT]   (default 10 s; TEXT picks rows by name)
#include "live_input/artnet_receiver.h"
#include "live_input/live_input.h"
#include "process_memory.h"

#include "bench_support.h"
#include "controllers/pass_through_controller.h"
#include "dmx_flood.h"
#include "dmx_packets.h"
#include "model/mode_effect.h"
#include "services/protocol.h"
#include "sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace live_input;
using bench_support::percentile;
using bench_support::runFor;

namespace {

// Times and loads the live input path on one machine and prints each result as a row beside its
// goal. Most rows use a Rig: packets from its sender go by UDP to a LiveInput, which drives a
// PassThroughController whose TCP frames a ThreadModule stamps on a thread of its own. Input and
// controller run on the main thread, so a benchmark has to keep the Qt event loop turning while it
// waits. The CPU rows instead start the program and a simulator as separate processes, and the
// poll flood uses a bare ArtNetReceiver. The benchmarks run one after another, each with objects
// of its own.
constexpr int kRateHz = 44;

// Send times are taken on the main thread and arrival times on the module's thread; both come from
// this one monotonic clock, so they can be subtracted and a change of the system time does not
// disturb them.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The ok flag only picks the word in the last column. The flush makes a row appear as soon as it
// is measured, also when the output goes to a pipe.
void row(const char *what, const QString &measured, const QString &goal, bool ok)
{
    std::printf("%-46s %-36s %-22s %s\n", what, qPrintable(measured), qPrintable(goal), ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

// A module on its own thread: accepts one connection on 127.0.0.1 and stamps every 9-byte
// frame with the steady clock as the bytes arrive, whatever the event loop is doing.
class ThreadModule {
public:
    // One complete frame and the time its last bytes were received. Frames completed by the same
    // recv share one stamp.
    struct Frame {
        qint64 ns;
        QByteArray bytes;
    };
    // Binds to port 0, left so by the zeroed address, which lets the kernel pick a free port;
    // getsockname then reads the choice back. The socket already listens when the constructor
    // returns, so a client can connect before the thread has reached accept.
    ThreadModule()
    {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(_listen, 1);
        socklen_t size = sizeof at;
        ::getsockname(_listen, reinterpret_cast<sockaddr *>(&at), &size);
        _port = ntohs(at.sin_port);
        // Started last, in the body: by now the port is known and the mutex and frame list,
        // declared after the thread, are constructed.
        _thread = std::thread([this] { _run(); });
    }
    // The shutdowns wake a thread blocked in accept or recv, and the descriptors are closed only
    // after the join, so their numbers cannot be reused while the thread still holds them. _stop
    // has to be set before _peer is read: if the thread stores its peer just after that check, it
    // then sees _stop and leaves its loop without a recv.
    ~ThreadModule()
    {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        if (_peer >= 0)
            ::shutdown(_peer, SHUT_RDWR);
        _thread.join();
        ::close(_listen);
        if (_peer >= 0)
            ::close(_peer);
    }
    quint16 port() const { return _port; }
    // Returns a copy made under the lock, so callers can loop over it while the thread goes on
    // adding frames.
    std::vector<Frame> frames()
    {
        std::lock_guard lock(_mutex);
        return _frames;
    }
    // Forgets only the frames already stored. Bytes still on their way, or an unfinished frame
    // held in _run, turn up afterwards.
    void clear()
    {
        std::lock_guard lock(_mutex);
        _frames.clear();
    }

private:
    // Serves a single connection and ends when the peer closes, recv fails or _stop is set. It
    // leaves _peer open for the destructor to close.
    void _run()
    {
        _peer = ::accept(_listen, nullptr, nullptr);
        if (_peer < 0)
            return;
        QByteArray pending;
        char buffer[4096];
        while (!_stop) {
            const ssize_t got = ::recv(_peer, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            // Stamped before the lock is taken, so waiting for a reader of the frames does not
            // count as latency.
            const qint64 at = nowNs();
            pending.append(buffer, got);
            std::lock_guard lock(_mutex);
            // TCP keeps no frame boundaries, so one recv may bring part of a frame or several.
            // With 9-byte frames, 20 bytes give two frames and leave 2 bytes pending for the next
            // recv.
            while (pending.size() >= Protocol::kFrameSize) {
                _frames.push_back({at, pending.left(Protocol::kFrameSize)});
                pending.remove(0, Protocol::kFrameSize);
            }
        }
    }

    int _listen = -1;
    // Atomic because the thread sets it after accept while the destructor reads it; -1 means that
    // nobody has connected.
    std::atomic<int> _peer{-1};
    quint16 _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    // Guards _frames, the only data both threads use that is not atomic or fixed before the thread
    // starts.
    std::mutex _mutex;
    std::vector<Frame> _frames;
};

// The whole path from packet to module. Members are destroyed in reverse order, so the input goes
// before the controller it was built on, and the controller before the module it is connected to.
struct Rig {
    ThreadModule module;
    std::unique_ptr<PassThroughController> controller;
    std::unique_ptr<LiveInput> input;
    std::unique_ptr<dmx_packets::Sender> sender;
    // Raised before each packet, so the first carries 1, and it wraps from 255 to 0. sACN
    // receivers use the number to drop packets that arrive out of order, so every packet of the
    // stream has to take its number from here.
    std::uint8_t sequence = 0;

    // Links the controller to the module first, then opens the input on a free port and aims the
    // sender at that same port. Returns false when the link fails or the input is not listening;
    // callers then report the row as not run.
    bool start(Personality personality)
    {
        const Endpoint endpoint{QStringLiteral("127.0.0.1"), module.port()};
        controller = std::make_unique<PassThroughController>(endpoint, endpoint);
        // waitFor runs an event loop until the coroutine ends, so the application object must
        // already exist.
        if (QCoro::waitFor(controller->connect()) != PassThroughController::ConnectResult::Connected)
            return false;
        input = std::make_unique<LiveInput>(*controller);
        LiveInputSettings settings;
        settings.protocol = InputProtocol::Sacn;
        settings.personality = personality;
        settings.listenAddress = QHostAddress::LocalHost;
        settings.listenPort = dmx_packets::freeUdpPort();
        input->configure(settings);
        sender = std::make_unique<dmx_packets::Sender>(settings.listenPort);
        return input->isListening();
    }
    void send(const QByteArray &levels)
    {
        dmx_packets::SacnOptions options;
        options.sequence = ++sequence;
        sender->send(dmx_packets::sacn(levels, options));
    }
};

// Sends one colour at a time and looks for the exact frame it should cause. The arrival time comes
// from the module's thread, so the polling here does not add to the result.
void latency()
{
    Rig rig;
    if (!rig.start(Personality::Colour)) {
        row("sACN packet -> first frame p99", QStringLiteral("not run: no link"), "<= 5 ms", false);
        return;
    }
    // Sets the first slot to 255 and lets the path settle. The measured packets keep that slot, so
    // only the colour changes and no brightness change goes along with it.
    rig.send(dmx_packets::at(1, {255, 0, 0, 0}));
    runFor(200);
    std::vector<double> ms;
    for (int i = 1; i <= 300; ++i) {
        // Needed because frames are matched by content and colours repeat after 256 rounds: i =
        // 257 gives 1, 7, 9, just like i = 1, and an old frame would give a time before the
        // sending.
        rig.module.clear();
        const QByteArray expected = Protocol::rawRgb(i % 256, (i * 7) % 256, 9);
        const qint64 sentNs = nowNs();
        rig.send(dmx_packets::at(1, {255, i % 256, (i * 7) % 256, 9}));
        QElapsedTimer waited;
        waited.start();
        std::optional<qint64> arrivedNs;
        // Turning the event loop here is what lets the input read the packet and the controller
        // write the frame. After a second the sample is given up; it is then missing from ms, and
        // both rows need all 300.
        while (!arrivedNs && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (const auto &frame : rig.module.frames())
                if (frame.bytes == expected)
                    arrivedNs = frame.ns;
        }
        if (arrivedNs)
            ms.push_back((*arrivedNs - sentNs) / 1e6);
        // Integer division gives 22 ms, so with the wait above the packets go out slightly slower
        // than 44 Hz.
        runFor(1000 / kRateHz);
    }
    const double p50 = percentile(ms, 0.5);
    const double p99 = percentile(ms, 0.99);
    row("sACN packet -> first frame p50", QString::asprintf("%.2f ms (%zu samples)", p50, ms.size()), "(p99 goal)",
        ms.size() == 300);
    row("sACN packet -> first frame p99", QString::asprintf("%.2f ms", p99), "<= 5 ms + pacing (0)",
        ms.size() == 300 && p99 <= 5.0);
}

// Levels of packet i of a burst for a personality: every slot moves.
QByteArray burstLevels(Personality personality, int i, std::mt19937 &random)
{
    // One byte for each slot the personality uses, drawn from the caller's generator so that
    // successive packets continue one sequence.
    QByteArray levels(footprint(personality), '\0');
    for (char &level : levels)
        level = char(random() % 256);
    (void)i;
    return levels;
}

// What the module must end with for the last levels: frame "kind" -> final frame.
std::map<QByteArray, QByteArray> finalFrames(Personality personality, const QByteArray &levels)
{
    // The cast to quint8 matters where char is signed: a level of 200 would otherwise come out as
    // -56.
    const auto level = [&](int i) { return int(quint8(levels[i])); };
    std::map<QByteArray, QByteArray> out;
    // The key is the leading part of the frame that tells its kind, without the values that
    // change. finalValues builds its keys from received frames by the same rule, so the two have
    // to change together.
    const auto put = [&](const QByteArray &frame, int keyBytes) { out[frame.left(keyBytes)] = frame; };
    switch (personality) {
    case Personality::Colour:
        put(Protocol::brightness(LiveMapping::percentOf(level(0))), 3);
        put(Protocol::rawRgb(level(1), level(2), level(3)), 4);
        break;
    case Personality::Channels:
        // Each channel needs an entry of its own, so the key takes the channel byte at index 4 and
        // skips index 3; a key holding the level would keep outdated frames as separate entries.
        for (int channel = 1; channel <= LiveMapping::kChannelCount; ++channel) {
            const QByteArray frame = Protocol::channelPwm(channel, level(channel - 1));
            out[frame.left(3) + frame.mid(4, 1)] = frame; // code and channel
        }
        break;
    case Personality::Effect:
        // The level selects a position in the catalogue, but the frame carries the code of the
        // entry found there.
        put(Protocol::rgbMode(model::catalogue()[size_t(LiveMapping::effectPositionOf(level(0)))].code), 3);
        put(Protocol::speed(LiveMapping::speedOf(level(1))), 3);
        put(Protocol::brightness(LiveMapping::percentOf(level(2))), 3);
        break;
    }
    return out;
}

// Floods the input with changing levels, stops, and checks that the last frame of each kind at the
// module carries the last packet's value, and how late it came.
void finalValues(Personality personality, const char *what)
{
    Rig rig;
    if (!rig.start(personality)) {
        row(what, QStringLiteral("not run: no link"), "<= 50 ms", false);
        return;
    }
    // The fixed seed gives the same sequence of levels in every run, though how many packets fit
    // into the second may vary.
    std::mt19937 random(7);
    QByteArray last;
    // A burst at 1 kHz for a second: far faster than the pacing lets through.
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; burst.elapsed() < 1000; ++i) {
        last = burstLevels(personality, i, random);
        rig.send(last);
        runFor(1);
    }
    const qint64 stoppedNs = nowNs();
    // Ten times the allowed delay, so a value that comes late is reported with its time instead of
    // as missing.
    runFor(500);
    const auto wanted = finalFrames(personality, last);
    std::map<QByteArray, ThreadModule::Frame> latest;
    // Frames are stored in order of arrival, so a later one replaces an earlier one with the same
    // key and the last of each kind remains.
    for (const auto &frame : rig.module.frames()) {
        // Mirrors the keys of finalFrames: index 4 for channels, four bytes where byte 2 is 0x05,
        // as for raw colour, and three for the rest.
        const QByteArray key = personality == Personality::Channels ? frame.bytes.left(3) + frame.bytes.mid(4, 1)
                                                                    : frame.bytes.left(quint8(frame.bytes[2]) == 0x05 ? 4 : 3);
        latest[key] = frame;
    }
    // Starts at zero, so a final value that arrived before the stop time counts as 0 ms, not as a
    // negative delay.
    qint64 worstNs = 0;
    bool allThere = true;
    // Looks only at the kinds the personality must produce; other frames are ignored. A kind whose
    // last frame holds an older value counts as missing.
    for (const auto &[key, frame] : wanted) {
        const auto found = latest.find(key);
        if (found == latest.end() || found->second.bytes != frame) {
            allThere = false;
            continue;
        }
        worstNs = std::max(worstNs, found->second.ns - stoppedNs);
    }
    row(what, allThere ? QString::asprintf("%.1f ms after the last packet", worstNs / 1e6) : QStringLiteral("a final value missing"),
        "<= 50 ms", allThere && worstNs <= 50'000'000);
}

// Runs the program as a child process against the simulator, feeds it fading levels and compares
// its CPU time with the wall time. Any missing precondition gives a failed row that says why.
void followCpu(Personality personality, const char *what, int seconds)
{
    const QString program = bench_support::tindraProgram();
    if (!QFileInfo(program).isExecutable()) {
        row(what, QStringLiteral("not run: %1 missing").arg(program), "<= 2 %", false);
        return;
    }
    SimProcess sim;
    if (!sim.start()) {
        row(what, QStringLiteral("not run: tindra-sim: %1").arg(sim.errorString()), "<= 2 %", false);
        return;
    }
    const quint16 port = dmx_packets::freeUdpPort();
    // A fresh home keeps the user's saved settings out of the measurement. It is declared before
    // the process, so it is removed only after the QProcess is gone.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        row(what, QStringLiteral("not run: no X display"), "<= 2 %", false);
        return;
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess tindra;
    tindra.setProcessEnvironment(env);
    tindra.setStandardOutputFile(QProcess::nullDevice());
    tindra.setStandardErrorFile(QProcess::nullDevice());
    tindra.start(program, {QStringLiteral("--input=sacn"), QStringLiteral("--listen=127.0.0.1:%1").arg(port),
                           QStringLiteral("--personality=%1").arg(personalityName(personality))});
    if (!tindra.waitForStarted(10000)) {
        row(what, QStringLiteral("did not start"), "<= 2 %", false);
        return;
    }
    dmx_packets::Sender sender(port);
    std::uint8_t sequence = 0;
    const auto sendFade = [&](int step) {
        // Sends the same number of slots for every personality. Each step raises every slot by one
        // and slots lie 11 apart, wrapping at 256: step 250 gives slot 0 the level 250 and slot 1
        // the level 5.
        QByteArray levels(LiveMapping::kChannelCount, '\0');
        for (int slot = 0; slot < levels.size(); ++slot)
            levels[slot] = char((step + slot * 11) % 256);
        dmx_packets::SacnOptions options;
        options.sequence = ++sequence;
        sender.send(dmx_packets::sacn(levels, options));
    };
    // Past start-up, connected and following.
    int step = 0;
    // A started process is not yet a connected one, so three seconds of packets go by before CPU
    // time is counted. Sleeping without an event loop will do, as the program reads them in its
    // own process.
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 3000) {
        sendFade(step++);
        QThread::msleep(1000 / kRateHz);
    }
    const double before = bench_support::processCpuSeconds(tindra.processId());
    QElapsedTimer wall;
    wall.start();
    const qint64 periodNs = 1'000'000'000 / kRateHz;
    const qint64 startNs = nowNs();
    for (int i = 1; wall.elapsed() < seconds * 1000; ++i) {
        sendFade(step++);
        // Due times are counted from the start, not from the last packet, so the cost of sending
        // does not add up: at 22 727 272 ns each, packet 44 is due after 999 999 968 ns. When
        // late, the wait is zero and the loop catches up.
        const qint64 dueNs = startNs + i * periodNs;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<qint64>(0, dueNs - nowNs())));
    }
    const double used = bench_support::processCpuSeconds(tindra.processId()) - before;
    // Share of one core: 0.2 s of CPU time over 10 s gives 0.02, exactly the limit.
    const double fraction = used / (wall.elapsed() / 1000.0);
    // The module heard the fixture's frames (reads the simulator's output as it waits).
    const bool reached = sim.waitFor([](const SimProcess::Event &event) { return event.value("event", "") == "frame"; }, 2000);
    // Ends the stream explicitly. UDP may lose a packet, so the terminating one goes out three
    // times.
    dmx_packets::SacnOptions end;
    end.sequence = ++sequence;
    end.terminated = true;
    for (int i = 0; i < 3; ++i)
        sender.send(dmx_packets::sacn(QByteArray(1, '\0'), end));
    tindra.terminate();
    if (!tindra.waitForFinished(5000))
        tindra.kill();
    // Low CPU use alone is not enough: the first CPU reading must be valid and the simulator must
    // have seen a frame, or an idle program would pass.
    row(what, QString::asprintf("%.2f %% over %d s%s", fraction * 100, seconds, reached ? "" : " (no frame at sim)"),
        "<= 2 %", before >= 0 && reached && fraction <= 0.02);
}

// The sender has its own thread, while the main thread runs only the event loop that reads the
// datagrams and a timer that measures how regularly the loop comes round.
void flood()
{
    constexpr int kPacketsPerSecond = 100'000;
    constexpr int kSeconds = 10;
    constexpr qint64 kMaxGapMs = 100;
    constexpr qint64 kMaxGrowthKiB = 2 * 1024;
    // The measured gap includes this interval, so even an undisturbed loop shows about 20 ms
    // against the limit of 100.
    constexpr int kTickMs = 20;
    Rig rig;
    if (!rig.start(Personality::Colour)) {
        row("flood: datagrams read", QStringLiteral("not run: no link"), "100 000/s, all", false);
        return;
    }
    dmx_packets::Flood flood(rig.input->boundPort(), kPacketsPerSecond, kSeconds);
    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    // Memory baseline, taken at the first tick after a second's worth of packets was sent, so
    // growth from first use is left out. If it stays empty, the memory row fails.
    std::optional<qint64> settledKiB;
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        if (!settledKiB && flood.sent.load() >= kPacketsPerSecond)
            settledKiB = residentKiB();
        if (flood.done.load())
            loop.quit();
    });
    const qint64 readBefore = rig.input->datagramsRead();
    std::thread sender([&flood] { flood.run(); });
    // Started before the timer, because the first tick already calls restart on it and needs a
    // valid start time.
    sinceTick.start();
    tick.start();
    loop.exec();
    sender.join();
    // The last slice's datagrams may still wait in the kernel.
    runFor(200);
    const qint64 read = rig.input->datagramsRead() - readBefore;
    const double seconds = double(flood.elapsedUs.load()) / 1e6;
    const qint64 growthKiB = residentKiB() - settledKiB.value_or(0);
    row("flood: datagrams sent", QString::asprintf("%.0f/s for %.1f s", double(flood.sent) / seconds, seconds),
        "100 000/s", double(flood.sent) / seconds >= 0.99 * kPacketsPerSecond);
    row("flood: datagrams read", QString::asprintf("%.0f/s (%lld of %lld)", double(read) / seconds, read, qint64(flood.sent)),
        "100 000/s, all", read == flood.sent && double(read) / seconds >= 0.99 * kPacketsPerSecond);
    row("flood: longest event-loop gap", QString::asprintf("%lld ms", longestGapMs), "<= 100 ms", longestGapMs <= kMaxGapMs);
    row("flood: resident memory growth", QString::asprintf("%lld KiB", growthKiB), "<= 2048 KiB",
        settledKiB && growthKiB <= kMaxGrowthKiB);
}

// Tests the receiver alone, without a controller or module. Port 0 lets the system choose, and the
// flood is aimed at the port read back from it.
void pollFlood()
{
    constexpr int kPollsPerSecond = 50'000;
    constexpr int kSeconds = 5;
    const char *what = "ArtPoll flood: replies per second";
    ArtNetReceiver receiver(Clock::monotonic());
    if (!receiver.start(QHostAddress::LocalHost, 0, 0)) {
        row(what, QStringLiteral("not run: %1").arg(receiver.errorString()), "<= 4/s", false);
        return;
    }
    dmx_packets::Flood flood(receiver.localPort(), kPollsPerSecond, kSeconds, dmx_packets::Flood::Content::ArtPolls);
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (flood.done.load())
            loop.quit();
    });
    std::thread sender([&flood] { flood.run(); });
    watch.start();
    loop.exec();
    sender.join();
    const double seconds = double(flood.elapsedUs.load()) / 1e6;
    const qint64 replies = flood.answered.load();
    // The ration over the whole run, the grace time after it included.
    const double allowed = ArtNetReceiver::kPollReplyBurst
                           + (seconds + dmx_packets::Flood::kAnswerGraceMs / 1000.0) * 1000.0
                                 / ArtNetReceiver::kPollReplyEveryMs;
    row("ArtPoll flood: polls sent", QString::asprintf("%.0f/s for %.1f s", double(flood.sent) / seconds, seconds),
        "50 000/s", double(flood.sent) / seconds >= 0.99 * kPollsPerSecond);
    // Judged by the total, not by the printed rate, which includes the opening burst: 24 replies
    // in 5 s print as 4.8/s, yet a burst of 4 and 4/s already allow 24 before the grace time. At
    // least one reply is required, so a silent receiver fails.
    row(what,
        QString::asprintf("%.1f/s (%lld replies, %lld polls read, %lld refused)", double(replies) / seconds, replies,
                          receiver.datagramsRead(), receiver.pollsRefused()),
        QString::asprintf("<= 4/s (%.0f in all)", allowed), replies >= 1 && double(replies) <= allowed);
}

} // namespace

// The display and the preferences are set up before the application object, which every
// benchmark's event loop needs.
int main(int argc, char *argv[])
{
    bench_support::ensureDisplay(argc, argv);
    // Held in a variable so that it lives until main returns.
    const auto home = bench_support::isolatePreferences();
    QCoreApplication app(argc, argv);
    int followSeconds = 10;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--follow-seconds"))); i >= 0 && i + 1 < args.size())
        followSeconds = args[i + 1].toInt();

    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    // A case-sensitive search in the names given below, not in the printed rows: "flood" runs both
    // floods, "ArtPoll" only the second, "colour" one final-values row and one CPU row, and "p99"
    // none.
    const auto wanted = [&](const char *what) { return only.isEmpty() || QString::fromLatin1(what).contains(only); };

    row("what", QStringLiteral("measured"), QStringLiteral("goal"), true);
    if (wanted("sACN packet -> first frame"))
        latency();
    const std::pair<Personality, const char *> finals[] = {{Personality::Colour, "final values at module, colour"},
                                                           {Personality::Channels, "final values at module, channels"},
                                                           {Personality::Effect, "final values at module, effect"}};
    for (const auto &[personality, what] : finals)
        if (wanted(what))
            finalValues(personality, what);
    if (wanted("flood"))
        flood();
    if (wanted("ArtPoll flood"))
        pollFlood();
    const std::pair<Personality, const char *> follows[] = {{Personality::Colour, "Tindra CPU following 44 Hz, colour"},
                                                            {Personality::Channels, "Tindra CPU following 44 Hz, channels"},
                                                            {Personality::Effect, "Tindra CPU following 44 Hz, effect"}};
    for (const auto &[personality, what] : follows)
        if (wanted(what))
            followCpu(personality, what, followSeconds);
    // Also returned when rows missed their goals, so a script has to read the last column.
    return 0;
}
