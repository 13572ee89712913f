#pragma once

#include "Orvex/DataModel/Objects/ICurveInfo.h"
#include "Orvex/DataModel/Objects/TFunctionInfo.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Objects
{

// The description of a curve: two axes and a default function. Any change of
// an axis drops the derived default and notifies the curve's own event.
class CCurveInfo : public TFunctionInfo<ICurveInfo, IConstCurveInfo, Math::IFunction, Math::CConstantFunction, 2>
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    CCurveInfo(const CCurveInfo& other);
    explicit CCurveInfo(const IConstCurveInfo& other);

    CCurveInfo& operator=(const CCurveInfo& source);
    CCurveInfo& operator=(const IConstCurveInfo& source);

    const IConstParamInfo& GetXInfo() const override { return Axis(0); }
    const IConstParamInfo& GetXParamInfo() const override { return Axis(0); }
    const IConstParamInfo& GetYInfo() const override { return Axis(1); }
    const IConstParamInfo& GetYParamInfo() const override { return Axis(1); }

    void SetXInfo(const IConstParamInfo& info) override { Axis(0).CopyFrom(info); }
    void SetYInfo(const IConstParamInfo& info) override { Axis(1).CopyFrom(info); }

    // Writable axes; their changes reach the curve's event.
    CParamInfo& GetXAxis() { return Axis(0); }
    CParamInfo& GetYAxis() { return Axis(1); }
};

} // namespace Orvex::DataModel::Objects
