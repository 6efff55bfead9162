#include "services/clients/client_io.h"

#include "fake_module.h"
#include "test_link.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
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
        QTest::qWait(50);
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
        QTest::qWait(50);
        QVERIFY(!client.connected());
        QVERIFY(!client.hasSocket());
    }
};

QTEST_GUILESS_MAIN(TestClientIo)
#include "test_client_io.moc"
