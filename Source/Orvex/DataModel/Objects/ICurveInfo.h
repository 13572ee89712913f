#pragma once

#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstCurveInfo.h"

namespace Orvex::DataModel::Objects
{

class ICurveInfo : public virtual IConstCurveInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::CopyFrom;

    virtual void SetXInfo(const IConstParamInfo& info) = 0;
    virtual void SetYInfo(const IConstParamInfo& info) = 0;
    // Stores an owned clone; notifies.
    virtual void SetDefaultFunction(const Math::IFunction& function) = 0;
    // The copy always owns an explicit default; notifies once.
    virtual void CopyFrom(const IConstCurveInfo& source) = 0;
};

} // namespace Orvex::DataModel::Objects
