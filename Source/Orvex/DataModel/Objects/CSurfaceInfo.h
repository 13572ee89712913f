#pragma once

#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/ISurfaceInfo.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Math/IBinaryFunction.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

// The description of a surface: three axes and a default function of two
// variables. Any change of an axis drops the derived default and notifies the
// surface's own event.
class CSurfaceInfo : public CObjectInfo, public virtual ISurfaceInfo
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    CSurfaceInfo(const CSurfaceInfo& other);
    explicit CSurfaceInfo(const IConstSurfaceInfo& other);
    ~CSurfaceInfo() override;

    CSurfaceInfo& operator=(const CSurfaceInfo& source);
    CSurfaceInfo& operator=(const IConstSurfaceInfo& source);

    const IConstParamInfo& GetXInfo() const override;
    const IConstParamInfo& GetXParamInfo() const override;
    const IConstParamInfo& GetYInfo() const override;
    const IConstParamInfo& GetYParamInfo() const override;
    const IConstParamInfo& GetZInfo() const override;
    const IConstParamInfo& GetZParamInfo() const override;
    const Math::IBinaryFunction& GetDefaultFunction() const override;

    void SetXInfo(const IConstParamInfo& info) override;
    void SetYInfo(const IConstParamInfo& info) override;
    void SetZInfo(const IConstParamInfo& info) override;
    void SetDefaultFunction(const Math::IBinaryFunction& function) override;
    void CopyFrom(const IConstObjectInfo& source) override;
    void CopyFrom(const IConstSurfaceInfo& source) override;

    // Writable axes; their changes reach the surface's event.
    CParamInfo& GetXAxis() { return m_x; }
    CParamInfo& GetYAxis() { return m_y; }
    CParamInfo& GetZAxis() { return m_z; }

private:
    void OnAxisChanged();
    void ConnectAxes();
    void DisconnectAxes();

    CParamInfo m_x;
    CParamInfo m_y;
    CParamInfo m_z;
    Core::TCommand<CSurfaceInfo> m_axisChanged;
    std::unique_ptr<Math::IBinaryFunction> m_default;
    mutable std::unique_ptr<Math::IBinaryFunction> m_derivedDefault;
};

} // namespace Orvex::DataModel::Objects
