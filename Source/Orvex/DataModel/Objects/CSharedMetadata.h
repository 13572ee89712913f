#pragma once

#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <memory>
#include <utility>

namespace Orvex::DataModel::Objects
{

// A handle on a metadata store shared by the descriptions that hold it: a
// copy of a description clones its metadata, and the clone of a handle is
// another handle on the same store, not a copy of its items. For a store
// whose items are read-only and complete before it is shared (the store's
// own lock guards every access to them). Objects that one handle created may
// be given back to any handle on the same store.
class CSharedMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    explicit CSharedMetadata(std::shared_ptr<Runtime::IClonableNamedObjectsFactory> store) : m_store(std::move(store))
    {
    }

    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) override
    {
        return m_store->CreateObject(name, interfaceGUID, updateInvoker);
    }
    bool DestroyObject(void* object, const char* interfaceGUID) override
    {
        return m_store->DestroyObject(object, interfaceGUID);
    }
    Containers::IConstValueIterator<const char*>* GetNames() override { return m_store->GetNames(); }
    Runtime::IClonableNamedObjectsFactory* Clone() const override { return new CSharedMetadata(m_store); }

private:
    std::shared_ptr<Runtime::IClonableNamedObjectsFactory> m_store;
};

} // namespace Orvex::DataModel::Objects
