#include "services/channel_prefs.h"

#include "services/key_value_store.h"
#include "services/simple_store.h"

namespace {

const QString kKeyPrefix = QStringLiteral("channel_color_");
constexpr int kHexBase = 16;
constexpr quint64 kArgbMask = 0xFFFFFFFFu;

// Hex digits only (either case); no sign, prefix or spaces, and the value must fit ARGB.
std::optional<QRgb> parseArgbHex(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hexDigit = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')
                              || (u >= u'A' && u <= u'F');
        if (!hexDigit)
            return std::nullopt;
    }
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, kHexBase);
    if (!ok || value > kArgbMask)
        return std::nullopt;
    return QRgb(value);
}

} // namespace

QString ChannelColorPrefs::_key(int channel)
{
    return kKeyPrefix + QString::number(channel);
}

std::optional<QRgb> ChannelColorPrefs::load(int channel)
{
    const QString key = _key(channel);
    std::optional<qint64> stored;
    if (usePlatformStore([&](KeyValueStore &store) { stored = store.getInt(key); }) && stored)
        // The platform may hand back the signed 32-bit form of the same ARGB bits.
        return QRgb(quint64(*stored) & kArgbMask);
    const std::optional<QString> text = SimpleStore::getString(key);
    return text ? parseArgbHex(*text) : std::nullopt;
}

void ChannelColorPrefs::save(int channel, QRgb color)
{
    const QString key = _key(channel);
    if (!usePlatformStore([&](KeyValueStore &store) { store.setInt(key, qint64(color)); }))
        SimpleStore::setString(key, QString::number(color, kHexBase));
}
