/*
 * Presents a constant through the parameter interface. The value is read from the held constant at
 * every call, while the description, the events and the capture flag are the adapter's own
 * members.
 */
#include "Orvex/DataModel/Math/CConstantToCaptureParamAdapter.h"

#include "Orvex/Math/CConstant.h"

namespace Orvex::DataModel::Objects
{

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned)
    : m_info(kParamReal, 0.0, 0.0, 0.0)
{
    // Both paths fill m_constant, because GetValue dereferences it unchecked. The fallback is
    // created here and is therefore held as owned.
    if (constant != nullptr)
        m_constant.Set(constant, owned ? 1 : 0);
    else
        m_constant.Set(new Math::CConstant(0.0), 1);
}

CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() = default;

double CConstantToCaptureParamAdapter::GetValue() const
{
    return m_constant.Get()->GetValue();
}

const IConstParamInfo& CConstantToCaptureParamAdapter::GetInfo() const
{
    return m_info;
}

char* CConstantToCaptureParamAdapter::GetValueAsString() const
{
    // Formats by m_info, so what the creator sets there shapes the text but not the number.
    return TCaptureKind<IConstParamInfo>::ValueToString(m_info, GetValue());
}

Core::IEventProvider& CConstantToCaptureParamAdapter::GetValueChangedEvent() const
{
    return m_valueChanged;
}

Core::IEventProvider& CConstantToCaptureParamAdapter::GetBeginCaptureEvent() const
{
    return m_beginCapture;
}

Core::IEventProvider& CConstantToCaptureParamAdapter::GetEndCaptureEvent() const
{
    return m_endCapture;
}

bool CConstantToCaptureParamAdapter::IsCaptured() const
{
    return m_captured;
}

} // namespace Orvex::DataModel::Objects
