#pragma once

#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/ICurveInfo.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Math/IFunction.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

// The description of a curve: two axes and a default function. Any change of
// an axis drops the derived default and notifies the curve's own event.
class CCurveInfo : public CObjectInfo, public virtual ICurveInfo
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    CCurveInfo(const CCurveInfo& other);
    explicit CCurveInfo(const IConstCurveInfo& other);
    ~CCurveInfo() override;

    CCurveInfo& operator=(const CCurveInfo& source);
    CCurveInfo& operator=(const IConstCurveInfo& source);

    const IConstParamInfo& GetXInfo() const override;
    const IConstParamInfo& GetXParamInfo() const override;
    const IConstParamInfo& GetYInfo() const override;
    const IConstParamInfo& GetYParamInfo() const override;
    const Math::IFunction& GetDefaultFunction() const override;

    void SetXInfo(const IConstParamInfo& info) override;
    void SetYInfo(const IConstParamInfo& info) override;
    void SetDefaultFunction(const Math::IFunction& function) override;
    void CopyFrom(const IConstObjectInfo& source) override;
    void CopyFrom(const IConstCurveInfo& source) override;

    // Writable axes; their changes reach the curve's event.
    CParamInfo& GetXAxis() { return m_x; }
    CParamInfo& GetYAxis() { return m_y; }

private:
    void OnAxisChanged();
    void ConnectAxes();
    void DisconnectAxes();

    CParamInfo m_x;
    CParamInfo m_y;
    Core::TCommand<CCurveInfo> m_axisChanged;
    std::unique_ptr<Math::IFunction> m_default;
    mutable std::unique_ptr<Math::IFunction> m_derivedDefault;
};

} // namespace Orvex::DataModel::Objects
