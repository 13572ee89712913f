/*
 * Extends the read-only object description with the default text of a string.
 */
#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel::Objects
{

class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // Never null.
    virtual const char* GetDefault() const = 0;
};

} // namespace Orvex::DataModel::Objects
