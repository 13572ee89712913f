#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{

class IConstParamInfo;

class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    // Each pair returns the same axis description.
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    // The explicit default, or a constant at the Y axis default. The reference
    // stays valid until the info or one of its axes changes.
    virtual const Math::IFunction& GetDefaultFunction() const = 0;
};

} // namespace Orvex::DataModel::Objects
