#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel::Objects
{

class IDynamicPropertyValue;

class IConstCustomPropertyInfo : public virtual IConstObjectInfo
{
public:
    // Owned by the info; never null.
    virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
};

} // namespace Orvex::DataModel::Objects
