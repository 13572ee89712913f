/*
 * Turns a watched parameter's value into a stored position. Value changes and configuration
 * changes each have a command that ends in Refresh, which converts through the inherited
 * configuration and notifies on a difference; the parameter's capture events go straight to the
 * mirror. ConnectParam switches parameters, and its steps depend on their order.
 */
#include "Orvex/DataModel/Controls/CBaseParamViewer.h"

#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/DataModel/Controls/CommandLinks.h"

namespace Orvex::DataModel::Controls
{

CBaseParamViewer::CBaseParamViewer(const IConstCaptureParam* param)
    : m_updateCommand(this, &CBaseParamViewer::Refresh),
      m_captureBeginCommand(&m_paramCapture, &Core::CCapture::BeginCapture),
      m_captureEndCommand(&m_paramCapture, &Core::CCapture::EndCapture),
      m_refreshCommand(this, &CBaseParamViewer::Refresh)
{
    // Connected before the parameter, so that a configuration change raised while its description
    // is taken over already finds Refresh listening.
    GetChangedEvent().Connect(m_refreshCommand);
    ConnectParam(param);
}

CBaseParamViewer::~CBaseParamViewer()
{
    ConnectCommands(false);
    m_param = nullptr;
    GetChangedEvent().DisconnectAll(&m_refreshCommand);
}

void CBaseParamViewer::ConnectCommands(bool connect)
{
    if (m_param == nullptr)
        return;
    const CommandLink links[] = {
        {m_param->GetValueChangedEvent(), m_updateCommand},
        {m_param->GetBeginCaptureEvent(), m_captureBeginCommand},
        {m_param->GetEndCaptureEvent(), m_captureEndCommand},
    };
    SetCommandLinks(links, connect);
}

void CBaseParamViewer::ConnectParam(const IConstCaptureParam* param)
{
    // Works on the parameter still held in m_param, so it must run before the assignment below;
    // otherwise the old parameter keeps commands that point into this object.
    ConnectCommands(false);
    m_param = param;
    if (m_param == nullptr)
    {
        SetParamInfo(nullptr);
        return;
    }
    ConnectCommands(true);
    // The mirror starts from the new parameter's state: a capture opened
    // before the connection still gets its end.
    if (m_param->IsCaptured())
        m_paramCapture.BeginCapture();
    else
        m_paramCapture.EndCapture();
    SetParamInfo(&m_param->GetInfo());
    Refresh();
}

void CBaseParamViewer::Refresh()
{
    if (m_param == nullptr)
        return;
    const double position = ValueToPosition(m_param->GetValue(), true);
    if (Core::FloatEquals(position, m_position))
        return;
    m_position = position;
    m_positionChangedEvent.Notify();
}

bool CBaseParamViewer::IsOutOfRange() const
{
    if (m_param == nullptr)
        return false;
    const double value = m_param->GetValue();
    const Objects::IConstParamInfo& info = m_param->GetInfo();
    // Both limits count as inside: with 0 to 10, a value of 10 is in range and 10.5 is not.
    return value < info.GetMin() || value > info.GetMax();
}

} // namespace Orvex::DataModel::Controls
