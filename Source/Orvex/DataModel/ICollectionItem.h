#pragma once

#include "Orvex/Core/IDisconnect.h"

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::DataModel
{

// One repetition of a collection. Disconnect releases the item's objects from
// the parent model.
class ICollectionItem : public virtual Core::IDisconnect
{
public:
    // The item's model object registered under the local id, or null.
    virtual Runtime::IDynamicObject* GetObject(const char* localId) = 0;
};

} // namespace Orvex::DataModel
