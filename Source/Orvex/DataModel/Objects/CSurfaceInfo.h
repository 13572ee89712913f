#pragma once

#include "Orvex/DataModel/Objects/ISurfaceInfo.h"
#include "Orvex/DataModel/Objects/TFunctionInfo.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/IBinaryFunction.h"

namespace Orvex::DataModel::Objects
{

// The description of a surface: three axes and a default function of two
// variables. Any change of an axis drops the derived default and notifies the
// surface's own event.
class CSurfaceInfo
    : public TFunctionInfo<ISurfaceInfo, IConstSurfaceInfo, Math::IBinaryFunction, Math::CConstantBinaryFunction, 3>
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    CSurfaceInfo(const CSurfaceInfo& other);
    explicit CSurfaceInfo(const IConstSurfaceInfo& other);

    CSurfaceInfo& operator=(const CSurfaceInfo& source);
    CSurfaceInfo& operator=(const IConstSurfaceInfo& source);

    const IConstParamInfo& GetXInfo() const override { return Axis(0); }
    const IConstParamInfo& GetXParamInfo() const override { return Axis(0); }
    const IConstParamInfo& GetYInfo() const override { return Axis(1); }
    const IConstParamInfo& GetYParamInfo() const override { return Axis(1); }
    const IConstParamInfo& GetZInfo() const override { return Axis(2); }
    const IConstParamInfo& GetZParamInfo() const override { return Axis(2); }

    void SetXInfo(const IConstParamInfo& info) override { Axis(0).CopyFrom(info); }
    void SetYInfo(const IConstParamInfo& info) override { Axis(1).CopyFrom(info); }
    void SetZInfo(const IConstParamInfo& info) override { Axis(2).CopyFrom(info); }

    // Writable axes; their changes reach the surface's event.
    CParamInfo& GetXAxis() { return Axis(0); }
    CParamInfo& GetYAxis() { return Axis(1); }
    CParamInfo& GetZAxis() { return Axis(2); }
};

} // namespace Orvex::DataModel::Objects
