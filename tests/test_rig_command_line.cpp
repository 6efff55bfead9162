/*
 * Checks how the --fixture, --group and --target options become the rig and target of a single
 * run, or one message that refuses them. Each row's arguments pass through a real
 * QCommandLineParser, then rig_command_line::read, then resolve, which also gets a stored rig to
 * fall back on. The result is a variant, either an error text or a RunOverride whose rig and
 * target are both optional. The rig is compared in its encoded form, so the expected texts must
 * match the codec's key order and spacing exactly.
 */
#include "main/rig_command_line.h"

#include <QCommandLineParser>
#include <QTest>

using model::Rig;
using model::Target;

class TestRigCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Arguments → the run's rig (its stored text) and target, or the message that refuses them.
    void optionsMakeTheRunsRig_data()
    {
        // An empty rig or target column means that the override leaves that part unset, not that
        // it holds an empty rig. An error row leaves both empty because they are not read there.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("rig");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        const auto fixture = [](const char *name, const char *host, int port, int address) {
            return QStringLiteral("{\"name\":\"%1\",\"host\":\"%2\",\"port\":%3,\"address\":%4}")
                .arg(QLatin1String(name), QLatin1String(host)).arg(port).arg(address);
        };
        // Groups come in as finished JSON text, since few rows need them; fixtures are joined with
        // commas here.
        const auto rig = [](const QStringList &fixtures, const QString &groups = {}) {
            return QStringLiteral("{\"version\":1,\"fixtures\":[%1],\"groups\":[%2]}").arg(fixtures.join(u','), groups);
        };
        // The stored rig under the options: one fixture "Home" at 127.0.0.9:5000, address 7.

        QTest::newRow("nothing") << QStringList{} << "" << "" << "";
        // Without @ADDRESS the fixture gets address 1.
        QTest::newRow("one fixture") << QStringList{"--fixture", "A=127.0.0.1:5000"}
                                     << rig({fixture("A", "127.0.0.1", 5000, 1)}) << "" << "";
        // The parser splits --fixture=C=[::1]:5003@512 at its first equals sign, so the value is
        // still C=[::1]:5003@512. The brackets around the IPv6 host are gone in the stored text.
        // Group members keep the case they were typed in ("stage left"), while the target "wall"
        // comes out with the group's own spelling, Wall.
        QTest::newRow("three with addresses, a group, a target")
            << QStringList{"--fixture", "Stage left=127.0.0.1:5001@1", "--fixture", "B=127.0.0.2:5002@5",
                           "--fixture=C=[::1]:5003@512", "--group", "Wall=B,stage left", "--target", "wall"}
            << rig({fixture("Stage left", "127.0.0.1", 5001, 1), fixture("B", "127.0.0.2", 5002, 5),
                    fixture("C", "::1", 5003, 512)},
                   QStringLiteral("{\"name\":\"Wall\",\"members\":[\"B\",\"stage left\"]}"))
            << "group:Wall" << "";
        QTest::newRow("target all") << QStringList{"--fixture", "A=h:1", "--target", "ALL"}
                                    << rig({fixture("A", "h", 1, 1)}) << "all" << "";
        QTest::newRow("target a fixture") << QStringList{"--fixture", "A=h:1", "--target", "a"}
                                          << rig({fixture("A", "h", 1, 1)}) << "fixture:A" << "";
        // A target alone leaves the rig unset, yet it is looked up in the stored rig, which is
        // where Home comes from.
        QTest::newRow("target on the stored rig") << QStringList{"--target", "home"} << "" << "fixture:Home" << "";
        // A group without --fixture is added to the stored fixtures, so the override now carries
        // the whole rig, including Home's address 7.
        QTest::newRow("group on the stored rig")
            << QStringList{"--group", "G=Home"}
            << rig({fixture("Home", "127.0.0.9", 5000, 7)}, QStringLiteral("{\"name\":\"G\",\"members\":[\"Home\"]}"))
            << "" << "";

        QTest::newRow("no equals") << QStringList{"--fixture", "127.0.0.1:5000"} << "" << ""
                                   << "--fixture \"127.0.0.1:5000\": not NAME=HOST:PORT[@ADDRESS]";
        // The message quotes the full argument first and then just the endpoint part that failed.
        QTest::newRow("no port") << QStringList{"--fixture", "A=127.0.0.1"} << "" << ""
                                 << "--fixture \"A=127.0.0.1\": \"127.0.0.1\" is not HOST:PORT with a port 1-65535";
        QTest::newRow("port 0") << QStringList{"--fixture", "A=h:0"} << "" << ""
                                << "--fixture \"A=h:0\": \"h:0\" is not HOST:PORT with a port 1-65535";
        // 0 and 513 sit right outside both ends of the range 1-512.
        QTest::newRow("address 0") << QStringList{"--fixture", "A=h:1@0"} << "" << ""
                                   << "--fixture \"A=h:1@0\": DMX address \"0\" is not in 1-512";
        QTest::newRow("address 513") << QStringList{"--fixture", "A=h:1@513"} << "" << ""
                                     << "--fixture \"A=h:1@513\": DMX address \"513\" is not in 1-512";
        QTest::newRow("address text") << QStringList{"--fixture", "A=h:1@x"} << "" << ""
                                      << "--fixture \"A=h:1@x\": DMX address \"x\" is not in 1-512";
        QTest::newRow("empty name") << QStringList{"--fixture", "=h:1"} << "" << ""
                                    << "--fixture \"=h:1\": a name is empty";
        QTest::newRow("name all") << QStringList{"--fixture", "All=h:1"} << "" << ""
                                  << "--fixture \"All=h:1\": name \"All\" is taken by All, which always names every fixture";
        // Names are compared without regard to case, and the message quotes the second spelling.
        QTest::newRow("name twice") << QStringList{"--fixture", "A=h:1", "--fixture", "a=h:2"} << "" << ""
                                    << "--fixture \"a=h:2\": the name \"a\" is given twice";
        QTest::newRow("group without members") << QStringList{"--fixture", "A=h:1", "--group", "G="} << "" << ""
                                               << "--group \"G=\": no fixture named";
        QTest::newRow("group unknown member") << QStringList{"--fixture", "A=h:1", "--group", "G=A,B"} << "" << ""
                                              << "--group \"G=A,B\": no fixture is named \"B\"";
        // Fixtures and groups share one set of names, again regardless of case.
        QTest::newRow("group named as a fixture") << QStringList{"--fixture", "A=h:1", "--group", "a=A"} << "" << ""
                                                  << "--group \"a=A\": the name \"a\" is already taken";
        QTest::newRow("unknown target") << QStringList{"--fixture", "A=h:1", "--target", "B"} << "" << ""
                                        << "--target \"B\": no fixture or group is named so (all, or one of the rig's names)";
        // With no --fixture given the names come from the stored rig, which knows Home but no A.
        QTest::newRow("unknown target on the stored rig") << QStringList{"--target", "A"} << "" << ""
                                        << "--target \"A\": no fixture or group is named so (all, or one of the rig's names)";
        // Names F0 to F64 and ports 1 to 65 are all valid and distinct, so the count is the one
        // thing left to refuse.
        QStringList many;
        for (int i = 0; i < 65; ++i)
            many << "--fixture" << QStringLiteral("F%1=h:%2").arg(i).arg(i + 1);
        QTest::newRow("65 fixtures") << many << "" << "" << "--fixture: 65 fixtures, at most 64";
    }
    void optionsMakeTheRunsRig()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, rig);
        QFETCH(QString, target);
        QFETCH(QString, error);
        QCommandLineParser parser;
        rig_command_line::addCommandLineOptions(parser);
        // parse() returns false on a bad option, where process() would end the test program. The
        // first list entry stands for the program name, which the parser skips; without it the
        // first option would be lost.
        QVERIFY2(parser.parse(QStringList{QStringLiteral("Tindra")} + arguments), qPrintable(parser.errorText()));
        const Rig stored = Rig::single({QStringLiteral("127.0.0.9"), 5000}, QStringLiteral("Home"));
        Rig storedWithAddress = stored;
        // 7 differs from the default address 1, so a row can tell the stored fixture from one made
        // anew by the options.
        storedWithAddress.fixtures[0].address = 7;
        const auto result = rig_command_line::resolve(rig_command_line::read(parser), storedWithAddress);
        if (!error.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(result));
            QCOMPARE(std::get<QString>(result), error);
            return;
        }
        // Reports the refusal as the failure text; std::get below would otherwise throw on the
        // wrong alternative.
        if (const QString *refused = std::get_if<QString>(&result))
            QFAIL(qPrintable(*refused));
        const model::rig_store::RunOverride run = std::get<model::rig_store::RunOverride>(result);
        // An unset rig becomes a null QString, which compares equal to the empty text in the
        // table.
        QCOMPARE(run.rig ? model::rig_codec::encode(*run.rig) : QString(), rig);
        QCOMPARE(run.target ? run.target->toText() : QString(), target);
    }

    void helpNamesTheOptions()
    {
        QCommandLineParser parser;
        rig_command_line::addCommandLineOptions(parser);
        const QString help = parser.helpText();
        // Qt prints an option's value name in angle brackets, so these texts pin the syntax that
        // the help shows for each option.
        for (const char *shown : {"--fixture <NAME=HOST:PORT[@ADDRESS]>", "--group <NAME=FIXTURE,FIXTURE,...>",
                                  "--target <all|NAME>"})
            QVERIFY2(help.contains(QLatin1String(shown)), shown);
    }
};

QTEST_MAIN(TestRigCommandLine)
#include "test_rig_command_line.moc"
