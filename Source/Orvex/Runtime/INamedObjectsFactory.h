#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Runtime
{

// Hands out new objects by item name and interface GUID text.
class INamedObjectsFactory
{
public:
    // A new object of the named item as the requested interface, or null. The
    // update invoker (may be null) is the thread on which the object publishes
    // its changes. The caller owns the result and returns it through
    // DestroyObject of the same factory, with the same interface GUID.
    virtual void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) = 0;
    // Destroys an object this factory created as that interface; false when the
    // factory does not handle the GUID.
    virtual bool DestroyObject(void* object, const char* interfaceGUID) = 0;
    // A new iterator over the item names (the caller deletes it), or null.
    virtual Containers::IConstValueIterator<const char*>* GetNames() = 0;
    virtual ~INamedObjectsFactory() = default;
};

} // namespace Orvex::Runtime
