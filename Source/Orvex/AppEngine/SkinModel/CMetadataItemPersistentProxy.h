#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <string>
#include <unordered_map>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Runtime
{
class INamedObjectsFactory;
class IDynamicObjectsDictionary;
} // namespace Orvex::Runtime

namespace Orvex::DataModel
{
class IDataModelPersistencyPolicy;
}

namespace Orvex::AppEngine
{

// One metadata item of one object seen as a dictionary object, so that a
// model state stores and restores an object's metadata as a nested snapshot.
// Each interface is asked of the metadata source once, by interface GUID, and
// kept (a missing one too); destruction hands every interface obtained back
// to the source. The source is not owned and must outlive the proxy; both
// belong to the thread of the store or restore that made the proxy.
class CMetadataItemPersistentProxy : public virtual Runtime::IDynamicObject
{
public:
    CMetadataItemPersistentProxy(Runtime::INamedObjectsFactory& metadata, const char* itemName);
    ~CMetadataItemPersistentProxy() override;
    CMetadataItemPersistentProxy(const CMetadataItemPersistentProxy&) = delete;
    CMetadataItemPersistentProxy& operator=(const CMetadataItemPersistentProxy&) = delete;

    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

private:
    Runtime::INamedObjectsFactory* m_metadata;
    Core::CCharString m_itemName;
    mutable std::unordered_map<std::string, void*> m_interfaces;
};

// Adds to `items`, owned and under the item name, a proxy of every metadata
// item that may be saved in the context (the item's name, then its own
// description, under the policy) and offers a value writer. True when at
// least one was added.
bool CollectMetadataItemsToSave(const Runtime::INamedObjectsFactory& metadata,
                                Runtime::IDynamicObjectsDictionary& items,
                                const Containers::IConstNamedAttributes* context,
                                const DataModel::IDataModelPersistencyPolicy& policy);
// The same for loading: every item whose name the policy lets be loaded and
// that offers a value reader.
bool CollectMetadataItemsToLoad(const Runtime::INamedObjectsFactory& metadata,
                                Runtime::IDynamicObjectsDictionary& items,
                                const Containers::IConstNamedAttributes* context,
                                const DataModel::IDataModelPersistencyPolicy& policy);

} // namespace Orvex::AppEngine
