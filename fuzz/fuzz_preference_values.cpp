// The stored value of every preference, from either place it can come from: the platform
// store (typed: the value may also have the wrong type) or the fallback file (text).
// Input: one selector byte, then the value's bytes (text, or the integer in the first 8).
#include "fuzz_support.h"
#include "services/channel_prefs.h"
#include "services/endpoint_prefs.h"
#include "services/locale_prefs.h"
#include "services/log_filter_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/simple_store.h"

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

const QStringList kKeys{"locale_mode", "preferred_host", "preferred_port", "channel_color_1",
                        "log_filter_show_recv", "log_filter_show_query"};

void writeFile(const nlohmann::ordered_json &values)
{
    QFile file(SimpleStore::filePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string text = values.dump();
    file.write(text.data(), qint64(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::useScratchHome("preference-values");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    qint64 number = 0;
    std::memcpy(&number, bytes.constData(), std::min<size_t>(sizeof number, size_t(bytes.size())));

    auto store = std::make_shared<MemoryKeyValueStore>();
    KeyValueStore::registerStore(store);
    const bool fromFile = selector & 1;
    if (fromFile) {
        // The platform store fails; every key holds the same text in the file.
        store->setFailOnObtain(true);
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const QString &key : kKeys)
            values[key.toStdString()] = text.toStdString();
        writeFile(values);
    } else {
        QFile::remove(SimpleStore::filePath());
        // Bits 1-6 pick, per key, a value of the key's own type or of a wrong one.
        for (int i = 0; i < kKeys.size(); ++i) {
            switch ((selector >> (1 + i % 7)) & 1 ? (i + selector) % 3 : -1) {
            case 0: store->setString(kKeys[i], text); break;
            case 1: store->setInt(kKeys[i], number); break;
            case 2: store->setBool(kKeys[i], number & 1); break;
            default:
                if (kKeys[i] == QLatin1String("preferred_port") || kKeys[i].startsWith(QLatin1String("channel_color_")))
                    store->setInt(kKeys[i], number);
                else if (kKeys[i].startsWith(QLatin1String("log_filter_")))
                    store->setBool(kKeys[i], number & 1);
                else
                    store->setString(kKeys[i], text);
            }
        }
    }

    const std::optional<LocaleMode> locale = LocalePrefs::load();
    if (locale)
        FUZZ_CHECK(localeModeFromName(localeModeName(*locale)) == locale);
    if (fromFile)
        FUZZ_CHECK(locale == localeModeFromName(text));

    const std::optional<QRgb> colour = ChannelColorPrefs::load(1);
    if (fromFile) {
        const std::optional<qint64> hex = prefs::parseHex(text);
        FUZZ_CHECK(colour.has_value() == (hex && *hex <= 0xFFFFFFFFll));
        if (colour)
            FUZZ_CHECK(qint64(*colour) == *hex);
    }

    if (const std::optional<Endpoint> endpoint = EndpointPrefs::load()) {
        FUZZ_CHECK(!endpoint->host.isEmpty());
        FUZZ_CHECK(endpoint->port >= 1 && endpoint->port <= 65535);
    }

    const bool showRecv = LogFilterPrefs::showRecv();
    const bool showQuery = LogFilterPrefs::showQuery();
    if (fromFile)
        FUZZ_CHECK(showRecv == (text == QLatin1String("1")) && showQuery == showRecv);

    KeyValueStore::registerStore(nullptr);
    return 0;
}
