#pragma once

#include "services/key_value_store.h"

#include <QHash>
#include <variant>

// An in-memory platform store for tests. Keeps each value with its type, and can be told
// to fail when obtained, on reads or on writes, the way an unavailable platform side does.
class MemoryKeyValueStore : public KeyValueStore {
public:
    std::optional<QString> getString(const QString &key) override;
    std::optional<qint64> getInt(const QString &key) override;
    std::optional<bool> getBool(const QString &key) override;
    void setString(const QString &key, const QString &value) override;
    void setInt(const QString &key, qint64 value) override;
    void setBool(const QString &key, bool value) override;
    void erase(const QString &key) override;
    bool isReachable() const override { return !_failOnObtain; }

    void setFailOnObtain(bool fail) { _failOnObtain = fail; }
    void setFailOnRead(bool fail) { _failOnRead = fail; }
    void setFailOnWrite(bool fail) { _failOnWrite = fail; }

    // Inspection that bypasses the failure switches.
    bool contains(const QString &key) const { return _values.contains(key); }
    void remove(const QString &key) { _values.remove(key); }

private:
    using Value = std::variant<QString, qint64, bool>;

    template <typename T>
    std::optional<T> _read(const QString &key) const;
    void _write(const QString &key, Value value);

    QHash<QString, Value> _values;
    bool _failOnObtain = false;
    bool _failOnRead = false;
    bool _failOnWrite = false;
};
