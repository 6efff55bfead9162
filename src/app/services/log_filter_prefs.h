#pragma once

// The link monitor's two filter flags. Both are true unless a stored value says otherwise;
// the monitor's switches store them (platform boolean, else "1"/"0" in the file).
class LogFilterPrefs {
public:
    static bool showRecv();
    static bool showQuery();
    static void setShowRecv(bool show);
    static void setShowQuery(bool show);

private:
    static bool _load(const char *key);
    static void _save(const char *key, bool value);
};
