/*
 * Keeps a native button in step with an action control. The control's two events update the
 * button's enabled state and text, while a click goes the other way and executes the current
 * action.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysActionButton.h"

#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUISysActionButton::CGUISysActionButton(Objects::IConstAction* action)
    : m_control(action), m_enabledCommand(this, &CGUISysActionButton::OnEnabledChanged),
      m_actionCommand(this, &CGUISysActionButton::OnActionChanged)
{
    m_control.GetEnabledChangedEvent().Connect(m_enabledCommand);
    m_control.GetActionChangedEvent().Connect(m_actionCommand);
    // The control already holds its action before the commands are connected, so the first state
    // is copied by hand.
    OnEnabledChanged();
    OnActionChanged();
}

CGUISysActionButton::~CGUISysActionButton()
{
    m_control.GetEnabledChangedEvent().DisconnectAll(&m_enabledCommand);
    m_control.GetActionChangedEvent().DisconnectAll(&m_actionCommand);
}

void CGUISysActionButton::OnClicked()
{
    Objects::IConstAction* action = m_control.GetAction();
    // The control is asked again at the click, so the button's own enabled state does not decide
    // alone.
    if (action != nullptr && m_control.IsEnabled())
        action->Execute();
}

void CGUISysActionButton::OnEnabledChanged()
{
    SetEnabled(m_control.IsEnabled());
}

void CGUISysActionButton::OnActionChanged()
{
    // Without an action the button keeps its previous text.
    if (const Objects::IConstAction* action = m_control.GetAction())
        SetText(action->GetInfo().GetName());
}

} // namespace Orvex::DataModel::GUIWidgets
