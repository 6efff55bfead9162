#pragma once

#include "services/key_value_store.h"

#include <QSettings>
#include <functional>
#include <memory>

// The platform store over QSettings (INI on Linux, the user defaults on macOS).
// Every write is synced at once, so a refused write surfaces as KeyValueStoreError
// at the call that caused it.
class QSettingsKeyValueStore : public KeyValueStore {
public:
    // The application's own settings (organisation and application name of the app).
    QSettingsKeyValueStore();
    // An INI file at iniPath; for tests and for a host that picks its own location.
    explicit QSettingsKeyValueStore(const QString &iniPath);
    ~QSettingsKeyValueStore() override;

    std::optional<QString> getString(const QString &key) override;
    std::optional<qint64> getInt(const QString &key) override;
    std::optional<bool> getBool(const QString &key) override;
    void setString(const QString &key, const QString &value) override;
    void setInt(const QString &key, qint64 value) override;
    void setBool(const QString &key, bool value) override;
    void erase(const QString &key) override;
    void update(const Changes &changes) override;
    bool isReachable() const override;

private:
    QVariant _read(const QString &key);
    void _write(const QString &key, const QVariant &value);
    void _commit(const std::function<void(QSettings &)> &change);
    void _reopen();

    QString _iniPath;
    std::unique_ptr<QSettings> _settings;
};
