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
    // Inside a capture someone else holds (a fine-edit dialog around its
    // box) the edit is part of that gesture: nothing is opened, so the end
    // of the edit leaves the outer capture open.
    if (m_written == nullptr || m_written->IsCaptured())
        return;
    m_holdsCapture = true;
    m_written->BeginCapture();
}

void CParamTextControl::EndCapture()
{
    EndHeldCapture();
}

} // namespace Orvex::DataModel::Controls
