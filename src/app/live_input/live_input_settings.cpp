/*
 * Converts the live input's settings to and from text and knows each protocol's limits: names,
 * universe numbers, Art-Net addresses, default ports and the place to listen. Universes count from
 * 1 in the settings for every protocol; wireUniverse() makes the number a packet carries, and the
 * Art-Net forms in parseUniverse() add the 1 back. Parsers return an empty optional for anything
 * they do not accept and leave the wording of the error to the caller.
 */
#include "live_input/live_input_settings.h"

#include "live_input/artnet_parser.h"
#include "live_input/sacn_parser.h"

#include <QRegularExpression>

namespace live_input {

namespace {
constexpr int kOlaMaxUniverse = 65535;
// The port olad takes its clients' connections on, unless told otherwise.
constexpr quint16 kOlaClientPort = 9010;
// Art-Net's port address: Net (7 bits), Sub-Net (4), Universe (4).
constexpr int kArtNetMaxNet = 0x7F;
// Used for Sub-Net and Universe alike, both as the limit when parsing and as the bit mask when
// printing.
constexpr int kArtNetMaxNibble = 0x0F;
} // namespace

// Works on its own copy, so the caller's stored settings stay as they were. Values are not
// range-checked here; LiveInput::configure() clamps the universe and the start address.
LiveInputSettings LiveInputOverrides::appliedTo(LiveInputSettings settings) const
{
    if (protocol)
        settings.protocol = *protocol;
    if (universe)
        settings.universe = *universe;
    if (startAddress)
        settings.startAddress = *startAddress;
    if (personality)
        settings.personality = *personality;
    if (listenAddress)
        settings.listenAddress = *listenAddress;
    if (listenPort)
        settings.listenPort = *listenPort;
    return settings;
}

QString protocolName(InputProtocol protocol)
{
    switch (protocol) {
    case InputProtocol::Off:
        return QStringLiteral("off");
    case InputProtocol::Sacn:
        return QStringLiteral("sacn");
    case InputProtocol::ArtNet:
        return QStringLiteral("artnet");
    case InputProtocol::Ola:
        return QStringLiteral("ola");
    }
    return QStringLiteral("off");
}

// Compares against protocolName(), so the two directions cannot drift apart. Case is ignored, and
// a protocol missing from this list could be printed but not read back.
std::optional<InputProtocol> protocolFromName(const QString &name)
{
    for (InputProtocol protocol :
         {InputProtocol::Off, InputProtocol::Sacn, InputProtocol::ArtNet, InputProtocol::Ola})
        if (name.compare(protocolName(protocol), Qt::CaseInsensitive) == 0)
            return protocol;
    return std::nullopt;
}

QString personalityName(Personality personality)
{
    switch (personality) {
    case Personality::Colour:
        return QStringLiteral("color");
    case Personality::Channels:
        return QStringLiteral("channels");
    case Personality::Effect:
        return QStringLiteral("effect");
    }
    return QStringLiteral("color");
}

std::optional<Personality> personalityFromName(const QString &name)
{
    // Earlier versions stored and printed the British spelling.
    if (name.compare(QLatin1String("colour"), Qt::CaseInsensitive) == 0)
        return Personality::Colour;
    for (Personality personality : {Personality::Colour, Personality::Channels, Personality::Effect})
        if (name.compare(personalityName(personality), Qt::CaseInsensitive) == 0)
            return personality;
    return std::nullopt;
}

// Off shares sACN's limit, so a universe kept while the input is off still has a range to be
// clamped to.
int maxUniverse(InputProtocol protocol)
{
    switch (protocol) {
    case InputProtocol::ArtNet:
        return kArtNetMaxPortAddress + 1;
    case InputProtocol::Ola:
        return kOlaMaxUniverse;
    case InputProtocol::Sacn:
    case InputProtocol::Off:
        break;
    }
    return kSacnMaxUniverse;
}

// Art-Net port addresses start at 0, hence universe 1 travels as 0; the others go out unchanged.
int wireUniverse(InputProtocol protocol, int universe)
{
    return protocol == InputProtocol::ArtNet ? universe - 1 : universe;
}

// Takes the wire number, not the universe of the settings. 291 (0x123) gives 291 >> 8 = 1, then 18
// & 15 = 2, then 291 & 15 = 3: "1:2:3".
QString artNetAddressText(int portAddress)
{
    return QStringLiteral("%1:%2:%3")
        .arg((portAddress >> 8) & kArtNetMaxNet)
        .arg((portAddress >> 4) & kArtNetMaxNibble)
        .arg(portAddress & kArtNetMaxNibble);
}

QString universeText(InputProtocol protocol, int universe)
{
    if (protocol != InputProtocol::ArtNet)
        return QString::number(universe);
    return QStringLiteral("%1 (%2)").arg(universe).arg(artNetAddressText(wireUniverse(protocol, universe)));
}

// Looks at the form alone, not at whether the address is valid, so "0xZZ" counts too. It serves to
// choose a more helpful error message.
bool hasArtNetAddressForm(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.contains(QLatin1Char(':')) || trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
}

std::optional<int> parseUniverse(InputProtocol protocol, const QString &text)
{
    // Digits only: no signs, spaces inside or other bases; at most 9 so toInt cannot overflow.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression triple(QStringLiteral("^([0-9]{1,3}):([0-9]{1,2}):([0-9]{1,2})$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX]([0-9a-fA-F]{1,4})$"));
    const QString trimmed = text.trimmed();
    // A plain number is a universe counted from 1 even for Art-Net, so "1" means 1 while "0x0001"
    // means 2.
    if (number.match(trimmed).hasMatch()) {
        const int universe = trimmed.toInt();
        if (universe < 1 || universe > maxUniverse(protocol))
            return std::nullopt;
        return universe;
    }
    if (protocol != InputProtocol::ArtNet)
        return std::nullopt;
    if (const QRegularExpressionMatch parts = triple.match(trimmed); parts.hasMatch()) {
        const int net = parts.captured(1).toInt();
        const int subNet = parts.captured(2).toInt();
        const int universe = parts.captured(3).toInt();
        if (net > kArtNetMaxNet || subNet > kArtNetMaxNibble || universe > kArtNetMaxNibble)
            return std::nullopt;
        // The shifts leave 4 bits each for Sub-Net and Universe, so the parts must be checked
        // first or they would run into each other. "1:2:3" gives 256 + 32 + 3 = 291, plus 1 is
        // 292.
        return ((net << 8) | (subNet << 4) | universe) + 1;
    }
    if (const QRegularExpressionMatch digits = hex.match(trimmed); digits.hasMatch()) {
        const int portAddress = digits.captured(1).toInt(nullptr, 16);
        // Four hex digits reach 0xFFFF, more than the 15 bits of a port address, so the form alone
        // is not enough.
        if (portAddress > kArtNetMaxPortAddress)
            return std::nullopt;
        return portAddress + 1;
    }
    return std::nullopt;
}

// Worded for error messages; the upper ends come from the same constants parseUniverse() checks,
// so the text matches what is accepted.
QString acceptedUniverses(InputProtocol protocol)
{
    const QString numbers = QStringLiteral("1-%1").arg(maxUniverse(protocol));
    if (protocol != InputProtocol::ArtNet)
        return numbers;
    return QStringLiteral("%1, 0:0:0-%2, 0x0000-0x%3")
        .arg(numbers, artNetAddressText(kArtNetMaxPortAddress),
             QString::number(kArtNetMaxPortAddress, 16).toUpper());
}

// Used when the settings hold listen port 0, which stands for the protocol's own port.
quint16 defaultPort(InputProtocol protocol)
{
    switch (protocol) {
    case InputProtocol::ArtNet:
        return kArtNetPort;
    case InputProtocol::Ola:
        return kOlaClientPort;
    case InputProtocol::Sacn:
    case InputProtocol::Off:
        break;
    }
    return kSacnPort;
}

// Accepts a bare address, IPv4 with a port, and IPv6 in brackets with or without one. A separator
// with no port after it is refused.
std::optional<ListenPoint> parseListen(const QString &text)
{
    QString host = text.trimmed();
    QString portText;
    // Brackets keep an IPv6 address's colons apart from the port's: "[::1]:5568" has its bracket
    // at 4, so the host is the 3 characters "::1" and the port text "5568".
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        const QString rest = host.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return std::nullopt;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
        host = host.mid(1, close - 1);
    } else if (host.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = host.indexOf(QLatin1Char(':'));
        portText = host.mid(colon + 1);
        host = host.left(colon);
        if (portText.isEmpty())
            return std::nullopt;
    }
    ListenPoint point;
    // Takes numeric addresses; a host name such as "localhost" is refused, as no lookup is made.
    if (!point.address.setAddress(host))
        return std::nullopt;
    if (!portText.isEmpty()) {
        // Digits are checked one by one because toUInt() would let a sign or spaces through. Bad
        // text becomes port 0, which the range check refuses along with a typed 0 or 65536.
        bool ok = portText.size() <= 5;
        for (const QChar c : portText)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const uint port = ok ? portText.toUInt() : 0;
        if (port < 1 || port > 65535)
            return std::nullopt;
        point.port = quint16(port);
    }
    return point;
}

// Settled when the program is built, so the answer is the same for the whole run.
bool olaAvailable()
{
#ifdef TINDRA_HAVE_OLA
    return true;
#else
    return false;
#endif
}

} // namespace live_input
