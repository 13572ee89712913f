#pragma once

#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"

namespace Orvex::DataModel::Objects
{

class IStringInfo : public virtual IConstStringInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::CopyFrom;

    // Always notifies; null clears.
    virtual void SetDefault(const char* text) = 0;
    // Name, comment, a metadata clone and the default text; notifies once.
    virtual void CopyFrom(const IConstStringInfo& source) = 0;
};

} // namespace Orvex::DataModel::Objects
