/*
 * Checks the rig model without a window or a link: its JSON codec, the rules that a stored rig
 * must meet, and how a target picks fixtures. Encoding and decoding are checked as a round trip,
 * and bad texts are matched against the exact reason that decode returns in place of a Rig.
 * Targets are parsed from their stored text, resolved to fixture indices and passed through
 * fallback, all against the same three-fixture rig. Names match without regard to case throughout,
 * which several rows depend on.
 */
#include "model/rig.h"

#include <QTest>

using model::Fixture;
using model::Group;
using model::Rig;
using model::Target;

namespace {

// The sample rig reaches both ends of the address range, 1 and 512, and has an IPv6 host.
Rig threeFixtures()
{
    Rig rig;
    rig.fixtures = {{QStringLiteral("Left"), {QStringLiteral("127.0.0.1"), 5000}, 1},
                    {QStringLiteral("Right"), {QStringLiteral("127.0.0.2"), 5001}, 5},
                    {QStringLiteral("Back"), {QStringLiteral("::1"), 5002}, 512}};
    // Front lists its members out of rig order and "right" in another case, so resolving it shows
    // that neither matters. Empty is valid: a group may have no members.
    rig.groups = {{QStringLiteral("Front"), {QStringLiteral("right"), QStringLiteral("Left")}},
                  {QStringLiteral("Empty"), {}}};
    return rig;
}

} // namespace

class TestRigModel : public QObject {
    Q_OBJECT

private slots:
    void theCodecReadsBackWhatItWrites()
    {
        const Rig rig = threeFixtures();
        const QString text = model::rig_codec::encode(rig);
        // The round trip below would still pass if encode and decode changed their format
        // together; this prefix pins the written text itself.
        QVERIFY2(text.startsWith(QStringLiteral("{\"version\":1,\"fixtures\":[{\"name\":\"Left\",\"host\":\"127.0.0.1\","
                                                "\"port\":5000,\"address\":1}")),
                 qPrintable(text));
        const auto decoded = model::rig_codec::decode(text);
        QVERIFY(std::holds_alternative<Rig>(decoded));
        QCOMPARE(std::get<Rig>(decoded), rig);
    }

