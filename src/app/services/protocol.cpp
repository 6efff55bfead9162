/*
 * Encodes fixture commands as byte frames and decodes received chunks, keeping no state between
 * calls. The command builders choose a code, clamp most of their arguments and pass the payload to
 * buildFrame, which alone lays out the bytes. decodeReply goes the other way and fills only the
 * fields that the reply code and chunk length allow.
 */
#include "services/protocol.h"

#include <algorithm>

namespace {

// Values outside a byte wrap rather than saturate: 300 becomes 44.
constexpr char lowByte(int value) { return static_cast<char>(value & 0xFF); }

} // namespace

QByteArray Protocol::buildFrame(int code, std::initializer_list<int> payload, int end)
{
    // Filled in place: this runs for every command, so one allocation and no appends.
    const qsizetype size = std::max<qsizetype>(kFrameSize, 4 + qsizetype(payload.size()));
    // The FF fill supplies byte 1 and the unused payload slots, so brightness(50) gives 7E FF 01
    // 32 FF FF FF FF EF. Five payload values fit in nine bytes; a sixth makes the frame ten.
    QByteArray frame(size, char(0xFF));
    char *out = frame.data();
    out[0] = char(0x7E);
    out[2] = lowByte(code);
    qsizetype i = 3;
    for (int value : payload)
        out[i++] = lowByte(value);
    out[size - 1] = lowByte(end);
    return frame;
}

QByteArray Protocol::brightness(int level) { return buildFrame(0x01, {std::clamp(level, 0, 100)}); }
QByteArray Protocol::speed(int speed) { return buildFrame(0x02, {std::clamp(speed, 0, 100)}); }
QByteArray Protocol::rgbMode(int n) { return buildFrame(0x03, {std::clamp(n, 1, 255), 0x03}); }
QByteArray Protocol::power(bool on) { return buildFrame(0x04, {on ? 1 : 0}); }
QByteArray Protocol::colorSingle(int level) { return buildFrame(0x05, {0x01, std::clamp(level, 0, 100)}); }

QByteArray Protocol::colorTemperature(int warm, int cold)
{
    return buildFrame(0x05, {0x02, std::clamp(warm, 0, 100), std::clamp(cold, 0, 100)});
}

QByteArray Protocol::ringColorStatic(int red, int green, int blue)
{
    return buildFrame(0x05, {0x03, red, green, blue, 0x00});
}

QByteArray Protocol::custom(int mode, int red, int green, int blue, int count)
{
    return buildFrame(0x06, {std::clamp(mode, 0, 3), red, green, blue, count});
}

QByteArray Protocol::channelPwm(int channel, int level)
{
    // The level goes before the channel in the frame, the reverse of the parameter order.
    return buildFrame(0x07, {std::clamp(level, 0, 255), std::clamp(channel, 1, 255)});
}

QByteArray Protocol::queryTempBattery() { return buildFrame(0x09, {0x01}); }
QByteArray Protocol::queryAddress() { return buildFrame(0x09, {0x02}); }
QByteArray Protocol::encodePoints(int high, int low) { return buildFrame(0x0A, {high, low}, kAddressEnd); }

QByteArray Protocol::rawRgb(int red, int green, int blue)
{
    return buildFrame(0x05, {0x03, std::clamp(red, 0, 255), std::clamp(green, 0, 255),
                             std::clamp(blue, 0, 255), 0xFF});
}

std::optional<Protocol::Reply> Protocol::decodeReply(QByteArrayView chunk)
{
    if (chunk.size() < 4 || quint8(chunk[0]) != 0x7E)
        return std::nullopt;
    const auto byte = [&](qsizetype i) { return int(quint8(chunk[i])); };
    Reply reply;
    reply.code = byte(2);
    if (reply.code == kReplyTempBattery) {
        // A byte of 0xFF leaves the optional empty instead of being reported as 255.
        if (byte(3) != 0xFF)
            reply.temperature = byte(3);
        if (chunk.size() >= 5 && byte(4) != 0xFF)
            reply.battery = byte(4);
    } else if (reply.code == kReplyAddress && chunk.size() >= 5) {
        // High byte first: 0x12 then 0x34 gives 4660.
        reply.address = byte(3) * 256 + byte(4);
    }
    return reply;
}
