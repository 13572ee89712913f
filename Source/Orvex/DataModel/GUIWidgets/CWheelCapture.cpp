#include "Orvex/DataModel/GUIWidgets/CWheelCapture.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/System/ITimerProvider.h"

namespace Orvex::DataModel::GUIWidgets
{

CWheelCapture::CWheelCapture(System::ITimerProvider* timers, Controls::IParamControl& binding)
    : m_timers(timers), m_binding(binding), m_command(this, &CWheelCapture::OnTick)
{
}

CWheelCapture::~CWheelCapture()
{
    if (m_pending)
    {
        m_armed = true;
        OnTick();
    }
}

void CWheelCapture::Notch(double step)
{
    m_binding.BeginCapture();
    if (m_delayMs != 0 && m_timers != nullptr && !m_pending)
    {
        m_timers->StartTimer(static_cast<std::int32_t>(m_delayMs), &m_command);
        m_pending = true;
        m_armed = true;
    }
    else
    {
        // A notch inside a pending period puts the end off by one more tick.
        m_armed = false;
    }
    m_binding.SetNormalizedValue(m_binding.GetNormalizedValue() + step);
    m_binding.SetFineMode(false);
    if (!m_pending)
        m_binding.EndCapture();
}

void CWheelCapture::OnTick()
{
    if (m_armed && m_pending)
    {
        // The command is a member: the provider stops it but never deletes it.
        if (m_timers != nullptr)
            m_timers->StopTimer(&m_command, false);
        m_pending = false;
        m_binding.EndCapture();
    }
    m_armed = true;
}

} // namespace Orvex::DataModel::GUIWidgets
