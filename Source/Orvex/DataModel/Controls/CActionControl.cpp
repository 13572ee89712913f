/*
 * Follows one action at a time and repeats its enabled and description events as the control's
 * own. Bind makes every switch, including the release in the destructor. It moves the two relay
 * commands from the old action to the new one before notifying.
 */
#include "Orvex/DataModel/Controls/CActionControl.h"

#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"

namespace Orvex::DataModel::Controls
{

CActionControl::CActionControl(Objects::IConstAction* action)
    : m_enabledRelay(this, &CActionControl::OnEnabledChanged),
      m_descriptionRelay(this, &CActionControl::OnDescriptionChanged)
{
    if (action != nullptr)
        Bind(action);
}

CActionControl::~CActionControl()
{
    Bind(nullptr);
}

bool CActionControl::IsEnabled() const
{
    return m_action != nullptr && m_action->IsEnabled();
}

void CActionControl::ConnectRelays(bool connect)
{
    if (m_action == nullptr)
        return;
    Core::IEventProvider& enabled = m_action->GetEnabledChangedEvent();
    Core::IEventProvider& description = m_action->GetInfo().GetEventProvider();
    if (connect)
    {
        enabled.Connect(m_enabledRelay);
        description.Connect(m_descriptionRelay);
    }
    else
    {
        enabled.DisconnectAll(&m_enabledRelay);
        description.DisconnectAll(&m_descriptionRelay);
    }
}

void CActionControl::Bind(Objects::IConstAction* action)
{
    // A press in progress belongs to the action it started on.
    EndCapture();
    // Taken from the old action: going from enabled to disabled notifies below, while enabled to
    // enabled does not.
    const bool wasEnabled = IsEnabled();
    // Must precede the assignment, since ConnectRelays reaches the old action's events through
    // m_action.
    ConnectRelays(false);
    m_action = action;
    if (m_action == nullptr)
        return;
    ConnectRelays(true);
    m_actionChangedEvent.Notify();
    if (IsEnabled() != wasEnabled)
        m_enabledChangedEvent.Notify();
    m_descriptionChangedEvent.Notify();
}

} // namespace Orvex::DataModel::Controls
