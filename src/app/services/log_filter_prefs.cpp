#include "services/log_filter_prefs.h"

#include "services/prefs.h"

bool LogFilterPrefs::showRecv()
{
    return _load("log_filter_show_recv");
}

bool LogFilterPrefs::showQuery()
{
    return _load("log_filter_show_query");
}

// Platform boolean first; then the file, where only the text "1" is true; true when
// neither place has a value.
bool LogFilterPrefs::_load(const char *key)
{
    const auto fromText = [](const QString &text) -> std::optional<bool> {
        return text == QLatin1String("1");
    };
    return prefs::readBool(QLatin1String(key), prefs::FileRead::OnFailureOrMissing, fromText)
        .value_or(true);
}

void LogFilterPrefs::setShowRecv(bool show)
{
    _save("log_filter_show_recv", show);
}

void LogFilterPrefs::setShowQuery(bool show)
{
    _save("log_filter_show_query", show);
}

void LogFilterPrefs::_save(const char *key, bool value)
{
    prefs::writeBool(QLatin1String(key), value, prefs::Write::PlatformElseFile,
                     value ? QStringLiteral("1") : QStringLiteral("0"));
}
