/*
 * Lets values written here reach a parameter gradually, through m_link, whose source is this
 * object and whose target is the parameter. Changes made to the parameter elsewhere come back
 * through m_paramValueCommand, and m_setting together with the link's step state keeps the two
 * directions from feeding each other. The parameter pointer is held by m_link alone, so both
 * subscriptions must be removed before the link lets go of its target.
 */
#include "Orvex/DataModel/Objects/CCaptureParamAnimation.h"

#include "Orvex/Core/DefaultEqualFunctor.h"

namespace Orvex::DataModel::Objects
{

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider& timerProvider, ICaptureParam* param)
    : m_description(kParamReal, 0.0, 0.0, 0.0), m_link(timerProvider, nullptr, nullptr),
      m_paramValueCommand(this, &CCaptureParamAnimation::OnParamValueChanged),
      m_paramInfoCommand(this, &CCaptureParamAnimation::OnParamInfoChanged)
{
    m_link.SetEnabled(true);
    if (param != nullptr)
        Connect(*param);
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    Disconnect();
}

void CCaptureParamAnimation::SetValue(double value)
{
    m_setting = true;
    // A NaN equals only a NaN: a number over a NaN is a change.
    if (!Core::FloatEquals(value, m_value))
    {
        m_value = value;
        m_valueChanged.Notify();
    }
    m_setting = false;
}

bool CCaptureParamAnimation::SetValueFromString(const char* text)
{
    return TCaptureKind<IConstParamInfo>::SetValueFromString(*this, text);
}

char* CCaptureParamAnimation::GetValueAsString() const
{
    return TCaptureKind<IConstParamInfo>::ValueToString(m_description, m_value);
}

void CCaptureParamAnimation::BeginCapture()
{
    if (m_captured)
        return;
    m_captured = true;
    m_beginCapture.Notify();
}

void CCaptureParamAnimation::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    m_endCapture.Notify();
}

void CCaptureParamAnimation::Connect(ICaptureParam& param)
{
    Disconnect();
    m_description.CopyFrom(param.GetInfo());
    m_link.ConnectTo(&param);
    // Taking over the value before the link gets its source makes both ends equal first. In the
    // other order, an animator at 0 bound to a parameter at 5 would send its 0 to the parameter.
    SetValue(param.GetValue());
    // The link re-enables over its new source (forwarding a capture already
    // in progress here) and finds the parameter where the animator is.
    m_link.ConnectFrom(this);
    param.GetValueChangedEvent().Connect(m_paramValueCommand);
    param.GetInfo().GetEventProvider().Connect(m_paramInfoCommand);
}

void CCaptureParamAnimation::Disconnect()
{
    ICaptureParam* param = m_link.GetTarget();
    if (param != nullptr)
    {
        param->GetValueChangedEvent().DisconnectAll(&m_paramValueCommand);
        param->GetInfo().GetEventProvider().DisconnectAll(&m_paramInfoCommand);
    }
    m_link.Disconnect();
}

void CCaptureParamAnimation::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The zero goes to the link only, while m_duration keeps the chosen time: after disabling and
    // SetDuration(400), enabling hands the link 400.
    m_link.SetDuration(enabled ? m_duration : 0);
    m_enabledChanged.Notify();
}

void CCaptureParamAnimation::SetDuration(std::int32_t milliseconds)
{
    m_duration = milliseconds;
    if (m_enabled)
        m_link.SetDuration(milliseconds);
}

// A glide from 0 to 10 may write 4 on its way; copying that back would make 4 the new goal.
// m_setting covers writes the link makes while SetValue is still notifying.
void CCaptureParamAnimation::OnParamValueChanged()
{
    // The link's own steps are not copied back.
    ICaptureParam* param = m_link.GetTarget();
    if (param != nullptr && !m_setting && !m_link.IsInStep())
        SetValue(param->GetValue());
}

void CCaptureParamAnimation::OnParamInfoChanged()
{
    ICaptureParam* param = m_link.GetTarget();
    if (param != nullptr)
        m_description.CopyFrom(param->GetInfo());
}

} // namespace Orvex::DataModel::Objects
