#pragma once

#include <QRgb>
#include <QString>
#include <optional>

// The display colour of one PWM channel (channels count from 1): an integer ARGB value
// in the platform store, lowercase hex text in the fallback file.
class ChannelColorPrefs {
public:
    static std::optional<QRgb> load(int channel);
    static void save(int channel, QRgb color);

private:
    static QString _key(int channel);
};
