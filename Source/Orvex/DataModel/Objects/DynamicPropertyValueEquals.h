#pragma once

#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

namespace Orvex::DataModel::Objects
{

// The change test of custom properties: the held value decides by its own
// IsEqual; with nothing held, only "nothing" is equal.
struct DynamicPropertyValueEquals
{
    bool operator()(const IDynamicPropertyValue* stored, const IDynamicPropertyValue* candidate) const
    {
        if (stored == nullptr)
            return candidate == nullptr;
        return candidate != nullptr && stored->IsEqual(*candidate);
    }
};

} // namespace Orvex::DataModel::Objects
