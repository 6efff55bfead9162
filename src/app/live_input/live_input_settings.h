#pragma once

#include "live_input/dmx_packet.h"
#include "live_input/live_mapping.h"

#include <QHostAddress>
#include <QString>
#include <optional>

namespace live_input {

// What the user chose for live input: the protocol (off unless turned on), the universe
// and start address (both counted from 1), the personality and where to listen.
struct LiveInputSettings {
    InputProtocol protocol = InputProtocol::Off;
    int universe = 1;
    int startAddress = 1;
    Personality personality = Personality::Colour;
    // The interface multicast is joined on, by name; empty: every interface.
    QString interfaceName;
    // Bound for this run only (command line); null: every address.
    QHostAddress listenAddress;
    // 0: the protocol's own port. For OLA: the port of olad on 127.0.0.1 (the address is not used).
    quint16 listenPort = 0;

    bool operator==(const LiveInputSettings &) const = default;
};

// Values given for one run (the command line): each replaces the stored one when set.
struct LiveInputOverrides {
    std::optional<InputProtocol> protocol;
    std::optional<int> universe;
    std::optional<int> startAddress;
    std::optional<Personality> personality;
    std::optional<QHostAddress> listenAddress;
    std::optional<quint16> listenPort;

    LiveInputSettings appliedTo(LiveInputSettings settings) const;
};

// "off", "sacn", "artnet", "ola".
QString protocolName(InputProtocol protocol);
std::optional<InputProtocol> protocolFromName(const QString &name);
// "color", "channels", "effect" ("colour", as earlier versions stored it, is understood too).
QString personalityName(Personality personality);
std::optional<Personality> personalityFromName(const QString &name);

// Universes as users count them: sACN 1..63999; Art-Net 1..32768 is port address 0..32767.
int maxUniverse(InputProtocol protocol);
// The number the protocol puts on the wire for a universe counted from 1.
int wireUniverse(InputProtocol protocol, int universe);

// An Art-Net port address as Net:Sub-Net:Universe: 1 is "0:0:1", 0x7FFF is "127:15:15".
QString artNetAddressText(int portAddress);
// A universe for people: the number counted from 1, and for Art-Net the Net:Sub-Net:Universe
// it is on the wire: "1 (0:0:0)". Desks count Art-Net universes either way; this shows both.
QString universeText(InputProtocol protocol, int universe);
// A universe as typed: a number from 1 for every protocol, or for Art-Net the address itself,
// as Net:Sub-Net:Universe ("0:0:1": Net 0-127, Sub-Net and Universe 0-15) or as a port
// address in hexadecimal ("0x0001", up to 0x7FFF). Gives the universe counted from 1; none
// for anything else.
std::optional<int> parseUniverse(InputProtocol protocol, const QString &text);
// Whether text has one of the forms only Art-Net reads (a colon or a leading 0x).
bool hasArtNetAddressForm(const QString &text);
// What parseUniverse accepts for a protocol, in figures: "1-63999", or for Art-Net
// "1-32768, 0:0:0-127:15:15, 0x0000-0x7FFF".
QString acceptedUniverses(InputProtocol protocol);
// The port listened on; for OLA the daemon's client port connected to.
quint16 defaultPort(InputProtocol protocol);

// "ADDRESS[:PORT]" (IPv4, or a bracketed IPv6 with a port); none when malformed.
struct ListenPoint {
    QHostAddress address;
    std::optional<quint16> port;
};
std::optional<ListenPoint> parseListen(const QString &text);

// Whether OLA input was built in.
bool olaAvailable();

} // namespace live_input
