/*
 * Checks how stored JSON text becomes numbers, which texts the parser refuses and how values are
 * written back. Each conversion row runs one text through parsing and then both conversions,
 * because they treat the same number differently: the integer clamps to the int range, while the
 * colour keeps the low 32 bits. A value that is no number must give an empty result from both, not
 * zero. The remaining tests fix the size and nesting limits and the member order of compact
 * output.
 */
#include "services/json_values.h"

#include <QtTest>
#include <climits>

using json = nlohmann::ordered_json;

// Stored numbers come from files a user may have edited: every conversion must be total.
class TestJsonValues : public QObject {
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asInt");   // "none" when not a number
        QTest::addColumn<QString>("asArgb");  // hex, "none" when not a colour

        QTest::newRow("small integer") << "42" << "42" << "0000002a";
        QTest::newRow("fraction truncated") << "2.7" << "2" << "00000002";
        QTest::newRow("negative fraction towards zero") << "-2.7" << "-2" << "fffffffe";
        // 4294901760 is 0xffff0000: above INT_MAX, so the integer clamps, yet it fits 32 bits and
        // the colour survives whole.
        QTest::newRow("opaque red") << "4294901760" << QString::number(INT_MAX) << "ffff0000";
        QTest::newRow("accent colour") << "4293212469" << QString::number(INT_MAX) << "ffe53935";
        QTest::newRow("2^32 + 0.5 wraps to 0") << "4294967296.5" << QString::number(INT_MAX) << "00000000";
        // The fraction goes first, leaving 4294967303, which is 2^32 + 7; the low 32 bits are 7.
        QTest::newRow("2^32 + 7.7") << "4294967303.7" << QString::number(INT_MAX) << "00000007";
        // Beyond any 64-bit integer, where a plain cast from double is undefined behaviour in C++;
        // the colour must still be a fixed value, zero for either sign.
        QTest::newRow("1e300 saturates") << "1e300" << QString::number(INT_MAX) << "00000000";
        QTest::newRow("-1e300 saturates") << "-1e300" << QString::number(INT_MIN) << "00000000";
        QTest::newRow("-1 is all bits") << "-1" << "-1" << "ffffffff";
        QTest::newRow("-5") << "-5" << "-5" << "fffffffb";
        QTest::newRow("int max + 1") << "2147483648" << QString::number(INT_MAX) << "80000000";
        QTest::newRow("int min - 1") << "-2147483649" << QString::number(INT_MIN) << "7fffffff";
        QTest::newRow("uint64 max") << "18446744073709551615" << QString::number(INT_MAX) << "ffffffff";
        QTest::newRow("int64 min") << "-9223372036854775808" << QString::number(INT_MIN) << "00000000";
        QTest::newRow("2^53 + 2 exactly") << "9007199254740994.0" << QString::number(INT_MAX) << "00000002";
        QTest::newRow("string is no number") << "\"12\"" << "none" << "none";
        QTest::newRow("null") << "null" << "none" << "none";
        QTest::newRow("bool") << "true" << "none" << "none";
        QTest::newRow("array") << "[1]" << "none" << "none";
    }

    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, asInt);
        QFETCH(QString, asArgb);
        const auto value = json_values::parse(text);
        // Stops the row here on a parse failure, since the lines below dereference the optional.
        QVERIFY2(value.has_value(), qPrintable(text));
        const auto i = json_values::toIntSaturating(*value);
        QCOMPARE(i ? QString::number(*i) : QStringLiteral("none"), asInt);
        const auto c = json_values::toArgb(*value);
        QCOMPARE(c ? QString::asprintf("%08x", *c) : QStringLiteral("none"), asArgb);
    }

    void parseRejectsWhatIsNotOurs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("[1,");
        QTest::newRow("trailing garbage") << QByteArray("[1] x");
        // The brackets balance, so depth alone can be the reason for refusal.
        QTest::newRow("too deep") << QByteArray(300, '[') + QByteArray(300, ']');
        // Valid JSON, but the two quotes take it two bytes past the limit.
        QByteArray huge = "\"" + QByteArray(json_values::kMaxTextBytes, 'a') + "\"";
        QTest::newRow("too large") << huge;
    }

    void parseRejectsWhatIsNotOurs()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!json_values::parse(text).has_value());
    }

    void deepButAllowedNestingParses()
    {
        const QByteArray text = QByteArray(200, '[') + QByteArray(200, ']');
        QVERIFY(json_values::parse(text).has_value());
    }

    // The order comes from ordered_json; the library's default json type sorts members by key and
    // would put brightness first.
    void compactOutputKeepsMemberOrder()
    {
        json slot = json::object();
        slot["colors"] = json::array({4294901760u, nullptr});
        slot["mode"] = 1;
        slot["brightness"] = 100;
        slot["speed"] = 80;
        QCOMPARE(json_values::dumpCompact(json::array({slot, nullptr})),
                 QStringLiteral(R"([{"colors":[4294901760,null],"mode":1,"brightness":100,"speed":80},null])"));
    }
};

QTEST_GUILESS_MAIN(TestJsonValues)
#include "test_json_values.moc"
