#include "live_input/live_input.h"
#include "memory_store.h"
#include "process_memory.h"

#include "controllers/pass_through_controller.h"
#include "dmx_flood.h"
#include "dmx_packets.h"
#include "fake_module.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <thread>
#include <unistd.h>

using namespace live_input;
using namespace test_link;

#if defined(__SANITIZE_ADDRESS__)
#define TINDRA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINDRA_UNDER_ASAN 1
#endif
#endif

namespace {

#ifdef TINDRA_UNDER_ASAN
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

constexpr int kPacketsPerSecond = 100'000;
constexpr int kSeconds = 10;
// Generous bounds for a busy 2-core machine: a frozen window stalls for seconds; a leak
// grows with the packet count (2 MB is two bytes a packet over the million).
constexpr qint64 kMaxStallMs = 2000;
constexpr qint64 kMaxGrowthKiB = 2 * 1024;

} // namespace

class TestLiveInputFlood : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // 100 000 packets a second for ten seconds, valid and not: the window keeps answering,
    // memory stays flat, the made-up sources stay within the limit, and the desk's
    // universe is still followed afterwards.
    void floodLeavesWindowResponsiveAndMemoryFlat()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        LiveInput input(*controller);
        LiveInputSettings settings;
        settings.protocol = InputProtocol::Sacn;
        settings.listenAddress = QHostAddress::LocalHost;
        settings.listenPort = dmx_packets::freeUdpPort();
        input.configure(settings);
        QVERIFY(input.isListening());

        QWidget window;
        window.resize(380, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The window's loop: a timer every 20 ms, and the longest gap between two ticks.
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        int ticks = 0;
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
            ++ticks;
            window.update();
        });

        dmx_packets::Flood flood(settings.listenPort, kPacketsPerSecond, kSeconds);
        // The loop runs as the application's does: QTest's waits sleep between passes,
        // which would leave the datagrams to pile up in the kernel instead.
        QEventLoop loop;
        std::optional<qint64> settledKiB;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            // Memory is compared once the flood is well under way (its first second's packets
            // sent), so the loop and the sources have settled.
            if (!settledKiB && flood.sent.load() >= kPacketsPerSecond)
                settledKiB = residentKiB();
            if (flood.done.load())
                loop.quit();
        });
        QTimer::singleShot((kSeconds + 60) * 1000, &loop, &QEventLoop::quit);
        std::thread sender([&flood] { flood.run(); });
        sinceTick.start();
        tick.start();
        watch.start();
        loop.exec();
        tick.stop();
        watch.stop();
        const bool ended = flood.done.load();
        sender.join();
        QVERIFY(ended);
        QVERIFY(settledKiB);
        const qint64 endKiB = residentKiB();
        const double seconds = double(flood.elapsedUs.load()) / 1e6;
        qInfo("flood: %lld packets sent (%.0f/s), %lld read (%.0f/s), longest loop gap %lld ms, %d ticks, "
              "resident %lld -> %lld KiB",
              qint64(flood.sent), double(flood.sent) / seconds, input.datagramsRead(), double(input.datagramsRead()) / seconds,
              longestGapMs, ticks, *settledKiB, endKiB);
        QVERIFY2(longestGapMs < kMaxStallMs, qPrintable(QString::number(longestGapMs)));
        // AddressSanitizer keeps freed blocks in quarantine, so resident memory grows under it
        // by design; the normal build judges memory.
        if (!kUnderAddressSanitizer)
            QVERIFY2(endKiB - *settledKiB < kMaxGrowthKiB, qPrintable(QStringLiteral("%1 -> %2 KiB").arg(*settledKiB).arg(endKiB)));
        QVERIFY(input.merger().sourceCount() <= SourceMerger::kMaxSources);
        QVERIFY(input.datagramsRead() > 0);

        // Still following: the desk's next look reaches the module.
        dmx_packets::Sender desk(settings.listenPort);
        dmx_packets::SacnOptions options;
        options.cid = dmx_packets::Flood::deskCid();
        // Sequence numbers from the flood's last one may lie just ahead; stepping on reaches
        // one that counts as new whatever it was.
        bool followed = false;
        for (int step = 1; step <= 256 && !followed; ++step) {
            options.sequence = std::uint8_t(step);
            desk.send(dmx_packets::sacn(dmx_packets::at(1, {255, 1, 2, 3}), options));
            followed = QTest::qWaitFor([&] { return commandFrames(module).contains(Protocol::rawRgb(1, 2, 3)); }, 100);
        }
        QVERIFY(followed);
    }
};

QTEST_MAIN(TestLiveInputFlood)
#include "test_live_input_flood.moc"
