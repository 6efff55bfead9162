#include "services/qsettings_key_value_store.h"

#include <QMetaType>
#include <limits>

QSettingsKeyValueStore::QSettingsKeyValueStore()
{
    _reopen();
}

QSettingsKeyValueStore::QSettingsKeyValueStore(const QString &iniPath)
    : _iniPath(iniPath)
{
    _reopen();
}

QSettingsKeyValueStore::~QSettingsKeyValueStore() = default;

// QSettings keeps the first error it met for good; a fresh object lets the store
// recover once the cause (a full disk, a locked file) has gone.
void QSettingsKeyValueStore::_reopen()
{
    _settings = _iniPath.isEmpty() ? std::make_unique<QSettings>()
                                   : std::make_unique<QSettings>(_iniPath, QSettings::IniFormat);
}

// A file that could not be read or written fails the store. A file with lines QSettings
// cannot parse is not a failure: it gives the values it could read, the same on every read
// (QSettings reports such a file only to the first object that parses it, so the status
// would otherwise change from one read to the next).
bool QSettingsKeyValueStore::isReachable() const
{
    return _settings->status() != QSettings::AccessError;
}

QVariant QSettingsKeyValueStore::_read(const QString &key)
{
    if (_settings->status() == QSettings::AccessError) {
        _reopen();
        throw KeyValueStoreError("preferences could not be read");
    }
    return _settings->value(key);
}

void QSettingsKeyValueStore::_write(const QString &key, const QVariant &value)
{
    _commit([&](QSettings &settings) { settings.setValue(key, value); });
}

void QSettingsKeyValueStore::erase(const QString &key)
{
    _commit([&](QSettings &settings) { settings.remove(key); });
}

// One sync for the whole batch: the file is rewritten once.
void QSettingsKeyValueStore::update(const Changes &changes)
{
    _commit([&](QSettings &settings) {
        for (const auto &[key, value] : changes) {
            if (const auto *text = std::get_if<QString>(&value))
                settings.setValue(key, *text);
            else if (const auto *number = std::get_if<qint64>(&value))
                settings.setValue(key, *number);
            else if (const auto *flag = std::get_if<bool>(&value))
                settings.setValue(key, *flag);
            else
                settings.remove(key);
        }
    });
}

void QSettingsKeyValueStore::_commit(const std::function<void(QSettings &)> &change)
{
    if (_settings->status() == QSettings::AccessError || !_settings->isWritable()) {
        _reopen();
        throw KeyValueStoreError("preferences are not writable");
    }
    change(*_settings);
    _settings->sync();
    if (_settings->status() == QSettings::AccessError) {
        _reopen();
        throw KeyValueStoreError("preferences could not be saved");
    }
}

std::optional<QString> QSettingsKeyValueStore::getString(const QString &key)
{
    const QVariant value = _read(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// INI files hold text only, so a stored integer comes back as its decimal text;
// anything that is not such text (or a native integer) is a value of another type.
std::optional<qint64> QSettingsKeyValueStore::getInt(const QString &key)
{
    const QVariant value = _read(key);
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            number = value.toLongLong(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<bool> QSettingsKeyValueStore::getBool(const QString &key)
{
    const QVariant value = _read(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

void QSettingsKeyValueStore::setString(const QString &key, const QString &value)
{
    _write(key, value);
}

void QSettingsKeyValueStore::setInt(const QString &key, qint64 value)
{
    _write(key, value);
}

void QSettingsKeyValueStore::setBool(const QString &key, bool value)
{
    _write(key, value);
}
