/*
 * Feeds one environment variable after another to PassThroughController::defaultEndpoints() and
 * compares the returned pair by key. Each row sets the variable, announces the warnings it expects
 * and only then makes the call, so the tests depend on the setting being read afresh on each call.
 * The variable belongs to the whole process, so its value is kept before the first test and
 * written back after the last.
 */
#include "controllers/pass_through_controller.h"

#include <QTest>

// TINDRA_DEFAULT_ENDPOINTS replaces the built-in endpoints; entries that are not host:port
// are dropped with a warning instead of being tried on every run.
class TestDefaultEndpoints : public QObject {
    Q_OBJECT

    QByteArray _saved;

private slots:
    void initTestCase() { _saved = qgetenv("TINDRA_DEFAULT_ENDPOINTS"); }
    void cleanupTestCase() { qputenv("TINDRA_DEFAULT_ENDPOINTS", _saved); }

    void parsesTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("expected"); // keys of primary and secondary
        // One warning for each dropped entry. A row fails when fewer arrive, because an announced
        // message that never comes counts as a failure.
        QTest::addColumn<int>("warnings");

        const QStringList loopbackPair{QStringLiteral("127.0.0.1:5702"), QStringLiteral("127.0.0.2:5703")};
        QTest::newRow("two endpoints") << "127.0.0.1:5702,127.0.0.2:5703" << loopbackPair << 0;
        // A lone usable entry fills both slots, so the pair is complete even when the setting
        // names one endpoint.
        QTest::newRow("one endpoint serves as both")
            << "127.0.0.1:5702" << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 0;
        QTest::newRow("spaces around entries") << " 127.0.0.1:5702 , 127.0.0.2:5703 " << loopbackPair << 0;
        QTest::newRow("blank host dropped") << " :5000,127.0.0.1:5702"
                                            << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 1;
        QTest::newRow("empty host dropped") << ":5000,127.0.0.1:5702,127.0.0.2:5703" << loopbackPair << 1;
        // The brackets mark where the address ends and the port begins, and the key keeps them.
        QTest::newRow("bracketed IPv6 literal") << "[::1]:5000,127.0.0.1:5702"
                                                << QStringList{"[::1]:5000", "127.0.0.1:5702"} << 0;
        // Without brackets the text is ambiguous: 5000 could be the port or the last group of the
        // address.
        QTest::newRow("unbracketed IPv6 dropped") << "::1:5000,127.0.0.1:5702"
                                                  << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 1;
        // Just outside the valid range of 1 to 65535 at either end, hence two warnings.
        QTest::newRow("port 0 and 65536 dropped") << "127.0.0.1:0,127.0.0.1:65536,127.0.0.1:5702"
                                                  << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 2;
        QTest::newRow("missing port dropped") << "127.0.0.1,127.0.0.1:5702"
                                              << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 1;
        QTest::newRow("port with letters dropped") << "127.0.0.1:50x0,127.0.0.1:5702"
                                                   << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 1;
        QTest::newRow("shorthand IPv4 dropped") << "127.1:5000,1.2.3:5000,127.0.0.1:5702"
                                                << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 2;
        QTest::newRow("empty entries skipped quietly") << ",,127.0.0.1:5702,," 
                                                       << QStringList{"127.0.0.1:5702", "127.0.0.1:5702"} << 0;
    }

    void parsesTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, expected);
        QFETCH(int, warnings);
        qputenv("TINDRA_DEFAULT_ENDPOINTS", setting.toUtf8());
        // Each registration swallows a single message, so it is repeated per expected warning, and
        // before the call that prints them.
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TINDRA_DEFAULT_ENDPOINTS: ignoring ")));
        const auto endpoints = PassThroughController::defaultEndpoints();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{endpoints[0].key(), endpoints[1].key()}), expected);
    }

    // Nothing usable: the built-in pair, which no test may ever try, so only its shape is
    // checked (two endpoints on the module's port), never a connection.
    void nothingUsableFallsBackToTheBuiltInPair()
    {
        qputenv("TINDRA_DEFAULT_ENDPOINTS", " :5000");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TINDRA_DEFAULT_ENDPOINTS: ignoring ")));
        const auto endpoints = PassThroughController::defaultEndpoints();
        QCOMPARE(endpoints[0].port, PassThroughController::kPort);
        QCOMPARE(endpoints[1].port, PassThroughController::kPort);
        QVERIFY(!endpoints[0].host.trimmed().isEmpty());
        // Different hosts show a real pair, not one endpoint doubled as happens with a single
        // usable entry.
        QVERIFY(endpoints[0].host != endpoints[1].host);
    }
};

QTEST_MAIN(TestDefaultEndpoints)
#include "test_default_endpoints.moc"
