/*
 * Keeps a formatted text in step with a watched parameter. SetParam moves the commands to the new
 * parameter, and Update formats it and notifies when the text differs. Value, description and
 * formatter changes all lead to Update, while capture events are passed straight on.
 */
#include "Orvex/DataModel/Controls/CBaseParamTextViewer.h"

#include "Orvex/DataModel/Controls/CommandLinks.h"

#include <cstring>

namespace Orvex::DataModel::Controls
{

CBaseParamTextViewer::CBaseParamTextViewer(const IConstCaptureParam* param)
    : m_formatter("%.1f", false, "{as_string}"), m_updateCommand(this, &CBaseParamTextViewer::Update),
      m_beginCaptureCommand(this, &CBaseParamTextViewer::OnBeginCapture),
      m_endCaptureCommand(this, &CBaseParamTextViewer::OnEndCapture), m_infoCommand(this, &CBaseParamTextViewer::Update)
{
    // Inside the constructor this virtual call runs this class's SetParam, even when a derived
    // class overrides it.
    SetParam(param);
    // The update command is not connected to the formatter yet, so this
    // choice of format leaves the first text as it is.
    if (param != nullptr)
    {
        const int valueType = param->GetInfo().GetValueType();
        if (valueType == Objects::kParamBoolean || valueType == Objects::kParamInteger ||
            valueType == Objects::kParamTrigger)
            m_formatter.GetNumberConverter().SetFormat("%.0f");
    }
    m_formatter.GetChangeEvent().Connect(m_updateCommand);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    ConnectCommands(false);
    m_formatter.GetChangeEvent().DisconnectAll(&m_updateCommand);
}

void CBaseParamTextViewer::ConnectCommands(bool connect)
{
    if (m_param == nullptr)
        return;
    // Built from the current m_param at each call, so disconnecting must happen before that
    // pointer changes.
    const CommandLink links[] = {
        {m_param->GetValueChangedEvent(), m_updateCommand},
        {m_param->GetBeginCaptureEvent(), m_beginCaptureCommand},
        {m_param->GetEndCaptureEvent(), m_endCaptureCommand},
        {m_param->GetInfo().GetEventProvider(), m_infoCommand},
    };
    SetCommandLinks(links, connect);
}

void CBaseParamTextViewer::SetParam(const IConstCaptureParam* param)
{
    ConnectCommands(false);
    m_param = param;
    if (m_param == nullptr)
        return;
    ConnectCommands(true);
    Update();
}

bool CBaseParamTextViewer::IsCaptured() const
{
    return m_param != nullptr && m_param->IsCaptured();
}

void CBaseParamTextViewer::Update()
{
    if (m_param == nullptr)
        return;
    char* text = nullptr;
    m_formatter.Format(*m_param, &text);
    // Copied so the array from Format can be freed before any return or event handler.
    Core::CCharString formatted(text != nullptr ? text : "");
    delete[] text;
    // With a "{value}" template and "%.1f", 0.51 and 0.54 both give "0.5", so moving between them
    // notifies nothing.
    if (std::strcmp(formatted.GetString(), m_text.GetString()) == 0)
        return;
    m_text = std::move(formatted);
    m_valueChangedEvent.Notify();
}

} // namespace Orvex::DataModel::Controls
