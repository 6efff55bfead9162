#include "controllers/pass_through_controller.h"

#include "fake_module.h"
#include "memory_store.h"
#include "own_network.h"
#include "test_link.h"
#include "services/memory_key_value_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace test_link;

namespace {

using own_network::setLoopbackUp;

int socketOption(qintptr fd, int level, int option)
{
    int value = -1;
    socklen_t size = sizeof value;
    if (::getsockopt(int(fd), level, option, &value, &size) != 0)
        return -1;
    return value;
}

QString namespaceFailure; // why the namespace could not be entered, when it could not

} // namespace

class TestDeadLink : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // The connection the controller adopts carries the timings that end a dead link.
    void clientSocketCarriesDeadPeerTimeouts()
    {
        if (qEnvironmentVariableIsSet(own_network::kVariable))
            QSKIP("checked by the parent run");
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughClient client;
        QVERIFY(QCoro::waitFor(client.connect(kLoopback, module.port(), std::chrono::seconds(5))));
        const qintptr fd = client.socketDescriptor();
        QVERIFY(fd >= 0);
        QCOMPARE(socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), int(PassThroughClient::kUserTimeout.count()));
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), int(PassThroughClient::kKeepAliveIdle.count()));
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), int(PassThroughClient::kKeepAliveInterval.count()));
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPCNT), PassThroughClient::kKeepAliveCount);
        QCoro::waitFor(client.close());
    }

    // A module that goes silent at the TCP level (no reply, no acknowledgement, no close)
    // is noticed and the watchdog takes over; once the network is back it reconnects.
    // Runs in a copy of this program inside a network namespace of its own, where
    // switching loopback off freezes the connection.
    void frozenPeerIsNoticed()
    {
        if (!qEnvironmentVariableIsSet(own_network::kVariable)) {
            QString output;
            const int exitCode = own_network::runChild(QStringLiteral("frozenPeerIsNoticed"), &output);
            const auto unavailable = QRegularExpression(QStringLiteral("NETNS-UNAVAILABLE: (.*)")).match(output);
            if (unavailable.hasMatch())
                QSKIP(qPrintable(QStringLiteral("no network namespace of our own here (%1); the freeze needs one")
                                     .arg(unavailable.captured(1).trimmed())));
            QVERIFY2(exitCode == 0, qPrintable(output));
            const auto noticed = QRegularExpression(QStringLiteral("dead link noticed after (\\d+) ms")).match(output);
            QVERIFY2(noticed.hasMatch(), qPrintable(output));
            qInfo("dead link noticed after %s ms", qPrintable(noticed.captured(1)));
            return;
        }
        if (!namespaceFailure.isEmpty()) {
            std::printf("NETNS-UNAVAILABLE: %s\n", qPrintable(namespaceFailure));
            std::fflush(stdout);
            return;
        }

        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        QTRY_VERIFY_WITH_TIMEOUT(controller->battery().has_value(), kLinkTimeoutMs); // polls are answered

        QString why;
        QVERIFY2(setLoopbackUp(false, &why), qPrintable(why));
        QElapsedTimer frozen;
        frozen.start();
        // Without the kernel's time-outs the connection would look alive for a quarter of an
        // hour of retransmissions; with them it ends within seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isConnected(), 30000);
        const qint64 noticedMs = frozen.elapsed();
        QVERIFY(controller->isConnectingUi());
        std::printf("dead link noticed after %lld ms\n", static_cast<long long>(noticedMs));
        std::fflush(stdout);

        QVERIFY2(setLoopbackUp(true, &why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(controller->isConnected() && module.connectionCount() >= 2, 30000);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(own_network::kVariable)) {
        QString why;
        if (!own_network::enter(&why))
            namespaceFailure = why.isEmpty() ? QStringLiteral("unknown") : why;
    }
    QCoreApplication app(argc, argv);
    TestDeadLink test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_dead_link.moc"
