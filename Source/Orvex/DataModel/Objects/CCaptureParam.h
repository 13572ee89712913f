#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"

namespace Orvex::DataModel::Objects
{

// A real-valued model parameter, stored in its own units. While clamping is on
// (the default) every write is limited to the info's range as it is at that
// moment; a NaN write then stores the maximum.
class CCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, Core::CEventProvider>
{
public:
    CCaptureParam() = default;

    // Set by the creator before use (the markup's clip_value); changing it
    // does not touch the stored value.
    void SetClamp(bool clamp) { m_clamp = clamp; }
    bool GetClamp() const { return m_clamp; }

protected:
    void StoreValue(double value) override;

private:
    bool m_clamp = true;
};

} // namespace Orvex::DataModel::Objects
