#include "services/log_filter_prefs.h"

#include "services/key_value_store.h"
#include "services/simple_store.h"

bool LogFilterPrefs::showRecv()
{
    return _load("log_filter_show_recv");
}

bool LogFilterPrefs::showQuery()
{
    return _load("log_filter_show_query");
}

// Platform boolean first; then the file, where only the text "1" is true.
bool LogFilterPrefs::_load(const char *key)
{
    const QString name = QLatin1String(key);
    std::optional<bool> stored;
    if (usePlatformStore([&](KeyValueStore &store) { stored = store.getBool(name); }) && stored)
        return *stored;
    const std::optional<QString> text = SimpleStore::getString(name);
    return text ? *text == QLatin1String("1") : true;
}
