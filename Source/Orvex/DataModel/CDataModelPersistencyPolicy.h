#pragma once

#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"

namespace Orvex::DataModel
{

// The model's rules, read from the metadata items "persistent",
// "persistence_context", "locked" and "lock_context". Holds no data: one
// instance serves every thread.
class CDataModelPersistencyPolicy : public virtual IDataModelPersistencyPolicy
{
public:
    // True unless the item is "locked" and the lock context applies: a preset
    // neither stores nor changes which objects are locked.
    bool ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                const Runtime::INamedObjectsFactory* metadata, const char* itemName) const override;
    bool ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                const Runtime::INamedObjectsFactory* metadata, const char* itemName) const override;
    // False for a non-persistent object (or outside its persistence context).
    bool ShouldSave(const Containers::IConstNamedAttributes* attributes, const IConstObjectInfo* info) const override;
    // As ShouldSave, and false for a locked object while its lock context
    // applies.
    bool ShouldLoad(const Containers::IConstNamedAttributes* attributes, const IConstObjectInfo* info) const override;
};

} // namespace Orvex::DataModel
