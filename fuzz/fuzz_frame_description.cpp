// The link monitor's words for what travels on the link: any bytes as a written frame and
// as a received chunk. Nothing fails hard, the hex form gives back the bytes, a chunk always
// gets words, and frames and replies built from the input read as what was put in.
#include "fuzz_support.h"
#include "services/frame_description.h"
#include "services/protocol.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkHex(const QByteArray &bytes)
{
    const QString text = frame_description::hex(bytes);
    FUZZ_CHECK(text.size() == (bytes.isEmpty() ? 0 : bytes.size() * 3 - 1));
    FUZZ_CHECK(text == text.toUpper());
    FUZZ_CHECK(QByteArray::fromHex(text.toLatin1()) == bytes);
}

void checkArguments(const QByteArray &frame, const QString &expected)
{
    const QString text = frame_description::arguments(QString(), frame);
    if (text != expected)
        std::fprintf(stderr, "%s reads \"%s\", not \"%s\"\n", qPrintable(frame_description::hex(frame)),
                     qPrintable(text), qPrintable(expected));
    FUZZ_CHECK(text == expected);
}

void checkKnownFrames(fuzz::Bytes &in)
{
    const int level = in.in(0, 100);
    const int speed = in.in(0, 100);
    const int effect = in.in(1, 255);
    const bool on = in.flag();
    const int warm = in.in(0, 100);
    const int cold = in.in(0, 100);
    const int red = in.byte();
    const int green = in.byte();
    const int blue = in.byte();
    const int mode = in.in(0, 3);
    const int count = in.in(1, 16);
    const int channel = in.in(1, 255);
    const int pwm = in.byte();
    const int address = in.in(0, 0xFFFF);
    checkArguments(Protocol::brightness(level), QStringLiteral("level %1").arg(level));
    checkArguments(Protocol::speed(speed), QStringLiteral("speed %1").arg(speed));
    checkArguments(Protocol::rgbMode(effect), QStringLiteral("effect %1").arg(effect));
    checkArguments(Protocol::power(on), on ? QStringLiteral("on") : QStringLiteral("off"));
    checkArguments(Protocol::colorSingle(level), QStringLiteral("level %1").arg(level));
    checkArguments(Protocol::colorTemperature(warm, cold), QStringLiteral("warm %1 cold %2").arg(warm).arg(cold));
    const QString rgb = QStringLiteral("r %1 g %2 b %3").arg(red).arg(green).arg(blue);
    checkArguments(Protocol::ringColorStatic(red, green, blue), rgb);
    checkArguments(Protocol::rawRgb(red, green, blue), rgb);
    checkArguments(Protocol::custom(mode, red, green, blue, count),
                   QStringLiteral("mode %1 %2 count %3").arg(mode).arg(rgb).arg(count));
    checkArguments(Protocol::channelPwm(channel, pwm), QStringLiteral("channel %1 level %2").arg(channel).arg(pwm));
    checkArguments(Protocol::queryTempBattery(), QStringLiteral("temperature, battery"));
    checkArguments(Protocol::queryAddress(), QStringLiteral("address"));
    checkArguments(Protocol::encodePoints(address >> 8, address & 0xFF), QStringLiteral("address %1").arg(address));

    const int temperature = in.in(0, 0xFE);
    const int battery = in.in(0, 0xFE);
    FUZZ_CHECK(frame_description::reply(Protocol::buildFrame(Protocol::kReplyTempBattery, {temperature, battery}))
               == QStringLiteral("temperature %1 °C battery %2 %").arg(temperature).arg(battery));
    FUZZ_CHECK(frame_description::reply(Protocol::buildFrame(Protocol::kReplyTempBattery, {0xFF, 0xFF}))
               == QStringLiteral("temperature - battery -"));
    FUZZ_CHECK(frame_description::reply(Protocol::buildFrame(Protocol::kReplyAddress, {address >> 8, address & 0xFF}))
               == QStringLiteral("address %1").arg(address));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownFrames(in);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkHex(bytes);

    // Written frames: shorter than a frame says nothing; otherwise the words name numbers
    // that are the frame's own bytes (0-255), or an address made of two of them.
    const QString arguments = frame_description::arguments(QStringLiteral("fuzz"), bytes);
    if (bytes.size() < Protocol::kFrameSize)
        FUZZ_CHECK(arguments.isEmpty());
    for (const QString &word : arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int number = word.toInt(&isNumber);
        if (isNumber)
            FUZZ_CHECK(number >= 0 && number <= 0xFFFF);
    }

    // Received chunks: always words; none for what is no reply.
    const QString reply = frame_description::reply(bytes);
    FUZZ_CHECK(!reply.isEmpty());
    const bool isReply = bytes.size() >= 4 && quint8(bytes[0]) == 0x7E;
    FUZZ_CHECK((reply == QLatin1String("unrecognised")) == !isReply);
    return 0;
}
