/*
 * Keeps the process's single platform store in one slot and checks it on every access.
 * registerStore() fills or empties the slot, obtain() hands out the store only after both checks
 * pass, and update() is the default way to apply a change list through the virtual setters.
 */
#include "services/key_value_store.h"

namespace {

// A function-local static is built on first use, so registering from another file's static
// initialiser works too. It is returned by non-const reference because registerStore() assigns
// through it.
std::shared_ptr<KeyValueStore> &registeredStore()
{
    static std::shared_ptr<KeyValueStore> store;
    return store;
}

} // namespace

KeyValueStore &KeyValueStore::obtain()
{
    const std::shared_ptr<KeyValueStore> &store = registeredStore();
    if (!store)
        throw KeyValueStoreError("no platform preferences store is registered");
    if (!store->isReachable())
        throw KeyValueStoreError("the platform preferences store cannot be reached");
    // The caller gets a plain reference, not a share of ownership: registering another store may
    // destroy this one, so obtain it again for each use rather than keeping it.
    return *store;
}

// There is no rollback: when a setter throws, the changes before it stay applied and the rest are
// not tried. A key listed twice ends with its last value.
void KeyValueStore::update(const Changes &changes)
{
    for (const auto &[key, value] : changes) {
        if (const auto *text = std::get_if<QString>(&value))
            setString(key, *text);
        else if (const auto *number = std::get_if<qint64>(&value))
            setInt(key, *number);
        else if (const auto *flag = std::get_if<bool>(&value))
            setBool(key, *flag);
        else
            erase(key);
    }
}

void KeyValueStore::registerStore(std::shared_ptr<KeyValueStore> store)
{
    registeredStore() = std::move(store);
}
