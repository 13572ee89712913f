#pragma once

#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

namespace Orvex::DataModel::Objects
{

class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::CopyFrom;

    // Notifies only when the code differs.
    virtual void SetValueType(int valueType) = 0;
    // Always notifies; null clears.
    virtual void SetUnit(const char* unit) = 0;
    // Notify only when the value changes; a NaN is ignored.
    virtual void SetMin(double value) = 0;
    virtual void SetDefault(double value) = 0;
    virtual void SetMax(double value) = 0;
    // Take the object with the given ownership; null is refused (nothing
    // changes). Always notify otherwise.
    virtual void SetValueToText(IParamValueToText* valueToText, bool owned) = 0;
    virtual void SetPositionMapper(IParamPositionMapper* positionMapper, bool owned) = 0;
    // Every field, a clone of the metadata and of both strategies; notifies once.
    virtual void CopyFrom(const IConstParamInfo& source) = 0;
};

} // namespace Orvex::DataModel::Objects
