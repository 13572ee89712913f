#include "Orvex/DataModel/Controls/CParamTextControl.h"

#include "Orvex/Core/CCharString.h"

namespace Orvex::DataModel::Controls
{

CParamTextControl::CParamTextControl(ICaptureParam* param) : CBaseParamTextViewer(param), m_written(param) {}

CParamTextControl::~CParamTextControl()
{
    Bind(nullptr);
}

void CParamTextControl::Bind(ICaptureParam* param)
{
    EndHeldCapture();
    m_written = param;
    SetParam(param);
}

void CParamTextControl::EndHeldCapture()
{
    if (!m_holdsCapture)
        return;
    m_holdsCapture = false;
    if (m_written != nullptr)
        m_written->EndCapture();
}

void CParamTextControl::SetValue(const char* text)
{
    // Copied first: the text may be our own, which the parameter's change
    // replaces.
    const Core::CCharString typed(text != nullptr ? text : "");
    SetShownText(typed.GetString());
    if (m_written != nullptr)
        m_written->SetValueFromString(typed.GetString());
    NotifyValueChanged();
    Update();
}

void CParamTextControl::BeginCapture()
{
    if (m_written == nullptr)
        return;
    m_holdsCapture = true;
    m_written->BeginCapture();
}

void CParamTextControl::EndCapture()
{
    if (m_written == nullptr)
        return;
    m_holdsCapture = false;
    m_written->EndCapture();
}

} // namespace Orvex::DataModel::Controls
