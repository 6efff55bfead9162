#include "services/key_value_store.h"

namespace {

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
    return *store;
}

void KeyValueStore::registerStore(std::shared_ptr<KeyValueStore> store)
{
    registeredStore() = std::move(store);
}
