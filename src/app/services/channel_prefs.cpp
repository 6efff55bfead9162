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
// platform has no colour. A number outside 0..2^32-1, in either place, is no colour: it
// would otherwise show as a wrapped value.
std::optional<QRgb> ChannelColorPrefs::load(int channel)
{
    const auto fitsArgb = [](qint64 value) { return value >= 0 && quint64(value) <= kArgbMask; };
    const auto fromHex = [&](const QString &text) -> std::optional<qint64> {
        const std::optional<qint64> value = prefs::parseHex(text);
        if (!value || !fitsArgb(*value))
            return std::nullopt;
        return value;
    };
    const std::optional<qint64> stored =
        prefs::readInt(_key(channel), prefs::FileRead::OnFailureOrMissing, fromHex, fitsArgb);
    if (!stored)
        return std::nullopt;
    return QRgb(quint64(*stored));
}

void ChannelColorPrefs::save(int channel, QRgb color)
{
    prefs::writeInt(_key(channel), qint64(color), prefs::Write::PlatformElseFile,
                    QString::number(color, kHexBase));
}
