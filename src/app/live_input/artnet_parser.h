#pragma once

#include "live_input/dmx_packet.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace live_input {

constexpr quint16 kArtNetPort = 6454;
constexpr int kArtNetMaxPortAddress = 0x7FFF;

// An ArtDmx packet: the 15-bit port address and the levels.
struct ArtDmx {
    std::uint8_t sequence = 0; // 0: the sender does not number its packets
    int physical = 0;
    int portAddress = 0;
    QByteArray levels;
};

// An ArtPoll: a controller asks which nodes are there.
struct ArtPoll {
    int flags = 0;
};

using ArtNetMessage = std::variant<ArtDmx, ArtPoll>;

// Reads an Art-Net datagram: the identifier, the opcode and the protocol version (14 or
// later) checked; ArtDmx with an even length of 2..512 that the datagram holds and a 15-bit
// port address (Net's top bit clear). None for
// anything else (other opcodes are not ours to answer).
std::optional<ArtNetMessage> parseArtNet(const char *data, qsizetype size);

// The short name an ArtPollReply gives its node; none for anything else.
std::optional<QString> artPollReplyShortName(const char *data, qsizetype size);

// The packet a receiver follows from an ArtDmx.
DmxPacket artNetPacket(const ArtDmx &dmx, const QString &senderLabel);

// What this node says about itself in an ArtPollReply.
struct ArtNodeInfo {
    quint32 ipv4 = 0;
    int portAddress = 0; // the universe it outputs
    QString shortName;
    QString longName;
    QByteArray mac; // 6 bytes, or empty
};

// An ArtPoll asking a node to tell who it is (ArtPollReply).
QByteArray buildArtPoll();

// A complete ArtPollReply (239 bytes) for one DMX output port.
QByteArray buildArtPollReply(const ArtNodeInfo &node);

} // namespace live_input
