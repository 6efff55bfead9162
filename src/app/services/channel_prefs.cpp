#include "services/channel_prefs.h"

#include "services/prefs.h"

namespace {

const QString kKeyPrefix = QStringLiteral("channel_color_");
constexpr int kHexBase = 16;
constexpr quint64 kArgbMask = 0xFFFFFFFFu;

} // namespace

QString ChannelColorPrefs::_key(int channel)
{
    return kKeyPrefix + QString::number(channel);
}

// Integer in the platform store; lower-case hex text in the file, read only when the
// platform has none. A hex value that does not fit ARGB is no colour.
std::optional<QRgb> ChannelColorPrefs::load(int channel)
{
    const auto fromHex = [](const QString &text) -> std::optional<qint64> {
        const std::optional<qint64> value = prefs::parseHex(text);
        if (!value || quint64(*value) > kArgbMask)
            return std::nullopt;
        return value;
    };
    const std::optional<qint64> stored =
        prefs::readInt(_key(channel), prefs::FileRead::OnFailureOrMissing, fromHex);
    if (!stored)
        return std::nullopt;
    // The platform may hand back the signed 32-bit form of the same ARGB bits.
    return QRgb(quint64(*stored) & kArgbMask);
}

void ChannelColorPrefs::save(int channel, QRgb color)
{
    prefs::writeInt(_key(channel), qint64(color), prefs::Write::PlatformElseFile,
                    QString::number(color, kHexBase));
}
