#include "services/live_input/live_input.h"

#include "dmx_packets.h"
#include "fake_module.h"
#include "test_link.h"
#include "controllers/pass_through_controller.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
constexpr int kSlicesPerSecond = 100;
// Generous bounds for a busy 2-core machine: a frozen window stalls for seconds, a leak
// grows with the packet count (about 50 MB for a million 50-byte records).
constexpr qint64 kMaxStallMs = 2000;
constexpr qint64 kMaxGrowthKiB = 8 * 1024;

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Writes the flood from a thread of its own, paced to the packet rate for the flood's
// time: a quarter each of a desk's changing universe, damaged packets, random bytes and
// made-up sources. The packets are made beforehand, so the sender itself allocates nothing
// while memory is measured.
class Flood {
public:
    static constexpr int kPoolSize = 1024; // 256 desk packets: their sequence runs on across rounds

    explicit Flood(quint16 port) : _port(port)
    {
        std::mt19937 random(19);
        const QByteArray deskCid(16, '\x11');
        std::uint8_t sequence = 0;
        for (int i = 0; i < kPoolSize; ++i) {
            QByteArray packet;
            dmx_packets::SacnOptions options;
            switch (i % 4) {
            case 0:
                options.cid = deskCid;
                options.sequence = ++sequence;
                packet = dmx_packets::sacn(dmx_packets::at(1, {255, int(random() % 256), 7, 7}), options);
                break;
            case 1:
                packet = dmx_packets::sacn(dmx_packets::flat(64, 1), options);
                packet[int(random() % 126)] ^= char(1 + random() % 255);
                break;
            case 2:
                packet = QByteArray(int(random() % 700), '\0');
                for (char &byte : packet)
                    byte = char(random());
                break;
            default:
                options.cid = QByteArray(16, '\0');
                for (char &byte : options.cid)
                    byte = char(random());
                options.priority = 50;
                packet = dmx_packets::sacn(dmx_packets::flat(512, int(random() % 256)), options);
                break;
            }
            _pool.push_back(packet);
        }
    }
    void run()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(kSeconds);
        const int perSlice = kPacketsPerSecond / kSlicesPerSecond;
        size_t next = 0;
        for (int slice = 0; std::chrono::steady_clock::now() < end; ++slice) {
            for (int i = 0; i < perSlice; ++i) {
                const QByteArray &packet = _pool[next];
                next = (next + 1) % _pool.size();
                ::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
                ++sent;
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds((slice + 1) * 1000 / kSlicesPerSecond));
        }
        ::close(fd);
        done = true;
    }

    std::atomic<bool> done{false};
    std::atomic<qint64> sent{0};

private:
    quint16 _port;
    std::vector<QByteArray> _pool;
};

} // namespace

class TestLiveInputFlood : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;

private slots:
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
    }
    void cleanup() { KeyValueStore::registerStore(nullptr); }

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

        Flood flood(settings.listenPort);
        std::thread sender([&flood] { flood.run(); });
        sinceTick.start();
        tick.start();
        // Memory is compared once the flood is well under way (its first second's packets sent),
        // so the loop and the sources have settled.
        QVERIFY(QTest::qWaitFor([&] { return flood.sent.load() >= kPacketsPerSecond || flood.done.load(); },
                                (kSeconds + 60) * 1000));
        const qint64 settledKiB = residentKiB();
        const bool ended = QTest::qWaitFor([&] { return flood.done.load(); }, (kSeconds + 60) * 1000);
        tick.stop();
        sender.join();
        QVERIFY(ended);
        const qint64 endKiB = residentKiB();
        qInfo("flood: %lld packets sent, %lld read, longest loop gap %lld ms, %d ticks, resident %lld -> %lld KiB",
              qint64(flood.sent), input.datagramsRead(), longestGapMs, ticks, settledKiB, endKiB);
        QVERIFY2(longestGapMs < kMaxStallMs, qPrintable(QString::number(longestGapMs)));
        // AddressSanitizer keeps freed blocks in quarantine, so resident memory grows under it
        // by design; the normal build judges memory.
        if (!kUnderAddressSanitizer)
            QVERIFY2(endKiB - settledKiB < kMaxGrowthKiB, qPrintable(QStringLiteral("%1 -> %2 KiB").arg(settledKiB).arg(endKiB)));
        QVERIFY(input.merger().sourceCount() <= SourceMerger::kMaxSources);
        QVERIFY(input.datagramsRead() > 0);

        // Still following: the desk's next look reaches the module.
        dmx_packets::Sender desk(settings.listenPort);
        dmx_packets::SacnOptions options;
        options.cid = QByteArray(16, '\x11');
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
