/*
 * Checks the path a DMX packet takes from raw bytes to merged levels, using packets built in
 * memory and then damaged one field at a time. The sACN and Art-Net parsers must return a filled
 * result for a well-formed packet and an empty optional otherwise. The merger tests skip the
 * parsers and hand ready DmxPacket values to a SourceMerger. Time is an argument in microseconds,
 * so loss and rate are tested without waiting. Each test builds its own merger, and the order of
 * calls within a test matters because every accepted packet changes what the next one is compared
 * with.
 */
#include "live_input/artnet_parser.h"
#include "live_input/sacn_parser.h"
#include "live_input/source_merger.h"

#include "dmx_packets.h"

#include <QTest>

using namespace live_input;

namespace {

// Takes the packet by value, so the caller's good packet stays intact and can serve for the next
// row. The index must lie inside the packet, and the value is cut to one byte: good[17] + 1 is
// computed as int and stored as a single char.
QByteArray withByte(QByteArray packet, int at, int value)
{
    packet[at] = char(value);
    return packet;
}

// Every packet gets the same sender address. sacnFields relies on it, since the address and not
// the name inside the packet must come back as sourceLabel.
std::optional<DmxPacket> readSacn(const QByteArray &bytes)
{
    return sacnPacket(bytes.constData(), bytes.size(), QStringLiteral("127.0.0.5"));
}

// Builds a merger input directly. With no sequence given, repeated packets of one source are not
// subject to the order check, which is how source c can send twice in mergerPriorityAndHtp. Tests
// about order must pass a number.
DmxPacket packetFrom(const QByteArray &id, const QByteArray &levels, int priority = 100,
                     std::optional<std::uint8_t> sequence = std::nullopt, int universe = 1)
{
    DmxPacket packet;
    packet.sourceId = id;
    packet.sourceLabel = QString::fromLatin1(id);
    packet.universe = universe;
    packet.priority = priority;
    packet.sequence = sequence;
    packet.levels = levels;
    return packet;
}

// Microseconds in one millisecond, the unit of the merger's time arguments: 2500 * kMs is 2.5 s.
constexpr qint64 kMs = 1000;

} // namespace

