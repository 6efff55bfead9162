#pragma once

#include "live_input/dmx_packet.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace live_input {

// The fields of an E1.31 (sACN) data packet, as read from the wire.
struct SacnData {
    QByteArray cid; // 16 bytes
    QString sourceName;
    int priority = 100;
    int syncAddress = 0;
    std::uint8_t sequence = 0;
    bool preview = false;
    bool terminated = false;
    int universe = 0;
    int startCode = 0;
    QByteArray levels; // without the start code
};

constexpr quint16 kSacnPort = 5568;
constexpr int kSacnMaxPriority = 200;
constexpr int kSacnMinUniverse = 1;
constexpr int kSacnMaxUniverse = 63999;

// Reads an E1.31 data packet: every identifier, vector, flag nibble and length of the
// three layers is checked against the datagram's size; none when anything is off.
std::optional<SacnData> parseSacnData(const char *data, qsizetype size);

// What a receiver follows from a datagram: the levels of a data packet with start code 0
// that is not preview data, or the end of a source (stream terminated, levels empty).
// None for everything else.
std::optional<DmxPacket> sacnPacket(const char *data, qsizetype size, const QString &senderLabel);

// The source name field of a data packet that sacnPacket accepted: 64 bytes, UTF-8,
// zero-padded.
constexpr qsizetype kSacnSourceNameOffset = 44;
constexpr qsizetype kSacnSourceNameSize = 64;
QString sacnSourceName(const char *data);

// E1.31's rule for a source's sequence numbers: a packet whose number lies 1..19 behind
// (or equals) the last one accepted is out of order and dropped.
bool sacnSequenceAccepted(std::uint8_t last, std::uint8_t next);

// The multicast group a universe is sent to: 239.255.hi.lo.
quint32 sacnMulticastGroup(int universe);

} // namespace live_input
