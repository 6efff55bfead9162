#include "memory_store.h"
#include "services/reply_stream.h"

#include "fake_module.h"
#include "test_link.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"

#include <QSignalSpy>
#include <QTest>

using namespace test_link;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Replies as a fixture sends them: 7E FF code d1 d2 FF FF FF EF.
QByteArray addressReply(int address) { return Protocol::buildFrame(Protocol::kReplyAddress, {address >> 8, address & 0xFF}); }
QByteArray tempBatteryReply(int temperature, int battery)
{
    return Protocol::buildFrame(Protocol::kReplyTempBattery, {temperature, battery});
}

// The bytes cut into pieces of the given sizes; the last piece takes what is left.
QList<QByteArray> pieces(const QByteArray &bytes, const QList<int> &sizes)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    for (int size : sizes) {
        if (at >= bytes.size())
            break;
        out << bytes.mid(at, size);
        at += size;
    }
    if (at < bytes.size())
        out << bytes.mid(at);
    return out;
}

QList<int> ones(int count) { return QList<int>(count, 1); }

} // namespace

class TestReplyStream : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    void cutsTheStreamIntoReplies_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("pending");

        const QByteArray a = addressReply(300);
        const QByteArray t = tempBatteryReply(25, 80);
        QTest::newRow("one whole reply") << QList<QByteArray>{a} << QList<QByteArray>{a} << 0;
        QTest::newRow("one byte per read") << pieces(a, ones(9)) << QList<QByteArray>{a} << 0;
        QTest::newRow("4 + 5 bytes") << pieces(a, {4, 5}) << QList<QByteArray>{a} << 0;
        QTest::newRow("three replies in one read") << QList<QByteArray>{a + t + a} << QList<QByteArray>{a, t, a} << 0;
        QTest::newRow("two replies over three reads (7, 7, 4)")
            << pieces(a + t, {7, 7}) << QList<QByteArray>{a, t} << 0;
        QTest::newRow("noise before and between replies")
            << QList<QByteArray>{hex("0102FF") + a + hex("EFEF"), t} << QList<QByteArray>{a, t} << 0;
        QTest::newRow("start byte inside the data is data (address 126)")
            << pieces(addressReply(126), {5, 4}) << QList<QByteArray>{addressReply(126)} << 0;
        QTest::newRow("a reply and a half") << QList<QByteArray>{a + t.left(6)} << QList<QByteArray>{a} << 6;
        QTest::newRow("empty reads change nothing")
            << QList<QByteArray>{QByteArray(), a.left(3), QByteArray(), a.mid(3)} << QList<QByteArray>{a} << 0;
        QTest::newRow("noise only") << QList<QByteArray>{hex("00112233EFBF"), hex("FF")} << QList<QByteArray>{} << 0;
    }

    void cutsTheStreamIntoReplies()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, pending);
        ReplyStream stream;
        QList<QByteArray> out;
        for (const QByteArray &chunk : chunks)
            out << stream.feed(chunk);
        QCOMPARE(out, replies);
        QCOMPARE(stream.pendingBytes(), pending);
    }

    void resetDropsAPartReply()
    {
        ReplyStream stream;
        QVERIFY(stream.feed(addressReply(7).left(5)).isEmpty());
        stream.reset();
        QCOMPARE(stream.pendingBytes(), 0);
        const QByteArray t = tempBatteryReply(30, 60);
        QCOMPARE(stream.feed(t), QList<QByteArray>{t});
    }

    // The controller decodes what a loopback module sends, however TCP cuts it up. Each
    // piece is sent only after the controller has read the previous one, so every piece
    // really is a read of its own.
    void controllerDecodesSplitAndJoinedReplies_data()
    {
        QTest::addColumn<QList<int>>("sizes"); // empty: everything in one write
        QTest::newRow("one byte per read") << ones(27);
        QTest::newRow("4 + 5 bytes per reply") << QList<int>{4, 5, 4, 5, 4, 5};
        QTest::newRow("several replies in one read") << QList<int>{};
        QTest::newRow("reads across reply boundaries (2, 11, 7, 7)") << QList<int>{2, 11, 7, 7};
    }

    void controllerDecodesSplitAndJoinedReplies()
    {
        QFETCH(QList<int>, sizes);
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        QSignalSpy chunks(controller.get(), &PassThroughController::chunkReceived);

        // The battery's 0xFF in the last reply means "no value": 80 stays.
        const QByteArray bytes = addressReply(300) + tempBatteryReply(25, 80) + tempBatteryReply(31, 0xFF);
        const QList<QByteArray> writes = sizes.isEmpty() ? QList<QByteArray>{bytes} : pieces(bytes, sizes);
        qsizetype delivered = 0;
        for (const QByteArray &piece : writes) {
            module.send(piece);
            delivered += piece.size();
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    qsizetype received = 0;
                    for (const auto &args : std::as_const(chunks))
                        received += args.at(0).toByteArray().size();
                    return received == delivered;
                }(),
                kLinkTimeoutMs);
        }
        QCOMPARE(controller->address().value_or(-1), 300);
        QCOMPARE(controller->temperature().value_or(-1), 31);
        QCOMPARE(controller->battery().value_or(-1), 80);
        if (sizes == ones(27))
            QCOMPARE(chunks.size(), 27);
    }

    // Noise from the module in front of a reply costs nothing but the noise.
    void controllerFindsTheReplyAfterNoise()
    {
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        module.send(hex("7E11") + hex("0102030405060708") + hex("5A5A"));
        // The lone 7E above started a reply that swallowed the next eight bytes; the noise
        // after it is skipped, and the next reply is read whole.
        module.send(addressReply(42));
        QTRY_COMPARE_WITH_TIMEOUT(controller->address().value_or(-1), 42, kLinkTimeoutMs);
        QVERIFY(!controller->temperature().has_value());
    }
};

QTEST_MAIN(TestReplyStream)
#include "test_reply_stream.moc"
