/*
 * Decodes one frame at a time into a description and, if the frame is accepted, changes the
 * simulated fixture to match. apply checks the size and start bytes, branches on the code in byte
 * 2, describes the command and then stores its values, provided the end byte is right. A known
 * command with a wrong end byte is still described, but it is marked as not applied and leaves the
 * state alone. source remembers which of the colour, effect and custom commands was applied last,
 * and snapshot and pwmLevel read the stored state back.
 */
#include "fixture_state.h"

#include "services/protocol.h"

namespace {

constexpr int kStart0 = 0x7E;
constexpr int kStart1 = 0xFF;

// Matched against byte 2 of a frame.
constexpr int kCodeBrightness = 0x01;
constexpr int kCodeSpeed = 0x02;
constexpr int kCodeRgbMode = 0x03;
constexpr int kCodePower = 0x04;
constexpr int kCodeColor = 0x05;
constexpr int kCodeCustom = 0x06;
constexpr int kCodeChannelPwm = 0x07;
constexpr int kCodeQuery = 0x09;
constexpr int kCodeEncodePoints = 0x0A;

// Matched against byte 3 of a colour frame.
constexpr int kColorSingle = 0x01;
constexpr int kColorTemperature = 0x02;
constexpr int kColorRgb = 0x03;
// The trailing byte tells the ring-colour command (00) from the palette-drag frame (FF).
constexpr int kRingColorTail = 0x00;

constexpr int kQueryTempBattery = 0x01;
constexpr int kQueryAddress = 0x02;

QString hexOf(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex(' ')); }

QString hexByte(int value) { return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')); }

} // namespace

int FixtureState::pwmLevel(int channel) const
{
    // Channels count from 1 and index the array directly; a number outside the range reads as 0.
    if (channel < 1 || channel > kMaxChannel)
        return 0;
    return _pwm[size_t(channel)];
}

