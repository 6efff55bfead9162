#include "controllers/fixture_link.h"
#include "controllers/pass_through_controller.h"

#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "services/endpoint_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QSignalSpy>
#include <QTest>
#include <array>
#include <functional>

using namespace test_link;

namespace {

// One way a page writes, with the frame and command name it must produce for a value.
struct WritePath {
    std::function<void(PassThroughController &, int)> write;
    std::function<QByteArray(int)> frame;
    std::function<QString(int)> command;
};

const std::array<WritePath, 5> &writePaths()
{
    static const std::array<WritePath, 5> paths{{
        {[](PassThroughController &c, int v) { c.sendRgbFromProvider([v] { return QList<int>{v, 20, 30}; }); },
         [](int v) { return Protocol::rawRgb(v, 20, 30); }, [](int) { return QStringLiteral("colorRgb"); }},
        {[](PassThroughController &c, int v) { c.cmdRingColorStatic(v, 20, 30); },
         [](int v) { return Protocol::ringColorStatic(v, 20, 30); }, [](int) { return QStringLiteral("ringColorStatic"); }},
        {[](PassThroughController &c, int v) { c.sendBrightnessFromProvider([v] { return v; }); },
         [](int v) { return Protocol::brightness(v); }, [](int) { return QStringLiteral("brightness"); }},
        {[](PassThroughController &c, int v) { c.sendChannelPwmFromProvider(3, [v] { return v; }); },
         [](int v) { return Protocol::channelPwm(3, v); }, [](int) { return QStringLiteral("channelPwm"); }},
        {[](PassThroughController &c, int v) { c.cmdPower(v % 2 == 1); }, [](int v) { return Protocol::power(v % 2 == 1); },
         [](int v) { return v % 2 == 1 ? QStringLiteral("powerOn") : QStringLiteral("powerOff"); }},
    }};
    return paths;
}

} // namespace

