/*
 * Declares the live input's options on a Qt parser and reads them back as overrides for one run.
 * Reading goes option by option and stops at the first bad value, with a message that names the
 * option and quotes or explains what was given. An option that is not given leaves its override
 * empty, so the stored setting stands. The protocol is read before the universe because it decides
 * which universe forms and numbers are valid.
 */
#include "live_input/live_input_command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace live_input {

namespace {

// Shared by the declaring and the reading function, so both use the same spelling;
// QCommandLineParser finds an option by its name.
const QString kInput = QStringLiteral("input");
const QString kUniverse = QStringLiteral("universe");
const QString kAddress = QStringLiteral("dmx-address");
const QString kPersonality = QStringLiteral("personality");
const QString kListen = QStringLiteral("listen");

// A whole decimal number within low..high; none for anything else (signs, spaces, hex).
std::optional<int> wholeNumber(const QString &text, int low, int high)
{
    // Nine digits at most keep the value within an int (999999999 fits), so toInt() cannot
    // overflow. Leading zeros pass: "007" is 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

void addCommandLineOptions(QCommandLineParser &parser)
{
    // Changes just the help texts. The name "ola" is still recognised when read, and a build
    // without it answers with a message of its own.
    const bool ola = olaAvailable();
    const QString inputs = ola ? QStringLiteral("off, sacn, artnet or ola") : QStringLiteral("off, sacn or artnet");
    parser.addOption({kInput, QStringLiteral("Live DMX input for this run: %1.").arg(inputs),
                      ola ? QStringLiteral("off|sacn|artnet|ola") : QStringLiteral("off|sacn|artnet")});
    parser.addOption({kUniverse,
                      QStringLiteral("Universe to follow, from 1 (sACN 1-63999; Art-Net 1-32768 is port address 0-32767%1). "
                                     "With --input=artnet the address itself may be given instead: NET:SUB:UNI (0:0:1 is "
                                     "port address 1, universe 2 here) or a port address in hexadecimal (0x0001).")
                          .arg(ola ? QStringLiteral("; OLA 1-65535") : QString()),
                      QStringLiteral("N|NET:SUB:UNI|0xADDR")});
    parser.addOption({kAddress, QStringLiteral("DMX start address of the fixture, 1-512."), QStringLiteral("N")});
    parser.addOption({kPersonality,
                      QStringLiteral("Slots from the start address: color (dimmer, red, green, blue), channels (20 levels) "
                                     "or effect (effect, speed, brightness)."),
                      QStringLiteral("color|channels|effect")});
    parser.addOption({kListen,
                      QStringLiteral("Address to listen on, with an optional port (default: every address, the protocol's "
                                     "own port: sACN 5568, Art-Net 6454).%1")
                          .arg(ola ? QStringLiteral(" With OLA only the port counts: the port of olad on 127.0.0.1 "
                                                    "(default 9010).")
                                   : QString()),
                      QStringLiteral("ADDRESS[:PORT]")});
}

// Check error before using the overrides: on a bad value, those read before it are already filled
// in.
CommandLineResult readCommandLineOptions(const QCommandLineParser &parser)
{
    CommandLineResult result;
    LiveInputOverrides &out = result.overrides;
    if (parser.isSet(kInput)) {
        const QString value = parser.value(kInput);
        out.protocol = protocolFromName(value);
        if (!out.protocol) {
            result.error = QStringLiteral("--input: \"%1\" is not one of off, sacn, artnet, ola").arg(value);
            return result;
        }
        // The name is valid but this build cannot run it, so the user is told that rather than
        // that the word is unknown.
        if (*out.protocol == InputProtocol::Ola && !olaAvailable()) {
            result.error = QStringLiteral("--input: OLA input is not built into this program");
            return result;
        }
    }
    if (parser.isSet(kUniverse)) {
        // Without --input the value is judged by sACN's rules, whatever protocol is stored: "5" is
        // accepted, while "0:0:1" is refused with a hint to add --input=artnet.
        const InputProtocol protocol = out.protocol.value_or(InputProtocol::Sacn);
        const QString value = parser.value(kUniverse);
        out.universe = parseUniverse(protocol, value);
        if (!out.universe) {
            // The two-argument arg() fills both places in one pass, so a "%2" typed by the user is
            // quoted as it is and not replaced.
            if (protocol != InputProtocol::ArtNet && hasArtNetAddressForm(value))
                result.error = QStringLiteral("--universe: \"%1\" is an Art-Net address; give --input=artnet with it").arg(value);
            else
                result.error = QStringLiteral("--universe: \"%1\" is not a universe (%2)").arg(value, acceptedUniverses(protocol));
            return result;
        }
    }
    if (parser.isSet(kAddress)) {
        // 0 and 513 both come back empty and are refused here, unlike in LiveInput::configure(),
        // which moves an address into range without a word.
        out.startAddress = wholeNumber(parser.value(kAddress), 1, LiveMapping::kMaxAddress);
        if (!out.startAddress) {
            result.error = QStringLiteral("--dmx-address: \"%1\" is not an address from 1 to 512").arg(parser.value(kAddress));
            return result;
        }
    }
    if (parser.isSet(kPersonality)) {
        // The name is matched without regard to case, and "colour" is taken as well as "color".
        out.personality = personalityFromName(parser.value(kPersonality));
        if (!out.personality) {
            result.error = QStringLiteral("--personality: \"%1\" is not one of color, channels, effect")
                               .arg(parser.value(kPersonality));
            return result;
        }
    }
    if (parser.isSet(kListen)) {
        const std::optional<ListenPoint> listen = parseListen(parser.value(kListen));
        if (!listen) {
            result.error = QStringLiteral("--listen: \"%1\" is not ADDRESS or ADDRESS:PORT").arg(parser.value(kListen));
            return result;
        }
        out.listenAddress = listen->address;
        if (listen->port)
            out.listenPort = *listen->port;
    }
    return result;
}

} // namespace live_input
