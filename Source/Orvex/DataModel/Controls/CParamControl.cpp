#include "Orvex/DataModel/Controls/CParamControl.h"

#include <algorithm>
#include <limits>

namespace Orvex::DataModel::Controls
{

CParamControl::CParamControl(ICaptureParam* param) : CBaseParamViewer(param), m_writableParam(param) {}

CParamControl::~CParamControl()
{
    CParamControl::EndCapture();
}

void CParamControl::ConnectWritable(ICaptureParam* param)
{
    if (param != m_writableParam)
        CParamControl::EndCapture();
    m_writableParam = param;
    ConnectParam(param);
}

void CParamControl::SetNormalizedValue(double position)
{
    if (!m_enable.IsEnabled() || m_writableParam == nullptr)
        return;
    // Written as !(x >= 0) so that a NaN position lands on 0 too.
    if (!(position >= 0.0))
        position = 0.0;
    else if (position > 1.0)
        position = 1.0;
    m_writableParam->SetValue(PositionToValue(position));
}

void CParamControl::ResetToDefault()
{
    if (!m_enable.IsEnabled() || m_writableParam == nullptr)
        return;
    m_writableParam->SetValue(m_writableParam->GetInfo().GetDefault());
}

void CParamControl::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCaptureEvent.Notify();
    // A capture someone else holds on the parameter (a dialog around this
    // gesture) is theirs to end: this one nests inside it.
    if (m_writableParam != nullptr && !m_writableParam->IsCaptured())
    {
        m_holdsParamCapture = true;
        m_writableParam->BeginCapture();
    }
}

void CParamControl::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    if (m_holdsParamCapture)
    {
        m_holdsParamCapture = false;
        m_writableParam->EndCapture();
    }
    m_endCaptureEvent.Notify();
}

void CParamControl::SetFineMode(bool fine)
{
    if (fine == m_fineMode)
        return;
    m_fineMode = fine;
    const std::int32_t count = GetPositionsCount();
    if (m_fineRatio == 0 || count == -1)
        return;
    if (fine)
    {
        // Computed wide: a large count times the ratio saturates rather than
        // wrapping, and the read-back check below then turns fine mode off.
        const std::int64_t wanted = (static_cast<std::int64_t>(count) - 1) * m_fineRatio + 1;
        const auto target =
            static_cast<std::int32_t>(std::min<std::int64_t>(wanted, std::numeric_limits<std::int32_t>::max()));
        SetPositionsCount(target);
        if (GetPositionsCount() != wanted)
        {
            SetPositionsCount(count);
            m_fineMode = false;
        }
    }
    else
    {
        // The raw setter: leaving fine mode does not notify a configuration
        // change.
        ApplyPositionsCount((count - 1) / m_fineRatio + 1);
    }
}

void CParamControl::SetFineRatio(int ratio)
{
    const std::int32_t bounded = std::max(ratio, 1);
    if (bounded == m_fineRatio)
        return;
    if (m_fineMode)
    {
        SetFineMode(false);
        m_fineRatio = bounded;
        SetFineMode(true);
    }
    else
    {
        m_fineRatio = bounded;
    }
}

} // namespace Orvex::DataModel::Controls
