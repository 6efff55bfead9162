#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace live_input {

enum class InputProtocol { Off, Sacn, ArtNet, Ola };

constexpr int kSlotCount = 512;

// One universe's levels from one source, as a receiver hands it on: the wire format is
// gone, what is left is who sent it, at which priority, and the levels of slots 1..n.
struct DmxPacket {
    InputProtocol protocol = InputProtocol::Sacn;
    // Tells sources apart: the sACN component identifier, or the Art-Net sender's address.
    QByteArray sourceId;
    // For people: the sender's address as text.
    QString sourceLabel;
    // For people: the name the source gives itself (sACN source name, Art-Net short name);
    // empty when it gave none.
    QString sourceName;
    int universe = 0;
    int priority = 100;
    // None when the sender does not number its packets.
    std::optional<std::uint8_t> sequence;
    // The source says it stops now: its levels are not to be used.
    bool terminated = false;
    // Slots 1..size(); at most kSlotCount.
    QByteArray levels;
};

} // namespace live_input
