/*
 * Checks the nine-byte frames that the Protocol builders make and what decodeReply takes out of a
 * chunk of received bytes. Both tests are table driven: a _data slot fills the rows, then Qt Test
 * runs the slot without that suffix once per row and fetches the columns by name. The builders run
 * while the table is being filled, so the frames() slot just compares finished bytes. No link is
 * opened.
 */
#include "services/protocol.h"

#include <QTest>

namespace {
// fromHex skips characters that are not hex digits, so a mistyped letter in a row gives shorter
// bytes instead of an error.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
}

class TestProtocol : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("brightness 50") << Protocol::brightness(50) << hex("7EFF0132FFFFFFFFEF");
        QTest::newRow("brightness 150 clamps to 100") << Protocol::brightness(150) << hex("7EFF0164FFFFFFFFEF");
        QTest::newRow("brightness -5 clamps to 0") << Protocol::brightness(-5) << hex("7EFF0100FFFFFFFFEF");
        QTest::newRow("speed 80") << Protocol::speed(80) << hex("7EFF0250FFFFFFFFEF");
        QTest::newRow("speed 0 stays 0 in the builder") << Protocol::speed(0) << hex("7EFF0200FFFFFFFFEF");
        QTest::newRow("effect 7") << Protocol::rgbMode(7) << hex("7EFF030703FFFFFFEF");
        QTest::newRow("effect 0 clamps to 1") << Protocol::rgbMode(0) << hex("7EFF030103FFFFFFEF");
        QTest::newRow("effect 300 clamps to 255") << Protocol::rgbMode(300) << hex("7EFF03FF03FFFFFFEF");
        QTest::newRow("power on") << Protocol::power(true) << hex("7EFF0401FFFFFFFFEF");
        QTest::newRow("power off") << Protocol::power(false) << hex("7EFF0400FFFFFFFFEF");
        QTest::newRow("single 40") << Protocol::colorSingle(40) << hex("7EFF050128FFFFFFEF");
        // Both shares are plain bytes, warm first: 30 is 1E and 70 is 46.
        QTest::newRow("warm 30 cold 70") << Protocol::colorTemperature(30, 70) << hex("7EFF05021E46FFFFEF");
        QTest::newRow("warm/cold clamp") << Protocol::colorTemperature(-3, 300) << hex("7EFF05020064FFFFEF");
        QTest::newRow("ring colour 255 128 0") << Protocol::ringColorStatic(255, 128, 0) << hex("7EFF0503FF800000EF");
        // 256 is 0x100, so its low byte 00 goes out. The raw form two rows down clamps the same
        // 256 to FF.
        QTest::newRow("ring red 256 keeps low byte") << Protocol::ringColorStatic(256, 0, 0) << hex("7EFF0503000000" "00EF");
        QTest::newRow("raw rgb 255 128 0") << Protocol::rawRgb(255, 128, 0) << hex("7EFF0503FF8000FFEF");
        QTest::newRow("raw rgb red 256 clamps") << Protocol::rawRgb(256, -1, 0) << hex("7EFF0503FF0000FFEF");
        // The two literals join into 7EFF06030102030AEF: mode 3, then 1, 2, 3 and 10 as 0A.
        QTest::newRow("custom mode 7 clamps to 3") << Protocol::custom(7, 1, 2, 3, 10) << hex("7EFF060301020" "30AEF");
        // The level goes before the channel on the wire: 200 is C8, then channel 03.
        QTest::newRow("channel 3 level 200") << Protocol::channelPwm(3, 200) << hex("7EFF07C803FFFFFFEF");
        QTest::newRow("channel 0 level 300 clamp") << Protocol::channelPwm(0, 300) << hex("7EFF07FF01FFFFFFEF");
        QTest::newRow("query temp battery") << Protocol::queryTempBattery() << hex("7EFF0901FFFFFFFFEF");
        QTest::newRow("query address") << Protocol::queryAddress() << hex("7EFF0902FFFFFFFFEF");
        // 0x01 and 0x2C are the high and low byte of 300. This frame closes with BF where the
        // others here close with EF.
        QTest::newRow("address 300 ends BF") << Protocol::encodePoints(0x01, 0x2C) << hex("7EFF0A012CFFFFFFBF");
        QTest::newRow("empty payload") << Protocol::buildFrame(0x08, {}) << hex("7EFF08FFFFFFFFFFEF");
        // -1 is sent as FF, the same byte that pads unused places, so this frame cannot be told
        // from one with an empty payload.
        QTest::newRow("negative payload is low byte") << Protocol::buildFrame(0x01, {-1}) << hex("7EFF01FFFFFFFFFFEF");
    }
    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.size(), Protocol::kFrameSize);
        // Compared as spaced hex text, so a failure prints readable bytes.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("temperature"); // -1: no value
        QTest::addColumn<int>("battery");
        QTest::addColumn<int>("address");
        // FF in the temperature place means no value; 0x55 is 85.
        QTest::newRow("battery only") << hex("7E0011FF55") << true << 0x11 << -1 << 85 << -1;
        QTest::newRow("temperature only, 4 bytes") << hex("7E001119") << true << 0x11 << 25 << -1 << -1;
        QTest::newRow("temperature and battery") << hex("7EFF111E40FFFFFFEF") << true << 0x11 << 30 << 64 << -1;
        QTest::newRow("address 512") << hex("7E00120200EF") << true << 0x12 << -1 << -1 << 512;
        // The code is still reported, but one byte of a two-byte address gives no address.
        QTest::newRow("address reply too short") << hex("7E001202") << true << 0x12 << -1 << -1 << -1;
        QTest::newRow("other code") << hex("7E003301020304") << true << 0x33 << -1 << -1 << -1;
        QTest::newRow("wrong start byte") << hex("7D00120200EF") << false << 0 << -1 << -1 << -1;
        QTest::newRow("three bytes") << hex("7E0011") << false << 0 << -1 << -1 << -1;
        QTest::newRow("empty") << QByteArray() << false << 0 << -1 << -1 << -1;
        QTest::newRow("two replies in one chunk: first only")
            << hex("7EFF1200070000FFEF7EFF111E40FFFFFFEF") << true << 0x12 << -1 << -1 << 7;
    }
    void replies()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, decoded);
        QFETCH(int, code);
        QFETCH(int, temperature);
        QFETCH(int, battery);
        QFETCH(int, address);
        const auto reply = Protocol::decodeReply(chunk);
        QCOMPARE(reply.has_value(), decoded);
        // A refused chunk has no fields to read; the zero and -1 columns of those rows are filler.
        if (!reply)
            return;
        QCOMPARE(reply->code, code);
        QCOMPARE(reply->temperature.value_or(-1), temperature);
        QCOMPARE(reply->battery.value_or(-1), battery);
        QCOMPARE(reply->address.value_or(-1), address);
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
