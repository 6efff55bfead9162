/*
 * Turns Art-Net datagrams into typed messages and builds the poll and poll reply packets.
 * parseArtNet checks the header and lengths, then gives an ArtDmx or an ArtPoll; artNetPacket
 * turns the former into the DmxPacket shared with other inputs. Poll replies are refused by
 * parseArtNet and have their own reader, artPollReplyShortName. No state is kept between calls,
 * and the builders write fixed offsets into a buffer of zeros, so a field left alone is zero.
 */
#include "live_input/artnet_parser.h"

#include <cstring>

namespace live_input {

namespace {

// The closing zero is part of the identifier and is compared with the rest.
constexpr char kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr quint16 kOpPoll = 0x2000;
constexpr quint16 kOpPollReply = 0x2100;
constexpr quint16 kOpDmx = 0x5000;
constexpr int kProtocolVersion = 14;

// Offsets count from the start of the datagram. The opcode is stored low byte first, the version
// and the DMX length high byte first.
constexpr qsizetype kOpCode = 8;
constexpr qsizetype kVersion = 10;
constexpr qsizetype kPollFlags = 12;
constexpr qsizetype kPollMinSize = 14;
constexpr qsizetype kDmxSequence = 12;
constexpr qsizetype kDmxPhysical = 13;
constexpr qsizetype kDmxSubUni = 14;
constexpr qsizetype kDmxNet = 15;
constexpr qsizetype kDmxLength = 16;
constexpr qsizetype kDmxData = 18;
constexpr int kDmxMinLength = 2;

// ArtPollReply layout.
constexpr qsizetype kReplySize = 239;
constexpr qsizetype kReplyIp = 10;
constexpr qsizetype kReplyPort = 14;
constexpr qsizetype kReplyNetSwitch = 18;
constexpr qsizetype kReplySubSwitch = 19;
constexpr qsizetype kReplyStatus1 = 23;
// The text fields adjoin: 26 plus 18 is 44, where the long name starts, and 44 plus 64 is 108,
// where the node report starts.
constexpr qsizetype kReplyShortName = 26;
constexpr qsizetype kReplyShortNameSize = 18;
constexpr qsizetype kReplyLongName = 44;
constexpr qsizetype kReplyLongNameSize = 64;
constexpr qsizetype kReplyNodeReport = 108;
constexpr qsizetype kReplyNodeReportSize = 64;
constexpr qsizetype kReplyNumPorts = 172;
constexpr qsizetype kReplyPortTypes = 174;
constexpr qsizetype kReplyGoodOutput = 182;
constexpr qsizetype kReplySwOut = 190;
constexpr qsizetype kReplyStyle = 200;
constexpr qsizetype kReplyMac = 201;
constexpr qsizetype kReplyBindIp = 207;
constexpr qsizetype kReplyBindIndex = 211;
constexpr qsizetype kReplyStatus2 = 212;
constexpr quint8 kPortTypeDmxOutput = 0x80;
constexpr quint8 kGoodOutputTransmitting = 0x80;
constexpr quint8 kStatus1Normal = 0xD0; // indicators normal, addresses set by the network
constexpr quint8 kStatus2Features = 0x0E; // DHCP capable, 15-bit port addresses, sACN capable

// The casts to quint8 keep a char of 0x80 or more from spreading its sign over the other byte.
// Bytes 00 50 read as 0x5000 here and as 0x0050 in be16. The caller must have checked that both
// bytes exist.
quint16 le16(const char *data, qsizetype at) { return quint16(quint8(data[at]) | (quint8(data[at + 1]) << 8)); }
quint16 be16(const char *data, qsizetype at) { return quint16((quint8(data[at]) << 8) | quint8(data[at + 1])); }

// Writes only the text's bytes, so the field must already be zero. An 18-byte field takes at most
// 17 bytes of UTF-8.
void putText(QByteArray &out, qsizetype at, qsizetype size, const QString &text)
{
    // Always ends with a zero byte inside its field.
    const QByteArray bytes = text.toUtf8().left(size - 1);
    std::memcpy(out.data() + at, bytes.constData(), size_t(bytes.size()));
}

} // namespace

std::optional<ArtNetMessage> parseArtNet(const char *data, qsizetype size)
{
    // These 14 bytes cover the version and the poll flags; the larger DMX minimum of 20 is checked
    // once the opcode is known.
    if (!data || size < kPollMinSize || std::memcmp(data, kId, sizeof kId) != 0)
        return std::nullopt;
    if (be16(data, kVersion) < kProtocolVersion)
        return std::nullopt;
    const quint16 opcode = le16(data, kOpCode);
    if (opcode == kOpPoll)
        return ArtPoll{quint8(data[kPollFlags])};
    if (opcode != kOpDmx || size < kDmxData + kDmxMinLength)
        return std::nullopt;
    // The declared length decides, not the datagram's size: 512 levels need at least 530 bytes,
    // and bytes beyond the levels are ignored.
    const int length = be16(data, kDmxLength);
    if (length < kDmxMinLength || length > kSlotCount || length % 2 != 0 || kDmxData + length > size)
        return std::nullopt;
    // Port addresses are 15 bits: a packet with Net's top bit set is for none of them.
    if (quint8(data[kDmxNet]) & 0x80)
        return std::nullopt;
    ArtDmx dmx;
    dmx.sequence = quint8(data[kDmxSequence]);
    dmx.physical = quint8(data[kDmxPhysical]);
    // Net 0x01 and SubUni 0x23 make port address 0x0123, or 291.
    dmx.portAddress = (quint8(data[kDmxNet]) << 8) | quint8(data[kDmxSubUni]);
    // This constructor copies the bytes, so the message stays valid when the receive buffer is
    // reused.
    dmx.levels = QByteArray(data + kDmxData, length);
    return dmx;
}

std::optional<QString> artPollReplyShortName(const char *data, qsizetype size)
{
    // Only the first 44 bytes are needed, so a reply shorter than the one built here can still
    // give its name.
    if (!data || size < kReplyShortName + kReplyShortNameSize || std::memcmp(data, kId, sizeof kId) != 0
        || le16(data, kOpCode) != kOpPollReply)
        return std::nullopt;
    const char *name = data + kReplyShortName;
    // The bounded length keeps the read inside the field when the sender filled it without a
    // closing zero.
    return QString::fromUtf8(name, qsizetype(strnlen(name, kReplyShortNameSize)));
}

DmxPacket artNetPacket(const ArtDmx &dmx, const QString &senderLabel)
{
    DmxPacket packet;
    packet.protocol = InputProtocol::ArtNet;
    packet.sourceId = senderLabel.toUtf8();
    packet.sourceLabel = senderLabel;
    packet.universe = dmx.portAddress;
    // An unnumbered packet leaves the sequence at its default, so 0 is not passed on as a sequence
    // number.
    if (dmx.sequence != 0)
        packet.sequence = dmx.sequence;
    packet.levels = dmx.levels;
    return packet;
}

QByteArray buildArtPoll()
{
    QByteArray out(kPollMinSize, '\0');
    std::memcpy(out.data(), kId, sizeof kId);
    out[kOpCode] = char(kOpPoll & 0xFF);
    out[kOpCode + 1] = char(kOpPoll >> 8);
    out[kVersion + 1] = char(kProtocolVersion);
    return out;
}

QByteArray buildArtPollReply(const ArtNodeInfo &node)
{
    QByteArray out(kReplySize, '\0');
    char *bytes = out.data();
    std::memcpy(bytes, kId, sizeof kId);
    bytes[kOpCode] = char(kOpPollReply & 0xFF);
    bytes[kOpCode + 1] = char(kOpPollReply >> 8);
    // The highest byte goes first: 0x01020304 is written as 01 02 03 04. The port below goes low
    // byte first, 6454 as 36 19.
    for (int i = 0; i < 4; ++i)
        bytes[kReplyIp + i] = char((node.ipv4 >> (24 - 8 * i)) & 0xFF);
    bytes[kReplyPort] = char(kArtNetPort & 0xFF);
    bytes[kReplyPort + 1] = char(kArtNetPort >> 8);
    // The 15 bits are spread over three fields: 0x1234 gives 0x12 for Net, 0x3 for Sub and 0x4 for
    // the output switch.
    const int portAddress = node.portAddress & kArtNetMaxPortAddress;
    bytes[kReplyNetSwitch] = char(portAddress >> 8);
    bytes[kReplySubSwitch] = char((portAddress >> 4) & 0x0F);
    bytes[kReplyStatus1] = char(kStatus1Normal);
    putText(out, kReplyShortName, kReplyShortNameSize, node.shortName);
    putText(out, kReplyLongName, kReplyLongNameSize, node.longName);
    putText(out, kReplyNodeReport, kReplyNodeReportSize, QStringLiteral("#0001 [0000] OK"));
    bytes[kReplyNumPorts + 1] = 1;
    bytes[kReplyPortTypes] = char(kPortTypeDmxOutput);
    bytes[kReplyGoodOutput] = char(kGoodOutputTransmitting);
    bytes[kReplySwOut] = char(portAddress & 0x0F);
    bytes[kReplyStyle] = 0; // a DMX node
    if (node.mac.size() == 6)
        std::memcpy(bytes + kReplyMac, node.mac.constData(), 6);
    // Copies from the reply itself, so the address must have been written before this.
    std::memcpy(bytes + kReplyBindIp, bytes + kReplyIp, 4);
    bytes[kReplyBindIndex] = 1;
    bytes[kReplyStatus2] = char(kStatus2Features);
    return out;
}

} // namespace live_input
