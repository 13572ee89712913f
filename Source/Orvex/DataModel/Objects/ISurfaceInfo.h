#pragma once

#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"

namespace Orvex::DataModel::Objects
{

class ISurfaceInfo : public virtual IConstSurfaceInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::CopyFrom;

    virtual void SetXInfo(const IConstParamInfo& info) = 0;
    virtual void SetYInfo(const IConstParamInfo& info) = 0;
    virtual void SetZInfo(const IConstParamInfo& info) = 0;
    // Stores an owned clone; notifies.
    virtual void SetDefaultFunction(const Math::IBinaryFunction& function) = 0;
    // The copy always owns an explicit default; notifies once.
    virtual void CopyFrom(const IConstSurfaceInfo& source) = 0;
};

} // namespace Orvex::DataModel::Objects
