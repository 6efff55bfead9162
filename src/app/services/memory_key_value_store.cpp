/*
 * The typed getters and setters all go through _read and _write on one hash, where the failure
 * switch is tested before the hash is touched. erase tests the write switch itself, since it
 * stores no value.
 */
#include "services/memory_key_value_store.h"

template <typename T>
std::optional<T> MemoryKeyValueStore::_read(const QString &key) const
{
    if (_failOnRead)
        throw KeyValueStoreError("read refused");
    const auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    // Types are never converted: after setInt, getBool on the same key finds the qint64
    // alternative and gives nullopt, just as for a missing key.
    if (const T *value = std::get_if<T>(&*it))
        return *value;
    return std::nullopt;
}

void MemoryKeyValueStore::_write(const QString &key, Value value)
{
    if (_failOnWrite)
        throw KeyValueStoreError("write refused");
    _values.insert(key, std::move(value));
}

std::optional<QString> MemoryKeyValueStore::getString(const QString &key)
{
    return _read<QString>(key);
}

std::optional<qint64> MemoryKeyValueStore::getInt(const QString &key)
{
    return _read<qint64>(key);
}

std::optional<bool> MemoryKeyValueStore::getBool(const QString &key)
{
    return _read<bool>(key);
}

void MemoryKeyValueStore::setString(const QString &key, const QString &value)
{
    _write(key, value);
}

void MemoryKeyValueStore::setInt(const QString &key, qint64 value)
{
    _write(key, value);
}

void MemoryKeyValueStore::setBool(const QString &key, bool value)
{
    _write(key, value);
}

void MemoryKeyValueStore::erase(const QString &key)
{
    if (_failOnWrite)
        throw KeyValueStoreError("write refused");
    _values.remove(key);
}