class TestLiveInputParsers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a function named X_data first and then X once per row. The column names and
    // types here must match the QFETCH lines in sacnAccepted, or the fetch fails at run time.
    void sacnAccepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("firstLevel");
        QTest::newRow("full universe") << dmx_packets::sacn(dmx_packets::flat(512, 7)) << 1 << 512 << 7;
        QTest::newRow("one slot") << dmx_packets::sacn(dmx_packets::flat(1, 9)) << 1 << 1 << 9;
        QTest::newRow("highest universe") << dmx_packets::sacn(dmx_packets::flat(4, 1), {.universe = 63999})
                                          << 63999 << 4 << 1;
        QTest::newRow("priority 200") << dmx_packets::sacn(dmx_packets::flat(4, 2), {.priority = 200}) << 1 << 4 << 2;
    }
    void sacnAccepted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, universe);
        QFETCH(int, slotCount);
        QFETCH(int, firstLevel);
        const auto packet = readSacn(bytes);
        QVERIFY(packet);
        QCOMPARE(packet->universe, universe);
        QCOMPARE(packet->levels.size(), slotCount);
        // Levels are stored as char, which may be signed, so a level above 127 could read as
        // negative. Going through quint8 keeps the range 0 to 255, and int matches the type of the
        // expected value.
        QCOMPARE(int(quint8(packet->levels[0])), firstLevel);
        QVERIFY(!packet->terminated);
    }

    // Each row breaks one rule of a packet that is otherwise accepted, so a failing row points at
    // one missing check. The offsets are those of the E1.31 data packet: root layer from 16,
    // framing layer from 38, DMP layer from 115, start code at 125 and levels from 126.
    void sacnRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = dmx_packets::sacn(dmx_packets::flat(16, 5));
        QTest::newRow("empty") << QByteArray();
        // The start code sits at offset 125, so 125 bytes stop just before it and leave no
        // property values at all.
        QTest::newRow("header only") << good.left(125);
        QTest::newRow("one byte short") << good.left(good.size() - 1);
        QTest::newRow("one byte long") << good + QByteArray(1, '\0');
        QTest::newRow("preamble size") << withByte(good, 1, 0x11);
        QTest::newRow("postamble size") << withByte(good, 3, 0x01);
        QTest::newRow("identifier") << withByte(good, 4, 'B');
        QTest::newRow("identifier padding") << withByte(good, 15, 1);
        QTest::newRow("root flags") << withByte(good, 16, 0x60);
        // The low byte of a length field. With 16 slots the packet is 142 bytes and the root layer
        // covers 142 - 16 = 126 of them. Claiming 127 disagrees with the datagram size and must be
        // refused.
        QTest::newRow("root length") << withByte(good, 17, good[17] + 1);
        QTest::newRow("root vector extended") << withByte(good, 21, 0x08);
        QTest::newRow("framing flags") << withByte(good, 38, 0x30);
        QTest::newRow("framing length") << withByte(good, 39, good[39] - 1);
        QTest::newRow("framing vector") << withByte(good, 43, 0x01);
        QTest::newRow("priority 201") << withByte(good, 108, 201);
        QTest::newRow("universe 0") << withByte(withByte(good, 113, 0), 114, 0);
        // The universe is stored high byte first, so 0xFA and 0x00 give 64000, one above the
        // highest accepted universe, 63999.
        QTest::newRow("universe 64000") << withByte(withByte(good, 113, 0xFA), 114, 0x00);
        QTest::newRow("dmp length") << withByte(good, 116, good[116] + 2);
        QTest::newRow("dmp vector") << withByte(good, 117, 0x01);
        QTest::newRow("address type") << withByte(good, 118, 0xA0);
        QTest::newRow("first address") << withByte(good, 120, 1);
        QTest::newRow("increment") << withByte(good, 122, 2);
        // The value count includes the start code: 16 slots are announced as 17. Announcing 18
        // promises a slot that the packet does not hold.
        QTest::newRow("value count") << withByte(good, 124, good[124] + 1);
        QTest::newRow("start code 0xdd") << dmx_packets::sacn(dmx_packets::flat(16, 5), {.startCode = 0xDD});
        QTest::newRow("preview") << dmx_packets::sacn(dmx_packets::flat(16, 5), {.preview = true});
        QTest::newRow("513 slots") << dmx_packets::sacn(dmx_packets::flat(513, 1));
    }
    void sacnRejected()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY2(!readSacn(bytes), QTest::currentDataTag());
    }

    // Compares the two entry points on one packet. Universe 258 is 0x0102, so swapped bytes would
    // show up as 513. parseSacnData keeps the name sent by the source, while sacnPacket labels it
    // with the sender's address.
    void sacnFields()
    {
        dmx_packets::SacnOptions options;
        options.universe = 258;
        options.priority = 150;
        options.sequence = 77;
        options.sourceName = "Desk A";
        const QByteArray bytes = dmx_packets::sacn(dmx_packets::at(1, {10, 20, 30}, 3), options);
        const auto data = parseSacnData(bytes.constData(), bytes.size());
        QVERIFY(data);
        QCOMPARE(data->cid, options.cid);
        QCOMPARE(data->sourceName, QStringLiteral("Desk A"));
        QCOMPARE(data->priority, 150);
        QCOMPARE(int(data->sequence), 77);
        QCOMPARE(data->universe, 258);
        QCOMPARE(data->levels, QByteArray("\x0a\x14\x1e", 3));
        const auto packet = readSacn(bytes);
        QVERIFY(packet);
        QCOMPARE(packet->sourceLabel, QStringLiteral("127.0.0.5"));
        QCOMPARE(packet->levels, data->levels);
        QCOMPARE(packet->priority, 150);
    }

    // A terminating packet ends its source, whatever its start code or levels say.
    void sacnTerminatedCarriesNoLevels()
    {
        const auto packet = readSacn(dmx_packets::sacn(dmx_packets::flat(8, 200), {.terminated = true, .startCode = 0x17}));
        QVERIFY(packet);
        QVERIFY(packet->terminated);
        QVERIFY(packet->levels.isEmpty());
    }

    // The expected results follow the signed 8-bit difference next - last: a packet is refused
    // when it lies in -19 to 0. For 30 to 11 it is -19, refused; for 30 to 10 it is -20, taken as
    // a restart. For 2 to 250 it is 248, which wraps to -8, refused; for 255 to 0 it wraps to 1,
    // accepted.
    void sacnSequence_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("next") << 10 << 11 << true;
        QTest::newRow("same") << 10 << 10 << false;
        QTest::newRow("one behind") << 10 << 9 << false;
        QTest::newRow("19 behind") << 30 << 11 << false;
        QTest::newRow("20 behind: a restart") << 30 << 10 << true;
        QTest::newRow("wraps 255 to 0") << 255 << 0 << true;
        QTest::newRow("behind across the wrap") << 2 << 250 << false;
        QTest::newRow("far ahead") << 0 << 127 << true;
    }
    void sacnSequence()
    {
        QFETCH(int, last);
        QFETCH(int, next);
        QFETCH(bool, accepted);
        QCOMPARE(sacnSequenceAccepted(std::uint8_t(last), std::uint8_t(next)), accepted);
    }

    // The last two bytes of the group are the universe, high byte first: 258 is 0x0102, hence 1.2,
    // and 63999 is 0xF9FF, hence 249.255.
    void multicastGroup()
    {
        QCOMPARE(QHostAddress(sacnMulticastGroup(1)).toString(), QStringLiteral("239.255.0.1"));
        QCOMPARE(QHostAddress(sacnMulticastGroup(258)).toString(), QStringLiteral("239.255.1.2"));
        QCOMPARE(QHostAddress(sacnMulticastGroup(63999)).toString(), QStringLiteral("239.255.249.255"));
    }

    void artDmxAccepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("portAddress");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("universe 0") << dmx_packets::artDmx(dmx_packets::flat(512, 3), 0) << 0 << 512;
        QTest::newRow("net and subnet") << dmx_packets::artDmx(dmx_packets::flat(2, 3), 0x1234) << 0x1234 << 2;
        QTest::newRow("highest port address") << dmx_packets::artDmx(dmx_packets::flat(6, 3), 0x7FFF) << 0x7FFF << 6;
        // Art-Net data ends where the length field says, so extra bytes are dropped and four slots
        // remain. The sACN parser differs: there a single extra byte refuses the packet.
        QTest::newRow("trailing bytes ignored") << dmx_packets::artDmx(dmx_packets::flat(4, 3), 5) + "xx" << 5 << 4;
    }
    void artDmxAccepted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, portAddress);
        QFETCH(int, slotCount);
        const auto message = parseArtNet(bytes.constData(), bytes.size());
        QVERIFY(message);
        // get_if returns null when the message holds another type, so the QVERIFY below must come
        // before any use of dmx.
        const ArtDmx *dmx = std::get_if<ArtDmx>(&*message);
        QVERIFY(dmx);
        QCOMPARE(dmx->portAddress, portAddress);
        QCOMPARE(dmx->levels.size(), slotCount);
    }

    // Starts from a valid packet of eight slots for port address 1. The opcode is stored low byte
    // first, while the length at 16 and 17 is high byte first: 2 and 2 give 2 * 256 + 2 = 514,
    // above the 512 slots of a universe.
    void artNetRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = dmx_packets::artDmx(dmx_packets::flat(8, 1), 1);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("identifier") << withByte(good, 0, 'a');
        QTest::newRow("identifier end") << withByte(good, 7, 'x');
        QTest::newRow("version 13") << withByte(good, 11, 13);
        QTest::newRow("opcode unknown") << withByte(good, 9, 0x51);
        QTest::newRow("odd length") << withByte(good, 17, 7);
        QTest::newRow("length 0") << withByte(good, 17, 0);
        QTest::newRow("length 514") << withByte(withByte(good, 16, 2), 17, 2);
        // The length field still says 8 while only six data bytes remain, so reading by the field
        // alone would run past the buffer.
        QTest::newRow("data cut short") << good.left(good.size() - 2);
        // Port addresses are 15 bits: a set top bit in Net is no address of ours, not Net 0.
        QTest::newRow("net top bit") << withByte(good, 15, 0x80);
        QTest::newRow("net top bit with net 1") << withByte(good, 15, 0x81);
        QTest::newRow("poll too short") << dmx_packets::artPoll().left(13);
        QTest::newRow("poll reply is not ours") << withByte(dmx_packets::artPoll(), 9, 0x21);
    }
    void artNetRejected()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY2(!parseArtNet(bytes.constData(), bytes.size()), QTest::currentDataTag());
    }

    void artPollRead()
    {
        const QByteArray poll = dmx_packets::artPoll();
        const auto message = parseArtNet(poll.constData(), poll.size());
        // The emptiness test must come first: dereferencing an empty optional is undefined
        // behaviour.
        QVERIFY(message && std::holds_alternative<ArtPoll>(*message));
    }

    // Pins fixed byte offsets, because receivers read the reply by position. Port address 0x0123
    // splits into net 1, subnet 2 and universe 3, each in its own byte.
    void artPollReplyLayout()
    {
        ArtNodeInfo node;
        node.ipv4 = QHostAddress(QStringLiteral("127.0.0.1")).toIPv4Address();
        node.portAddress = 0x0123;
        node.shortName = QStringLiteral("a very long short name indeed");
        node.longName = QStringLiteral("Long");
        const QByteArray reply = buildArtPollReply(node);
        QCOMPARE(reply.size(), 239);
        QCOMPARE(reply.left(8), QByteArray("Art-Net\0", 8));
        QCOMPARE(quint8(reply[8]), quint8(0x00));
        QCOMPARE(quint8(reply[9]), quint8(0x21));
        QCOMPARE(reply.mid(10, 4), QByteArray("\x7f\x00\x00\x01", 4));
        QCOMPARE(quint8(reply[14]), quint8(0x36)); // 6454, low byte first
        QCOMPARE(quint8(reply[15]), quint8(0x19));
        QCOMPARE(int(reply[18]), 0x01); // net
        QCOMPARE(int(reply[19]), 0x02); // subnet
        QCOMPARE(int(reply[173]), 1);   // one port
        QCOMPARE(quint8(reply[174]), quint8(0x80)); // DMX output
        QCOMPARE(int(reply[190]), 0x03);            // universe nibble
        // The name has 29 characters and its field 18 bytes, 26 to 43. It must be cut to 17 so
        // that the last byte stays zero and the long name still begins at 44.
        QCOMPARE(reply[26 + 17], '\0');             // short name ends inside its field
        QCOMPARE(reply.mid(44, 5), QByteArray("Long\0", 5));
    }

    // Equal priorities merge highest-takes-precedence; a higher priority wins outright.
    void mergerPriorityAndHtp()
    {
        // Sources a and b share priority 100, so each slot takes the larger value: 10 and 50 give
        // 50, 200 and 100 give 200. Slot 4 comes from b, and the slot count is that of the longer
        // packet. With c at 150, only its three slots count, even where its levels are lower.
        SourceMerger merger(1);
        qint64 now = 0;
        QVERIFY(merger.accept(packetFrom("a", dmx_packets::at(1, {10, 200, 0})), now));
        QVERIFY(merger.accept(packetFrom("b", dmx_packets::at(1, {50, 100, 0, 9}, 4)), now));
        QCOMPARE(int(merger.levels()[0]), 50);
        QCOMPARE(int(merger.levels()[1]), 200);
        QCOMPARE(int(merger.levels()[3]), 9);
        QCOMPARE(merger.slotCount(), 512);
        QVERIFY(merger.accept(packetFrom("c", dmx_packets::at(1, {1, 1, 1}, 3), 150), now));
        QCOMPARE(int(merger.levels()[1]), 1);
        QCOMPARE(merger.slotCount(), 3);
        QCOMPARE(merger.leader()->id, QByteArray("c"));
        // The high-priority source ends: the two others merge again.
        DmxPacket end = packetFrom("c", {}, 150);
        end.terminated = true;
        QVERIFY(merger.accept(end, now));
        QCOMPARE(int(merger.levels()[1]), 200);
        QCOMPARE(merger.sourceCount(), 2);
    }

    // Covers the cases where accept returns false: wrong universe, a sequence number one behind,
    // and a packet in order whose levels leave the output as it was. A false result therefore does
    // not by itself mean that the packet was refused.
    void mergerDropsOtherUniverseAndOutOfOrder()
    {
        SourceMerger merger(2);
        QVERIFY(!merger.accept(packetFrom("a", dmx_packets::flat(4, 9), 100, 1, 1), 0));
        QVERIFY(!merger.hasSources());
        QVERIFY(merger.accept(packetFrom("a", dmx_packets::flat(4, 9), 100, 10, 2), 0));
        QVERIFY(!merger.accept(packetFrom("a", dmx_packets::flat(4, 1), 100, 9, 2), 0));
        QCOMPARE(int(merger.levels()[0]), 9);
        QVERIFY(merger.accept(packetFrom("a", dmx_packets::flat(4, 1), 100, 11, 2), 0));
        QCOMPARE(int(merger.levels()[0]), 1);
        QVERIFY(!merger.accept(packetFrom("a", dmx_packets::flat(4, 1), 100, 12, 2), 0)); // same levels
    }

    // A source is lost 2.5 s after its last packet, not before.
    void mergerLoss()
    {
        SourceMerger merger(1);
        merger.accept(packetFrom("a", dmx_packets::flat(4, 9)), 0);
        merger.accept(packetFrom("b", dmx_packets::flat(4, 3)), 1000 * kMs);
        // Source a was last heard at 0 and b at 1000 ms, so the earliest expiry is a's, exactly
        // one timeout after zero. The limit is inclusive: 2499 ms keeps a, 2500 ms drops it, and b
        // follows at 3500 ms.
        QCOMPARE(*merger.nextExpiryUs(), SourceMerger::kLossTimeoutUs);
        QVERIFY(!merger.expire(2499 * kMs));
        QCOMPARE(merger.sourceCount(), 2);
        QVERIFY(merger.expire(2500 * kMs));
        QCOMPARE(merger.sourceCount(), 1);
        QCOMPARE(int(merger.levels()[0]), 3);
        QVERIFY(merger.expire(3500 * kMs));
        QVERIFY(!merger.hasSources());
        QVERIFY(!merger.nextExpiryUs());
    }

    // Made-up source identifiers cannot grow the source list without end.
    void mergerSourceLimit()
    {
        // All packets carry time 0, so no source can age out during the loop and only the limit
        // keeps the count down. The modulo keeps each level within one byte.
        SourceMerger merger(1);
        for (int i = 0; i < 1000; ++i)
            merger.accept(packetFrom(QByteArray::number(i), dmx_packets::flat(1, i % 256)), 0);
        QCOMPARE(merger.sourceCount(), SourceMerger::kMaxSources);
    }

    // Sends 45 packets, which makes 44 intervals over one second. The cast to qint64 comes before
    // the multiplication, and the division truncates, so packet 1 arrives at 22727 µs. The
    // tolerance of 1 Hz leaves room for such rounding.
    void mergerRate()
    {
        SourceMerger merger(1);
        for (int i = 0; i <= 44; ++i)
            merger.accept(packetFrom("a", dmx_packets::flat(1, i), 100, std::uint8_t(i)), qint64(i) * 1'000'000 / 44);
        QVERIFY2(qAbs(merger.leader()->rateHz - 44.0) < 1.0, qPrintable(QString::number(merger.leader()->rateHz)));
    }
};

// Supplies main() with a core application and no GUI. The class with Q_OBJECT is declared in a
// .cpp file, so its generated moc code has to be included after the class definition.
QTEST_GUILESS_MAIN(TestLiveInputParsers)
#include "test_live_input_parsers.moc"
