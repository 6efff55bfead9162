#pragma once

#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"

#include <memory>

namespace test_support {

// The preferences of one test function: an empty in-memory store registered by init() and
// unregistered by cleanup(), so no test reads what another left and none touches a real one.
class MemoryStore {
public:
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
    }
    void cleanup()
    {
        KeyValueStore::registerStore(nullptr);
        _store.reset();
    }
    MemoryKeyValueStore *operator->() const { return _store.get(); }
    MemoryKeyValueStore &operator*() const { return *_store; }
    const std::shared_ptr<MemoryKeyValueStore> &shared() const { return _store; }

private:
    std::shared_ptr<MemoryKeyValueStore> _store;
};

} // namespace test_support
