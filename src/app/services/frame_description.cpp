/*
 * Turns link traffic into short text: a written frame into its argument words and numbers, a
 * received chunk into its readings, raw bytes into hex. Frames are picked apart here by the code
 * in byte 2, while received chunks go through Protocol::decodeReply first. Words pass through say,
 * which applies the caller's translation if there is one. Nothing is kept between calls.
 */
#include "services/frame_description.h"

#include "services/protocol.h"

#include <QStringList>

namespace frame_description {

namespace {

// The quint8 step keeps bytes above 127 positive: 0xFF gives 255, so -1 can only mean that the
// frame has no byte at that index.
int byteAt(const QByteArray &frame, int index)
{
    return index < frame.size() ? int(quint8(frame[index])) : -1;
}

QString say(const Words &words, const char *word) { return words ? words(word) : QString::fromLatin1(word); }

QString numbers(const QByteArray &frame, const Words &words, std::initializer_list<std::pair<const char *, int>> fields)
{
    QStringList parts;
    for (const auto &[name, index] : fields)
        parts << QStringLiteral("%1 %2").arg(say(words, name)).arg(byteAt(frame, index));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The text depends on the frame's own bytes, not on command. A frame shorter than kFrameSize, or a
// code without a case, gives an empty string.
QString arguments(const QString &command, const QByteArray &frame, const Words &words)
{
    if (frame.size() < Protocol::kFrameSize)
        return {};
    const int code = byteAt(frame, 2);
    switch (code) {
    case 0x01: return numbers(frame, words, {{"level", 3}});
    case 0x02: return numbers(frame, words, {{"speed", 3}});
    case 0x03: return numbers(frame, words, {{"effect", 3}});
    case 0x04: return say(words, byteAt(frame, 3) ? "on" : "off");
    case 0x05:
        // Byte 3 selects the layout, so the values start at byte 4. An unlisted selector leaves
        // both switches and ends in the empty string.
        switch (byteAt(frame, 3)) {
        case 0x01: return numbers(frame, words, {{"level", 4}});
        case 0x02: return numbers(frame, words, {{"warm", 4}, {"cold", 5}});
        case 0x03: return numbers(frame, words, {{"r", 4}, {"g", 5}, {"b", 6}});
        }
        break;
    case 0x06: return numbers(frame, words, {{"mode", 3}, {"r", 4}, {"g", 5}, {"b", 6}, {"count", 7}});
    // The frame holds the level before the channel, the reverse of the text: 128 in byte 3 and 3
    // in byte 4 give "channel 3 level 128".
    case 0x07: return numbers(frame, words, {{"channel", 4}, {"level", 3}});
    case 0x09: return byteAt(frame, 3) == 0x02 ? say(words, "address")
                                         : say(words, "temperature") + QStringLiteral(", ") + say(words, "battery");
    // High byte first: bytes 3 and 4 holding 1 and 2 give 1 * 256 + 2 = 258.
    case 0x0A: return QStringLiteral("%1 %2").arg(say(words, "address")).arg(byteAt(frame, 3) * 256 + byteAt(frame, 4));
    }
    Q_UNUSED(command);
    return {};
}

QString reply(const QByteArray &chunk, const Words &words)
{
    const auto decoded = Protocol::decodeReply(chunk);
    if (!decoded)
        return say(words, "unrecognised");
    QStringList parts;
    if (decoded->code == Protocol::kReplyTempBattery) {
        const QString temperature = say(words, "temperature");
        const QString battery = say(words, "battery");
        // A reading the decoder left empty shows as "-", so both words appear in each such reply.
        parts << (decoded->temperature ? QStringLiteral("%1 %2 °C").arg(temperature).arg(*decoded->temperature)
                                       : temperature + QStringLiteral(" -"));
        parts << (decoded->battery ? QStringLiteral("%1 %2 %").arg(battery).arg(*decoded->battery)
                                   : battery + QStringLiteral(" -"));
    } else if (decoded->code == Protocol::kReplyAddress) {
        const QString address = say(words, "address");
        parts << (decoded->address ? QStringLiteral("%1 %2").arg(address).arg(*decoded->address)
                                   : address + QStringLiteral(" -"));
    } else {
        parts << QStringLiteral("%1 0x%2").arg(say(words, "code")).arg(decoded->code, 2, 16, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char(' '));
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace frame_description
