#pragma once

// The settings sheet's two log-filter flags. Nothing in the app writes them; both are
// true unless a stored value says otherwise.
class LogFilterPrefs {
public:
    static bool showRecv();
    static bool showQuery();

private:
    static bool _load(const char *key);
};
