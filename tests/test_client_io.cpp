#include "services/clients/client_io.h"

#include "fake_module.h"
#include "test_link.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Runs a task to completion inside the test's event loop.
template <typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TestClientIo : public QObject {
    Q_OBJECT
private slots:
    void connectsWritesAndDeliversChunksWhole()
    {
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughClient client;
        QVERIFY(await(client.connect(QStringLiteral("127.0.0.1"), module.port(), 2000ms)));
        QVERIFY(client.connected());
        QTRY_VERIFY(module.hasConnection());

        QVERIFY(!client.sendBytes(FakeModule::hex("7EFF0132FFFFFFFFEF")).has_value());
        QTRY_COMPARE(module.frames().size(), 1);

        QSignalSpy chunks(client.onData(), &ByteBroadcast::chunk);
        const QByteArray twenty(20, '\x7E');
        module.send(twenty);
        QTRY_COMPARE(chunks.size(), 1);
        QCOMPARE(chunks.at(0).at(0).toByteArray(), twenty);
    }

    // Frames go straight to the kernel while it takes them and wait in the socket's own
    // buffer when it does not: a peer that stops reading still gets every byte, in order.
    void stalledPeerGetsEveryFrameInOrder()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // A small receive buffer (the accepted socket inherits it) and send buffer: the kernel
        // soon stops taking frames.
        const int small = 4096;
        ::setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        PassThroughClient client;
        QVERIFY(await(client.connect(QStringLiteral("127.0.0.1"), server.serverPort(), 2000ms)));
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *peer = server.nextPendingConnection();
        // And a small send buffer on the client's side.
        auto *own = client.findChild<QTcpSocket *>();
        QVERIFY(own);
        ::setsockopt(int(own->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        // The peer takes nine bytes and no more until told to.
        peer->setReadBufferSize(9);
        constexpr int kFrames = 100'000;
        QByteArray sent;
        sent.reserve(kFrames * 9);
        for (int i = 0; i < kFrames; ++i) {
            QByteArray frame(9, '\0');
            for (int b = 0; b < 4; ++b)
                frame[1 + b] = char((i >> (8 * b)) & 0xFF);
            frame[0] = '\x7E';
            frame[8] = '\xEF';
            QVERIFY(!client.sendBytes(frame).has_value());
            sent += frame;
        }
        QByteArray received = peer->readAll();
        peer->setReadBufferSize(0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                received += peer->readAll();
                return received.size() >= sent.size();
            },
            20000));
        QCOMPARE(received.size(), sent.size());
        QVERIFY(received == sent);
    }

    void refusedConnectionLeavesClientUnconnected()
    {
        PassThroughClient client;
        QVERIFY(!await(client.connect(QStringLiteral("127.0.0.1"), test_link::closedPort(), 2000ms)));
        QVERIFY(!client.connected());
        QVERIFY(!client.hasSocket());
        QVERIFY(!client.errorString().isEmpty());
    }

    void sendWithoutSocketFails()
    {
        PassThroughClient client;
        QCOMPARE(client.sendBytes("x").value_or(QString()), QStringLiteral("Socket not connected"));
    }

    void moduleClosingGivesNoEventButClearsFlag()
    {
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughClient client;
        QVERIFY(await(client.connect(QStringLiteral("127.0.0.1"), module.port(), 2000ms)));
        QTRY_VERIFY(module.hasConnection());
        QSignalSpy errors(client.onData(), &ByteBroadcast::error);
        QSignalSpy ended(client.onData(), &ByteBroadcast::ended);
        module.dropConnection();
        QTRY_VERIFY(!client.connected());
        // The flag is cleared where the socket reports the close; anything the client would
        // pass on from there is queued behind it.
        QCoreApplication::processEvents();
        QCOMPARE(errors.size(), 0);
        QCOMPARE(ended.size(), 0);
    }

    void closeEndsEveryListenerOnce_data()
    {
        QTest::addColumn<bool>("connectFirst");
        QTest::newRow("never connected") << false;
        QTest::newRow("connected") << true;
    }
    void closeEndsEveryListenerOnce()
    {
        QFETCH(bool, connectFirst);
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughClient client;
        if (connectFirst)
            QVERIFY(await(client.connect(QStringLiteral("127.0.0.1"), module.port(), 2000ms)));
        QSignalSpy first(client.onData(), &ByteBroadcast::ended);
        QSignalSpy second(client.onData(), &ByteBroadcast::ended);
        QVERIFY(!await(client.close()).has_value());
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(!client.connected());
        QVERIFY(!client.hasSocket());
        // A second close is harmless and does not end anything again.
        await(client.close());
        QCOMPARE(first.size(), 1);
        if (connectFirst)
            QTRY_VERIFY(!module.hasConnection() || module.connectionCount() == 1);
    }

    // A connect that its caller gives up on (and closes the client) must not leave the client
    // connected or holding a socket, even though the module accepts the connection afterwards.
    void abandonedConnectNeverRevives()
    {
        FakeModule module;
        QVERIFY(module.listen());
        PassThroughClient client;
        auto pending = client.connect(QStringLiteral("127.0.0.1"), module.port(), 5000ms);
        await(client.close());
        QVERIFY(!await(std::move(pending)));
        QTRY_COMPARE(module.connectionCount(), 1); // the module did see the attempt
        // The abandoned socket is closed at the client's end: the module sees its connection
        // go. A client that took it up would keep it open.
        QTRY_VERIFY(!module.hasConnection());
        QVERIFY(!client.connected());
        QVERIFY(!client.hasSocket());
    }
};

QTEST_GUILESS_MAIN(TestClientIo)
#include "test_client_io.moc"