    // Every refusal names what is wrong, so a person can find it in the text.
    void badTextIsRefusedWithItsReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Wraps one fixture in an otherwise valid version 1 rig, so that the fixture decides the
        // reason.
        const auto one = [](const char *fixture) {
            return QStringLiteral("{\"version\":1,\"fixtures\":[%1]}").arg(QLatin1String(fixture));
        };
        QTest::newRow("not JSON") << "{fixtures" << "the rig is not a JSON object";
        QTest::newRow("a list") << "[]" << "the rig is not a JSON object";
        // The empty fixture list here would be refused as well, so the reason shows that the
        // version is checked first. The next row relies on the same order.
        QTest::newRow("no version") << "{\"fixtures\":[]}" << "the rig has no version";
        QTest::newRow("future version") << "{\"version\":2,\"fixtures\":[]}" << "rig version 2 is not known (this one reads 1)";
        QTest::newRow("no fixtures") << "{\"version\":1}" << "the rig has no list of fixtures";
        QTest::newRow("empty rig") << "{\"version\":1,\"fixtures\":[]}" << "the rig has no fixture";
        // Messages count fixtures from 1. The position is used while no name is known; once there
        // is one, as in "no host", the name is quoted instead.
        QTest::newRow("fixture not an object") << one("7") << "fixture 1 is not an object";
        QTest::newRow("no name") << one("{\"host\":\"h\",\"port\":1,\"address\":1}") << "fixture 1 has no name";
        QTest::newRow("no host") << one("{\"name\":\"A\",\"port\":1,\"address\":1}") << "fixture \"A\" has no host";
        // Text is not converted to a number, even when it reads as one.
        QTest::newRow("port as text") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":\"5000\",\"address\":1}")
                                      << "fixture \"A\" has no whole-number port";
        QTest::newRow("port fraction") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":5000.5,\"address\":1}")
                                       << "fixture \"A\" has no whole-number port";
        // 1e30 does not count as a whole-number port at all, while 70000 below does and fails on
        // its range, hence the two different reasons.
        QTest::newRow("port too big") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":1e30,\"address\":1}")
                                      << "fixture \"A\" has no whole-number port";
        QTest::newRow("port 70000") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":70000,\"address\":1}")
                                    << "fixture \"A\": port 70000 is not in 1-65535";
        // The reason shows 2147483648, one more than the largest 32-bit int, in place of the far
        // larger number in the text.
        QTest::newRow("huge port") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":18446744073709551615,\"address\":1}")
                                   << "fixture \"A\": port 2147483648 is not in 1-65535";
        QTest::newRow("address 0") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":1,\"address\":0}")
                                   << "fixture \"A\": DMX address 0 is not in 1-512";
        QTest::newRow("address 513") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":1,\"address\":513}")
                                     << "fixture \"A\": DMX address 513 is not in 1-512";
        QTest::newRow("bad host") << one("{\"name\":\"A\",\"host\":\"127.1\",\"port\":1,\"address\":1}")
                                  << "fixture \"A\": host \"127.1\" is not a host name or IP address";
        QTest::newRow("empty name") << one("{\"name\":\"\",\"host\":\"h\",\"port\":1,\"address\":1}") << "a name is empty";
        // The name has 33 characters, one past the limit.
        QTest::newRow("long name") << one("{\"name\":\"123456789012345678901234567890123\",\"host\":\"h\",\"port\":1,\"address\":1}")
                                   << "name \"123456789012345678901234567890123\" is longer than 32 characters";
        QTest::newRow("All") << one("{\"name\":\"ALL\",\"host\":\"h\",\"port\":1,\"address\":1}")
                             << "name \"ALL\" is taken by All, which always names every fixture";
        // On the command line '=' ends a name and ',' separates group members, so a name cannot
        // contain them.
        QTest::newRow("comma") << one("{\"name\":\"a,b\",\"host\":\"h\",\"port\":1,\"address\":1}")
                               << "name \"a,b\" holds a control character, ',' or '='";
        QTest::newRow("blank end") << one("{\"name\":\"a \",\"host\":\"h\",\"port\":1,\"address\":1}")
                                   << "name \"a \" starts or ends with a blank";
        // "A" and "a" count as the same name, and the second spelling is the one reported.
        QTest::newRow("twice") << one("{\"name\":\"A\",\"host\":\"h\",\"port\":1,\"address\":1},"
                                      "{\"name\":\"a\",\"host\":\"h\",\"port\":2,\"address\":1}")
                               << "name \"a\" is used twice";
        QString many = QStringLiteral("{\"version\":1,\"fixtures\":[");
        for (int i = 0; i < 65; ++i)
            many += QStringLiteral("%1{\"name\":\"F%2\",\"host\":\"h\",\"port\":1,\"address\":1}").arg(i ? "," : "").arg(i);
        QTest::newRow("65 fixtures") << many + QStringLiteral("]}") << "the rig has 65 fixtures, at most 64";
        // Drops the closing brace, so the rows below can append a "groups" key and close the
        // object themselves.
        const QString base = one("{\"name\":\"A\",\"host\":\"h\",\"port\":1,\"address\":1}").chopped(1);
        QTest::newRow("groups not a list") << base + ",\"groups\":{}}" << "the rig's groups are not a list";
        QTest::newRow("group no members") << base + ",\"groups\":[{\"name\":\"G\"}]}" << "group \"G\" has no list of members";
        QTest::newRow("group unknown member") << base + ",\"groups\":[{\"name\":\"G\",\"members\":[\"B\"]}]}"
                                              << "group \"G\": no fixture is named \"B\"";
        QTest::newRow("group member twice") << base + ",\"groups\":[{\"name\":\"G\",\"members\":[\"A\",\"a\"]}]}"
                                            << "group \"G\" lists \"a\" twice";
        // An empty member list is allowed, so the name shared with fixture A is all that is wrong
        // here.
        QTest::newRow("group named as fixture") << base + ",\"groups\":[{\"name\":\"a\",\"members\":[]}]}"
                                                << "name \"a\" is used twice";
        QTest::newRow("member not text") << base + ",\"groups\":[{\"name\":\"G\",\"members\":[1]}]}"
                                         << "group \"G\" lists a member that is not a name";
    }
    void badTextIsRefusedWithItsReason()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const auto decoded = model::rig_codec::decode(text);
        QVERIFY(std::holds_alternative<QString>(decoded));
        QCOMPARE(std::get<QString>(decoded), reason);
    }

    void targetsResolveInRigOrder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<bool>("known");
        QTest::newRow("all") << "all" << QList<int>{0, 1, 2} << true;
        // Front is stored as right, Left, but resolves to 0, 1: the order of the rig, not of the
        // group.
        QTest::newRow("group, rig order") << "group:Front" << QList<int>{0, 1} << true;
        QTest::newRow("group, other case") << "group:FRONT" << QList<int>{0, 1} << true;
        // A known group without members gives an empty list, whereas an unknown name gives no list
        // at all.
        QTest::newRow("empty group") << "group:Empty" << QList<int>{} << true;
        QTest::newRow("fixture") << "fixture:Back" << QList<int>{2} << true;
        QTest::newRow("unknown fixture") << "fixture:Side" << QList<int>{} << false;
        // The kind before the colon counts: a group's name does not match as a fixture.
        QTest::newRow("group name as fixture") << "fixture:Front" << QList<int>{} << false;
    }
    void targetsResolveInRigOrder()
    {
        QFETCH(QString, target);
        QFETCH(QList<int>, indices);
        QFETCH(bool, known);
        const std::optional<Target> parsed = Target::fromText(target);
        QVERIFY(parsed);
        // toText gives back what was parsed, including the typed case of "group:FRONT".
        QCOMPARE(parsed->toText(), target);
        const auto resolved = threeFixtures().resolve(*parsed);
        QCOMPARE(resolved.has_value(), known);
        if (known)
            QCOMPARE(*resolved, indices);
        // fallback keeps a target that the rig knows, even the empty group, and replaces an
        // unknown one with all.
        QCOMPARE(threeFixtures().fallback(*parsed), known ? *parsed : Target::all());
    }

    void badTargetTextIsRefused()
    {
        // Stored target text is stricter than the command line, which takes "ALL": here "All" is
        // refused. A name after the colon must itself be valid, so the reserved "group:all" and
        // the comma in "fixture:a,b" fail too.
        for (const char *text : {"", "All", "group:", "fixture:", "fixture:a,b", "room:Left", "group:all"})
            QVERIFY2(!Target::fromText(QLatin1String(text)), text);
    }
};

QTEST_MAIN(TestRigModel)
#include "test_rig_model.moc"
