#include "services/frame_description.h"

#include "services/protocol.h"

#include <QStringList>

namespace frame_description {

namespace {

int byteAt(const QByteArray &frame, int index)
{
    return index < frame.size() ? int(quint8(frame[index])) : -1;
}

QString numbers(const QByteArray &frame, std::initializer_list<std::pair<const char *, int>> fields)
{
    QStringList parts;
    for (const auto &[name, index] : fields)
        parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(byteAt(frame, index));
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString arguments(const QString &command, const QByteArray &frame)
{
    if (frame.size() < Protocol::kFrameSize)
        return {};
    const int code = byteAt(frame, 2);
    switch (code) {
    case 0x01: return numbers(frame, {{"level", 3}});
    case 0x02: return numbers(frame, {{"speed", 3}});
    case 0x03: return numbers(frame, {{"effect", 3}});
    case 0x04: return byteAt(frame, 3) ? QStringLiteral("on") : QStringLiteral("off");
    case 0x05:
        switch (byteAt(frame, 3)) {
        case 0x01: return numbers(frame, {{"level", 4}});
        case 0x02: return numbers(frame, {{"warm", 4}, {"cold", 5}});
        case 0x03: return numbers(frame, {{"r", 4}, {"g", 5}, {"b", 6}});
        }
        break;
    case 0x06: return numbers(frame, {{"mode", 3}, {"r", 4}, {"g", 5}, {"b", 6}, {"count", 7}});
    case 0x07: return numbers(frame, {{"channel", 4}, {"level", 3}});
    case 0x09: return byteAt(frame, 3) == 0x02 ? QStringLiteral("address") : QStringLiteral("temperature, battery");
    case 0x0A: return QStringLiteral("address %1").arg(byteAt(frame, 3) * 256 + byteAt(frame, 4));
    }
    Q_UNUSED(command);
    return {};
}

QString reply(const QByteArray &chunk)
{
    const auto decoded = Protocol::decodeReply(chunk);
    if (!decoded)
        return QStringLiteral("unrecognised");
    QStringList parts;
    if (decoded->code == Protocol::kReplyTempBattery) {
        parts << (decoded->temperature ? QStringLiteral("temperature %1 °C").arg(*decoded->temperature)
                                       : QStringLiteral("temperature -"));
        parts << (decoded->battery ? QStringLiteral("battery %1 %").arg(*decoded->battery)
                                   : QStringLiteral("battery -"));
    } else if (decoded->code == Protocol::kReplyAddress) {
        parts << (decoded->address ? QStringLiteral("address %1").arg(*decoded->address)
                                   : QStringLiteral("address -"));
    } else {
        parts << QStringLiteral("code 0x%1").arg(decoded->code, 2, 16, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char(' '));
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace frame_description
