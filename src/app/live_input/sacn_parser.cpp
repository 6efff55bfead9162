/*
 * Checks and decodes E1.31 (sACN) data packets. Both parseSacnData and sacnPacket run the same
 * validation in readSacnData, which rejects a datagram at the first field that does not fit; the
 * first returns all fields, the second only what live input follows. The remaining functions work
 * on their own: they read the source name, judge sequence numbers and build the multicast group.
 */
#include "live_input/sacn_parser.h"

#include <cstring>

namespace live_input {

namespace {

// Offsets of an E1.31 data packet (root layer, framing layer, DMP layer).
constexpr qsizetype kPreambleSize = 0;
constexpr qsizetype kPostambleSize = 2;
constexpr qsizetype kPacketIdentifier = 4;
constexpr qsizetype kRootFlagsLength = 16;
constexpr qsizetype kRootVector = 18;
constexpr qsizetype kCid = 22;
constexpr qsizetype kFramingFlagsLength = 38;
constexpr qsizetype kFramingVector = 40;
constexpr qsizetype kSourceName = kSacnSourceNameOffset;
constexpr qsizetype kSourceNameSize = kSacnSourceNameSize;
constexpr qsizetype kPriority = 108;
constexpr qsizetype kSyncAddress = 109;
constexpr qsizetype kSequence = 111;
constexpr qsizetype kOptions = 112;
constexpr qsizetype kUniverse = 113;
constexpr qsizetype kDmpFlagsLength = 115;
constexpr qsizetype kDmpVector = 117;
constexpr qsizetype kAddressDataType = 118;
constexpr qsizetype kFirstAddress = 119;
constexpr qsizetype kAddressIncrement = 121;
constexpr qsizetype kValueCount = 123;
constexpr qsizetype kStartCode = 125;
// Also the smallest size accepted, which puts every fixed offset above within the datagram.
constexpr qsizetype kSlots = 126;

constexpr char kIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr quint32 kVectorRootData = 0x00000004;
constexpr quint32 kVectorFramingData = 0x00000002;
constexpr quint8 kVectorDmpSetProperty = 0x02;
constexpr quint8 kAddressDataTypeValue = 0xA1;
constexpr quint8 kOptionPreview = 0x80;
constexpr quint8 kOptionTerminated = 0x40;
constexpr int kFlags = 0x7;
// The start code is counted as a value, in front of up to 512 slots.
constexpr int kMaxValueCount = kSlotCount + 1;

// Reads big-endian, the network's order. The casts to quint8 keep a char of 0x80 or more from
// being sign-extended into the high byte.
quint16 u16(const char *data, qsizetype at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

quint32 u32(const char *data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

// A PDU's flags must be 0x7 and its length must reach exactly to the end of the datagram.
bool pduFits(const char *data, qsizetype at, qsizetype size)
{
    // The top 4 bits are flags, the low 12 the length counted from this field. A packet with 512
    // slots has 638 bytes, so its root layer at 16 holds 622, or 0x726E with the flags.
    const quint16 flagsLength = u16(data, at);
    return (flagsLength >> 12) == kFlags && qsizetype(flagsLength & 0x0FFF) == size - at;
}

// Reads a data packet. In full, or as the receiving path needs it: without the source's
// name (text for people, never followed) and without levels that will not be followed,
// so that path copies nothing it throws away.
std::optional<SacnData> readSacnData(const char *data, qsizetype size, bool full)
{
    // Must come first: the reads below do not check the size themselves.
    if (!data || size < kSlots)
        return std::nullopt;
    if (u16(data, kPreambleSize) != 0x0010 || u16(data, kPostambleSize) != 0x0000
        || std::memcmp(data + kPacketIdentifier, kIdentifier, sizeof kIdentifier) != 0)
        return std::nullopt;
    if (!pduFits(data, kRootFlagsLength, size) || u32(data, kRootVector) != kVectorRootData)
        return std::nullopt;
    if (!pduFits(data, kFramingFlagsLength, size) || u32(data, kFramingVector) != kVectorFramingData)
        return std::nullopt;
    if (!pduFits(data, kDmpFlagsLength, size) || quint8(data[kDmpVector]) != kVectorDmpSetProperty
        || quint8(data[kAddressDataType]) != kAddressDataTypeValue || u16(data, kFirstAddress) != 0
        || u16(data, kAddressIncrement) != 1)
        return std::nullopt;
    const int valueCount = u16(data, kValueCount);
    // The count must match the size exactly: 513 values starting at 125 make 638 bytes. A count of
    // 1 is a start code without slots and is accepted.
    if (valueCount < 1 || valueCount > kMaxValueCount || kStartCode + valueCount != size)
        return std::nullopt;

    SacnData out;
    out.priority = quint8(data[kPriority]);
    out.universe = u16(data, kUniverse);
    if (out.priority > kSacnMaxPriority || out.universe < kSacnMinUniverse || out.universe > kSacnMaxUniverse)
        return std::nullopt;
    // Copies the 16 bytes, so the result does not depend on the datagram's buffer.
    out.cid = QByteArray(data + kCid, 16);
    if (full) {
        const char *name = data + kSourceName;
        // strnlen stops at the field's end when the name fills it without a terminating zero.
        out.sourceName = QString::fromUtf8(name, qsizetype(strnlen(name, kSourceNameSize)));
    }
    out.syncAddress = u16(data, kSyncAddress);
    out.sequence = quint8(data[kSequence]);
    const quint8 options = quint8(data[kOptions]);
    out.preview = options & kOptionPreview;
    out.terminated = options & kOptionTerminated;
    out.startCode = quint8(data[kStartCode]);
    // The levels skipped here belong to packets that sacnPacket rejects or passes on as
    // terminated.
    if (full || (!out.terminated && !out.preview && out.startCode == 0))
        out.levels = QByteArray(data + kSlots, valueCount - 1);
    return out;
}

} // namespace

std::optional<SacnData> parseSacnData(const char *data, qsizetype size)
{
    return readSacnData(data, size, true);
}

std::optional<DmxPacket> sacnPacket(const char *data, qsizetype size, const QString &senderLabel)
{
    std::optional<SacnData> parsed = readSacnData(data, size, false);
    if (!parsed)
        return std::nullopt;
    DmxPacket packet;
    packet.protocol = InputProtocol::Sacn;
    packet.sourceId = parsed->cid;
    packet.sourceLabel = senderLabel;
    packet.universe = parsed->universe;
    packet.priority = parsed->priority;
    packet.sequence = parsed->sequence;
    // Tested before preview and start code, so the end of a source is reported even when those
    // would have the packet dropped.
    if (parsed->terminated) {
        // The levels of a terminating packet are not to be used, whatever they say.
        packet.terminated = true;
        return packet;
    }
    if (parsed->preview || parsed->startCode != 0)
        return std::nullopt;
    packet.levels = std::move(parsed->levels);
    return packet;
}

// Checks neither pointer nor size: data must hold the whole name field, as a packet that parsed
// does.
QString sacnSourceName(const char *data)
{
    const char *name = data + kSourceName;
    return QString::fromUtf8(name, qsizetype(strnlen(name, kSourceNameSize)));
}

bool sacnSequenceAccepted(std::uint8_t last, std::uint8_t next)
{
    // The signed 8-bit difference handles the wrap: 255 to 2 is +3 and accepted. Repeats (0) and
    // steps back of 1 to 19 are refused as late; 100 to 80 is -20 and accepted, so a source that
    // restarted its count is followed again.
    const int difference = std::int8_t(std::uint8_t(next - last));
    return difference > 0 || difference <= -20;
}

quint32 sacnMulticastGroup(int universe)
{
    // The universe fills the low 16 bits, in host byte order: universe 258 (0x0102) gives
    // 0xEFFF0102.
    return (239u << 24) | (255u << 16) | (quint32(universe) & 0xFFFF);
}

} // namespace live_input
