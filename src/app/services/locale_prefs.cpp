#include "services/locale_prefs.h"

#include "services/prefs.h"

namespace {
const QString kKey = QStringLiteral("locale_mode");
}

// A working store without the key is the answer (the file is not asked); a stored text
// that names no mode sends the read on to the file.
std::optional<LocaleMode> LocalePrefs::load()
{
    const auto isModeName = [](const QString &text) -> std::optional<QString> {
        return localeModeFromName(text) ? std::optional<QString>(text) : std::nullopt;
    };
    const std::optional<QString> name =
        prefs::readString(kKey, prefs::FileRead::OnStoreFailure, isModeName);
    return name ? localeModeFromName(*name) : std::nullopt;
}

void LocalePrefs::save(LocaleMode mode)
{
    prefs::writeString(kKey, localeModeName(mode), prefs::Write::PlatformElseFile);
}
