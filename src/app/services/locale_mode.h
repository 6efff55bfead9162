#pragma once

#include <QString>
#include <array>
#include <optional>

// The interface-language choice. Persisted by name ("auto", "zh", …).
enum class LocaleMode { Auto, Zh, En, Es, Ja };

inline constexpr std::array<LocaleMode, 5> kAllLocaleModes{
    LocaleMode::Auto, LocaleMode::Zh, LocaleMode::En, LocaleMode::Es, LocaleMode::Ja};

// The persisted name: "auto", "zh", "en", "es" or "ja".
inline QString localeModeName(LocaleMode mode)
{
    switch (mode) {
    case LocaleMode::Auto: return QStringLiteral("auto");
    case LocaleMode::Zh: return QStringLiteral("zh");
    case LocaleMode::En: return QStringLiteral("en");
    case LocaleMode::Es: return QStringLiteral("es");
    case LocaleMode::Ja: return QStringLiteral("ja");
    }
    return QStringLiteral("auto");
}

// The printable form, "LocaleMode." followed by the name.
inline QString localeModeToString(LocaleMode mode)
{
    return QStringLiteral("LocaleMode.") + localeModeName(mode);
}

inline std::optional<LocaleMode> localeModeFromName(const QString &name)
{
    for (LocaleMode mode : kAllLocaleModes)
        if (localeModeName(mode) == name)
            return mode;
    return std::nullopt;
}
