/*
 * Decides from an object's metadata and the given attributes whether its value, or one of its
 * metadata items, is saved and loaded. The two item methods share one test and hold back only the
 * "locked" item. ShouldSave is the base rule and ShouldLoad narrows it, so a value that would not
 * be saved in a context is not loaded there either.
 */
#include "Orvex/DataModel/CDataModelPersistencyPolicy.h"

#include "Orvex/Core/StringUtilities.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <cmath>

namespace Orvex::DataModel
{

namespace
{

bool IsLockedItemInLockContext(const Containers::IConstNamedAttributes* attributes,
                               const Runtime::INamedObjectsFactory* metadata, const char* itemName)
{
    // The name is compared first, so the lock context is evaluated for the "locked" item alone.
    return Core::StringsEqual(itemName, "locked") && IsInLockContext(attributes, metadata);
}

// "persistent" exactly 0, or not a number.
bool IsNotPersistent(const Runtime::INamedObjectsFactory* metadata)
{
    double persistent = 1.0;
    // An object whose item cannot be read counts as persistent, and so does one with 0.5.
    return GetMetadataParam(metadata, "persistent", persistent) && (persistent == 0.0 || std::isnan(persistent));
}

// "locked" exactly 1, or not a number.
bool IsLocked(const Runtime::INamedObjectsFactory* metadata)
{
    double locked = 0.0;
    // Only an exact 1 or NaN locks; 0.5 does not.
    return GetMetadataParam(metadata, "locked", locked) && (locked == 1.0 || std::isnan(locked));
}

} // namespace

bool CDataModelPersistencyPolicy::ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                                         const Runtime::INamedObjectsFactory* metadata,
                                                         const char* itemName) const
{
    return !IsLockedItemInLockContext(attributes, metadata, itemName);
}

bool CDataModelPersistencyPolicy::ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                                         const Runtime::INamedObjectsFactory* metadata,
                                                         const char* itemName) const
{
    return !IsLockedItemInLockContext(attributes, metadata, itemName);
}

bool CDataModelPersistencyPolicy::ShouldSave(const Containers::IConstNamedAttributes* attributes,
                                             const IConstObjectInfo* info) const
{
    const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    // Without info or metadata there is nothing to restrict the object, so it is saved.
    if (metadata == nullptr)
        return true;
    if (IsNotPersistent(metadata))
        return false;
    return IsInPersistenceContext(attributes, metadata);
}

// The qualified call to ShouldSave bypasses virtual dispatch: a derived class that overrides
// ShouldSave does not change what is loaded here. A persistent object with "locked" 1 is thus
// saved in its lock context but not loaded there.
bool CDataModelPersistencyPolicy::ShouldLoad(const Containers::IConstNamedAttributes* attributes,
                                             const IConstObjectInfo* info) const
{
    // What is not saved is not restored either; a lock then keeps the value
    // in the contexts it applies to.
    if (!CDataModelPersistencyPolicy::ShouldSave(attributes, info))
        return false;
    const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata != nullptr && IsLocked(metadata))
        return !IsInLockContext(attributes, metadata);
    return true;
}

} // namespace Orvex::DataModel
