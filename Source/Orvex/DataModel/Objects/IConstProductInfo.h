#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel::Objects
{

// Read-only description of a product. GetName is the product name and
// GetComment its description.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetManufacturer() const = 0;
    // The short name, or the product name when there is none.
    virtual const char* GetShortName() const = 0;
    // May be null.
    virtual const char* GetVersion() const = 0;
    // May be null.
    virtual const char* GetCopyright() const = 0;
};

} // namespace Orvex::DataModel::Objects
