#include "controllers/pass_through_controller.h"

#include "fake_module.h"
#include "test_link.h"
#include "services/memory_key_value_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace test_link;

namespace {

// Set for the copy of this program that runs in a network namespace of its own.
const char *const kNamespaceVariable = "TINDRA_TEST_OWN_NETNS";

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Loopback up or down. Down, the kernel drops every packet on it: both ends of a loopback
// connection stay open but nothing reaches the other side, as with a module whose power
// or radio is gone.
bool setLoopbackUp(bool up, QString *why)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags = short(up ? (request.ifr_flags | IFF_UP) : (request.ifr_flags & ~IFF_UP));
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        *why = QStringLiteral("loopback flags: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
}

// A user and network namespace of this process's own: root in it, with its own loopback,
// so the test may switch that loopback off without touching the machine's network.
// Must run before any thread starts (unshare of a user namespace refuses threaded callers).
bool enterOwnNetwork(QString *why)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *why = QStringLiteral("unshare(user+net): ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
        || !writeFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
        *why = QStringLiteral("id maps: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return setLoopbackUp(true, why);
}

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

    std::shared_ptr<MemoryKeyValueStore> _store;

private slots:
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
    }
    void cleanup() { KeyValueStore::registerStore(nullptr); }

    // The connection the controller adopts carries the timings that end a dead link.
    void clientSocketCarriesDeadPeerTimeouts()
    {
        if (qEnvironmentVariableIsSet(kNamespaceVariable))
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
        if (!qEnvironmentVariableIsSet(kNamespaceVariable)) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kNamespaceVariable), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("frozenPeerIsNoticed")});
            QVERIFY2(child.waitForFinished(120000), "the namespace run did not end");
            const QString output = QString::fromLocal8Bit(child.readAll());
            const auto unavailable = QRegularExpression(QStringLiteral("NETNS-UNAVAILABLE: (.*)")).match(output);
            if (unavailable.hasMatch())
                QSKIP(qPrintable(QStringLiteral("no network namespace of our own here (%1); the freeze needs one")
                                     .arg(unavailable.captured(1).trimmed())));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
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
    if (qEnvironmentVariableIsSet(kNamespaceVariable)) {
        QString why;
        if (!enterOwnNetwork(&why))
            namespaceFailure = why.isEmpty() ? QStringLiteral("unknown") : why;
    }
    QCoreApplication app(argc, argv);
    TestDeadLink test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_dead_link.moc"
