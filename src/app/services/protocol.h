#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>
#include <optional>

// The fixture's wire format: every command is one 9-byte frame
// 7E FF <code> <payload…, FF filler> <end>. Stateless; each call returns a new frame.
class Protocol {
public:
    static constexpr int kFrameSize = 9;
    static constexpr int kEnd = 0xEF;
    static constexpr int kAddressEnd = 0xBF;

    static constexpr int kReplyTempBattery = 0x11;
    static constexpr int kReplyAddress = 0x12;

    static QByteArray buildFrame(int code, std::initializer_list<int> payload, int end = kEnd);

    static QByteArray brightness(int level);
    static QByteArray speed(int speed);
    static QByteArray rgbMode(int effectNumber);
    static QByteArray power(bool on);
    static QByteArray colorSingle(int level);
    static QByteArray colorTemperature(int warm, int cold);
    static QByteArray ringColorStatic(int red, int green, int blue);
    static QByteArray custom(int mode, int red, int green, int blue, int count);
    static QByteArray channelPwm(int channel, int level);
    static QByteArray queryTempBattery();
    static QByteArray queryAddress();
    static QByteArray encodePoints(int high, int low);

    // The frame the palette drag writes: like ringColorStatic but each channel clamped
    // to 0–255 and a trailing FF instead of 00.
    static QByteArray rawRgb(int red, int green, int blue);

    // What one received chunk says. A chunk is taken as one reply starting at its
    // first byte; nothing is split out of or joined across chunks.
    struct Reply {
        int code = 0;
        std::optional<int> temperature;
        std::optional<int> battery;
        std::optional<int> address;
    };
    // None for a chunk shorter than 4 bytes or not starting with 0x7E.
    static std::optional<Reply> decodeReply(QByteArrayView chunk);
};