class TestFixtureLink : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // Whatever path a frame takes (the palette's fast path included), the link's one gate
    // keeps it while the module is away, then stamps, logs, marks and signals it alike.
    void everyFrameGoesThroughTheOneGate_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<bool>("colour");
        QTest::newRow("palette colour") << 0 << false << true;
        QTest::newRow("ring colour") << 1 << false << true;
        QTest::newRow("brightness drag") << 2 << false << false;
        QTest::newRow("channel fader") << 3 << false << false;
        QTest::newRow("power") << 4 << true << false;
    }
    void everyFrameGoesThroughTheOneGate()
    {
        QFETCH(int, path);
        QFETCH(bool, logged);
        QFETCH(bool, colour);
        const WritePath &write = writePaths()[path];
        FakeModule module;
        QVERIFY(module.listen());
        ManualClock clock;
        FixtureLink link(Endpoint{kLoopback, module.port()}, Endpoint{kLoopback, closedPort()});
        link.setClock(clock);
        PassThroughController controller(link);
        QSignalSpy written(&link, &FixtureLink::frameWritten);
        QSignalSpy forwarded(&controller, &PassThroughController::frameWritten);
        const auto hex = [](const QByteArray &frame) { return QString::fromLatin1(frame.toHex(' ')); };

        clock.advanceMs(10);
        write.write(controller, 40); // module away: kept, not written
        QCOMPARE(written.size(), 0);
        QCOMPARE(link.lastSendUs(), 0);
        const QString skipped = QStringLiteral("SKIP %1 (not connected): %2").arg(write.command(40), hex(write.frame(40)));
        QCOMPARE(link.logLines(), logged ? QStringList{skipped} : QStringList{});

        QVERIFY(connectTo(controller, module)); // the kept frame goes out at once
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(written[0], (QList<QVariant>{write.frame(40), write.command(40)}));
        QCOMPARE(link.lastSendUs(), clock.nowUs());
        QCOMPARE(link.lastColorCommandMs(), colour ? clock.nowMs() : 0);

        clock.advanceMs(20); // beyond every pace
        write.write(controller, 41);
        QCOMPARE(written.size(), 2);
        QCOMPARE(written[1], (QList<QVariant>{write.frame(41), write.command(41)}));
        QCOMPARE(forwarded.size(), 2);
        QCOMPARE(link.lastSendUs(), clock.nowUs());
        QCOMPARE(link.lastColorCommandMs(), colour ? clock.nowMs() : 0);
        const QString sent = QStringLiteral("SEND %1 -> %2").arg(write.command(41), hex(write.frame(41)));
        const QString resent = QStringLiteral("SEND %1 -> %2").arg(write.command(40), hex(write.frame(40)));
        QCOMPARE(link.logLines(), logged ? (QStringList{skipped, resent, sent}) : QStringList{});
        QTRY_COMPARE(commandFrames(module), (QList<QByteArray>{write.frame(40), write.frame(41)}));
    }

    // Two modules, a link and a controller each, on one clock: each link paces, polls, keeps
    // and answers only for itself, and leaves the remembered endpoint alone.
    void twoLinksSideBySideKeepTheirOwnState()
    {
        FakeModule moduleA;
        FakeModule moduleB;
        moduleA.address = 10;
        moduleB.address = 20;
        moduleA.temperature = 30;
        moduleB.temperature = 40;
        QVERIFY(moduleA.listen());
        QVERIFY(moduleB.listen());
        const quint16 portB = moduleB.port();
        ManualClock clock;
        FixtureLink linkA(Endpoint{kLoopback, moduleA.port()}, Endpoint{kLoopback, closedPort()});
        FixtureLink linkB(Endpoint{kLoopback, portB}, Endpoint{kLoopback, closedPort()});
        linkA.setClock(clock);
        linkB.setClock(clock);
        // Neither is the user's module: the remembered endpoint would lead both to one.
        linkA.setRemembersEndpoint(false);
        linkB.setRemembersEndpoint(false);
        PassThroughController a(linkA);
        PassThroughController b(linkB);
        QVERIFY(connectTo(a, moduleA));
        QVERIFY(connectTo(b, moduleB));

        // A frame on one link holds back no frame of the other.
        clock.advanceMs(10);
        a.sendRgbFromProvider([] { return QList<int>{1, 2, 3}; });
        b.sendRgbFromProvider([] { return QList<int>{4, 5, 6}; });
        QVERIFY(!b.isHoldingFrames());
        QCOMPARE(linkB.lastSendUs(), clock.nowUs());
        a.sendRgbFromProvider([] { return QList<int>{7, 8, 9}; });
        QVERIFY(a.isHoldingFrames());
        QVERIFY(!b.isHoldingFrames());
        clock.advanceMs(4);
        QVERIFY(!a.isHoldingFrames());
        QTRY_COMPARE(commandFrames(moduleA), (QList<QByteArray>{Protocol::rawRgb(1, 2, 3), Protocol::rawRgb(7, 8, 9)}));
        QTRY_COMPARE(commandFrames(moduleB), QList<QByteArray>{Protocol::rawRgb(4, 5, 6)});

        a.cmdBrightness(30);
        QCOMPARE(a.brightness(), 30);
        QCOMPARE(b.brightness(), 100);

        // Each link's poll reads its own module.
        clock.advanceMs(1000);
        QTRY_COMPARE(linkA.temperature().value_or(-1), 30);
        QTRY_COMPARE(linkB.temperature().value_or(-1), 40);
        QCOMPARE(linkA.address().value_or(-1), 10);
        QCOMPARE(linkB.address().value_or(-1), 20);

        // Module B goes away: what B's page changes meanwhile is kept by B alone and reaches
        // B's module once it is back; A stays up and never sees it.
        moduleA.clear();
        moduleB.clear();
        moduleB.stop();
        QVERIFY(QTest::qWaitFor([&] {
            clock.advanceMs(10);
            return !linkB.isConnected();
        }, kLinkTimeoutMs));
        QVERIFY(linkA.isConnected());
        b.cmdSpeed(33);
        QVERIFY(moduleB.listen(portB));
        QVERIFY(QTest::qWaitFor([&] {
            clock.advanceMs(10);
            return linkB.isConnected() && moduleB.hasConnection();
        }, kLinkTimeoutMs));
        QTRY_COMPARE(commandFrames(moduleB), QList<QByteArray>{Protocol::speed(33)});
        QCOMPARE(drainToMarker(moduleA, a), QList<QByteArray>{});
        QVERIFY(!EndpointPrefs::load().has_value());
    }
};

QTEST_GUILESS_MAIN(TestFixtureLink)
#include "test_fixture_link.moc"