FixtureState::Description FixtureState::apply(QByteArrayView frame)
{
    Description d;
    // Goes through quint8 because plain char may be signed, and 0xFF would then read as -1 and
    // never match.
    const auto byte = [&](int i) { return int(quint8(frame[i])); };
    // The size is tested first, so a short or empty frame is refused before its bytes are read.
    if (frame.size() != Protocol::kFrameSize || byte(0) != kStart0 || byte(1) != kStart1) {
        d.command = QStringLiteral("invalid");
        d.text = QStringLiteral("invalid %1").arg(hexOf(frame));
        return d;
    }

    const int code = byte(2);
    const int p0 = byte(3), p1 = byte(4), p2 = byte(5), p3 = byte(6), p4 = byte(7);
    // The expected end byte depends on the command, so the code has to be read first.
    const int expectedEnd = code == kCodeEncodePoints ? Protocol::kAddressEnd : Protocol::kEnd;
    const bool endOk = byte(8) == expectedEnd;
    // Fills in the description whatever the end byte is, but sets applied from it. A branch that
    // refuses a frame for another reason must clear applied after this call, or the call would set
    // it again.
    const auto describe = [&](const char *command, nlohmann::ordered_json fields, const QString &text) {
        d.command = QString::fromLatin1(command);
        d.fields = std::move(fields);
        d.text = text;
        d.applied = endOk;
    };

    switch (code) {
    case kCodeBrightness:
        describe("brightness", {{"level", p0}}, QStringLiteral("brightness %1").arg(p0));
        if (endOk)
            brightness = p0;
        break;
    case kCodeSpeed:
        describe("speed", {{"speed", p0}}, QStringLiteral("speed %1").arg(p0));
        if (endOk)
            speed = p0;
        break;
    case kCodeRgbMode:
        describe("rgbMode", {{"effect", p0}, {"param", p1}}, QStringLiteral("rgbMode %1").arg(p0));
        // The parameter appears in the text only when it differs from 0x03; fields holds it either
        // way.
        if (p1 != 0x03)
            d.text += QStringLiteral(" param=%1").arg(hexByte(p1));
        if (endOk) {
            effect = p0;
            effectParam = p1;
            source = LightSource::Effect;
        }
        break;
    case kCodePower:
        // Any non-zero byte means on, not just 1.
        describe(p0 ? "powerOn" : "powerOff", {{"on", p0 != 0}}, QString::fromLatin1(p0 ? "powerOn" : "powerOff"));
        if (endOk)
            power = p0 != 0;
        break;
    case kCodeColor:
        if (p0 == kColorSingle) {
            describe("colorSingle", {{"level", p1}}, QStringLiteral("colorSingle %1").arg(p1));
            if (endOk) {
                singleLevel = p1;
                source = LightSource::Single;
            }
        } else if (p0 == kColorTemperature) {
            describe("colorTemperature", {{"warm", p1}, {"cold", p2}},
                     QStringLiteral("colorTemperature warm=%1 cold=%2").arg(p1).arg(p2));
            if (endOk) {
                warm = p1;
                cold = p2;
                source = LightSource::White;
            }
        } else if (p0 == kColorRgb) {
            // Both forms store the same colour and source; the tail byte only changes the name in
            // the description. Any tail other than 0x00 counts as rgb.
            const bool ring = p4 == kRingColorTail;
            const char *name = ring ? "ringColorStatic" : "rgb";
            describe(name, {{"r", p1}, {"g", p2}, {"b", p3}},
                     QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(name)).arg(p1).arg(p2).arg(p3));
            if (endOk) {
                red = p1;
                green = p2;
                blue = p3;
                source = LightSource::Rgb;
            }
        } else {
            describe("unknown", {{"code", code}, {"sub", p0}}, QStringLiteral("unknown %1").arg(hexOf(frame)));
            d.applied = false;
        }
        break;
    case kCodeCustom: {
        const CustomEntry entry{p0, p1, p2, p3, p4};
        // A sequence arrives as one frame per colour, each repeating the mode and count. A new one
        // starts when nothing is stored, when the mode or count changes, or when the stored one is
        // full. With count 3, four frames of the same mode get index 1, 2, 3 and 1 again; with
        // count 0 or 1 each frame starts afresh.
        const bool fresh = customSequence.empty() || customSequence.back().mode != entry.mode
                           || customSequence.back().count != entry.count
                           || int(customSequence.size()) >= entry.count;
        // Worked out before anything is stored, so a frame with a wrong end byte still shows the
        // place it would have taken.
        const int index = fresh ? 1 : int(customSequence.size()) + 1;
        describe("custom", {{"mode", p0}, {"r", p1}, {"g", p2}, {"b", p3}, {"count", p4}, {"index", index}},
                 QStringLiteral("custom mode=%1 color=%2,%3,%4 count=%5 index=%6")
                     .arg(p0).arg(p1).arg(p2).arg(p3).arg(p4).arg(index));
        if (endOk) {
            // Cleared only for an accepted frame, so a damaged one cannot wipe the stored
            // sequence.
            if (fresh)
                customSequence.clear();
            customSequence.push_back(entry);
            source = LightSource::Custom;
        }
        break;
    }
    case kCodeChannelPwm:
        describe("channelPwm", {{"ch", p1}, {"level", p0}}, QStringLiteral("channelPwm ch=%1 level=%2").arg(p1).arg(p0));
        if (p1 < 1) { // the fixture's channels start at 1
            // describe has just set applied from the end byte, so channel 0 has to clear it here.
            d.applied = false;
            d.text += QStringLiteral(" ignored: no channel 0");
        } else if (endOk) {
            _pwm[size_t(p1)] = p0;
        }
        break;
    case kCodeQuery:
        // Queries change no state; it is their applied flag that lets the simulator answer them.
        if (p0 == kQueryTempBattery) {
            describe("queryTempBattery", nlohmann::ordered_json::object(), QStringLiteral("queryTempBattery"));
        } else if (p0 == kQueryAddress) {
            describe("queryAddress", nlohmann::ordered_json::object(), QStringLiteral("queryAddress"));
        } else {
            describe("unknown", {{"code", code}, {"sub", p0}}, QStringLiteral("unknown %1").arg(hexOf(frame)));
            d.applied = false;
        }
        break;
    case kCodeEncodePoints: {
        // High byte first, as in addressReply: bytes 2 and 5 give 2 * 256 + 5 = 517.
        const int newAddress = p0 * 256 + p1;
        describe("encodePoints", {{"high", p0}, {"low", p1}, {"address", newAddress}},
                 QStringLiteral("encodePoints address=%1").arg(newAddress));
        if (endOk)
            address = newAddress;
        break;
    }
    default:
        describe("unknown", {{"code", code}}, QStringLiteral("unknown %1").arg(hexOf(frame)));
        d.applied = false;
        break;
    }

    // Unknown frames get no such note; their text already lists every byte in hex. A channel 0
    // frame with a wrong end byte carries both notes.
    if (!endOk && d.command != QLatin1String("unknown"))
        d.text += QStringLiteral(" ignored: end byte %1, expected %2").arg(hexByte(byte(8)), hexByte(expectedEnd));
    return d;
}

nlohmann::ordered_json FixtureState::snapshot() const
{
    nlohmann::ordered_json custom = nlohmann::ordered_json::array();
    for (const CustomEntry &e : customSequence)
        custom.push_back({{"mode", e.mode}, {"rgb", {e.red, e.green, e.blue}}, {"count", e.count}});
    nlohmann::ordered_json pwm = nlohmann::ordered_json::array();
    // Starts at 1, so channel 1 is element 0 of the JSON array.
    for (int channel = 1; channel <= kMaxChannel; ++channel)
        pwm.push_back(_pwm[size_t(channel)]);
    // ordered_json keeps the keys in the order written here.
    return {
        {"power", power},
        {"brightness", brightness},
        {"speed", speed},
        {"effect", effect},
        {"effectParam", effectParam},
        {"source", sourceName(source).toStdString()},
        {"rgb", {red, green, blue}},
        {"singleLevel", singleLevel},
        {"warm", warm},
        {"cold", cold},
        {"custom", custom},
        {"pwm", pwm},
        {"address", address},
        {"temperature", temperature},
        {"battery", battery},
    };
}

QString FixtureState::sourceName(LightSource source)
{
    switch (source) {
    case LightSource::None: return QStringLiteral("none");
    case LightSource::Rgb: return QStringLiteral("rgb");
    case LightSource::Single: return QStringLiteral("single");
    case LightSource::White: return QStringLiteral("white");
    case LightSource::Effect: return QStringLiteral("effect");
    case LightSource::Custom: return QStringLiteral("custom");
    }
    // Reached by a value that no case names. Leaving out a default lets compilers warn about an
    // enumerator without a case.
    return {};
}
