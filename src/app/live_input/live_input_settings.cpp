#include "live_input/live_input_settings.h"

#include "live_input/artnet_parser.h"
#include "live_input/sacn_parser.h"

namespace live_input {

namespace {
constexpr int kOlaMaxUniverse = 65535;
// The port olad takes its clients' connections on, unless told otherwise.
constexpr quint16 kOlaClientPort = 9010;
} // namespace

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
        return QStringLiteral("colour");
    case Personality::Channels:
        return QStringLiteral("channels");
    case Personality::Effect:
        return QStringLiteral("effect");
    }
    return QStringLiteral("colour");
}

std::optional<Personality> personalityFromName(const QString &name)
{
    if (name.compare(QLatin1String("color"), Qt::CaseInsensitive) == 0)
        return Personality::Colour;
    for (Personality personality : {Personality::Colour, Personality::Channels, Personality::Effect})
        if (name.compare(personalityName(personality), Qt::CaseInsensitive) == 0)
            return personality;
    return std::nullopt;
}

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

int wireUniverse(InputProtocol protocol, int universe)
{
    return protocol == InputProtocol::ArtNet ? universe - 1 : universe;
}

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

std::optional<ListenPoint> parseListen(const QString &text)
{
    QString host = text.trimmed();
    QString portText;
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
    if (!point.address.setAddress(host))
        return std::nullopt;
    if (!portText.isEmpty()) {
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

bool olaAvailable()
{
#ifdef TINDRA_HAVE_OLA
    return true;
#else
    return false;
#endif
}

} // namespace live_input
