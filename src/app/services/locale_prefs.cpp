#include "services/locale_prefs.h"

#include "services/key_value_store.h"
#include "services/simple_store.h"

namespace {
const QString kKey = QStringLiteral("locale_mode");
}

std::optional<LocaleMode> LocalePrefs::load()
{
    std::optional<QString> stored;
    const bool storeWorked = usePlatformStore([&](KeyValueStore &store) {
        stored = store.getString(kKey);
    });
    if (storeWorked) {
        // A working store without the key is the answer; the file is not asked.
        if (!stored)
            return std::nullopt;
        if (const auto mode = localeModeFromName(*stored))
            return mode;
    }
    const std::optional<QString> fromFile = SimpleStore::getString(kKey);
    return fromFile ? localeModeFromName(*fromFile) : std::nullopt;
}

void LocalePrefs::save(LocaleMode mode)
{
    const QString name = localeModeName(mode);
    if (!usePlatformStore([&](KeyValueStore &store) { store.setString(kKey, name); }))
        SimpleStore::setString(kKey, name);
}
