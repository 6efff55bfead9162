#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

// A failure of the platform preferences store (not reachable, read or write refused).
// Owners of a key catch it and fall back to SimpleStore.
class KeyValueStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's typed key-value preferences store. Reads give no value for a missing
// key (or one of another type) and throw KeyValueStoreError when the store fails.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<QString> getString(const QString &key) = 0;
    virtual std::optional<qint64> getInt(const QString &key) = 0;
    virtual std::optional<bool> getBool(const QString &key) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void setInt(const QString &key, qint64 value) = 0;
    virtual void setBool(const QString &key, bool value) = 0;
    // Removes the key, whatever its type; nothing happens when it is absent.
    virtual void erase(const QString &key) = 0;

    // A value of one of the three types, or none: the key is removed.
    using Value = std::variant<std::monostate, QString, qint64, bool>;
    using Changes = std::vector<std::pair<QString, Value>>;
    // Sets or removes every key of changes, in order. A store that saves whole files saves
    // once, at the end; this one sets them one by one.
    virtual void update(const Changes &changes);

    // False when the platform side cannot be reached right now; obtain() then fails.
    virtual bool isReachable() const { return true; }

    // The store the host registered. Throws KeyValueStoreError when none is registered
    // or the registered one cannot be reached.
    static KeyValueStore &obtain();
    // The host (or a test) installs the platform store; null unregisters it.
    static void registerStore(std::shared_ptr<KeyValueStore> store);
};

// Runs `use` on the platform store. False when the store could not be obtained or `use`
// threw KeyValueStoreError; the owner of the key then falls back to SimpleStore.
template <typename Use>
bool usePlatformStore(Use &&use)
{
    try {
        use(KeyValueStore::obtain());
        return true;
    } catch (const KeyValueStoreError &) {
        return false;
    }
}
