/*
 * Copies the main action's enabled flag onto the widget whenever it changes; the right-click
 * action has no say in it. One input control serves both actions.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction* action,
                                                     Objects::IConstAction* rightAction)
    : m_action(action), m_rightAction(rightAction), m_state(*this),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_action,
                    m_rightAction, m_state),
      m_enabledCommand(this, &CGUIInvisibleActionButton::UpdateEnabled)
{
    m_action.GetEnabledChangedEvent().Connect(m_enabledCommand);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    // The event reports only changes, so the starting state is copied here.
    UpdateEnabled();
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton()
{
    // Must come before m_enabledCommand is destroyed, as the action could still call it.
    m_action.GetEnabledChangedEvent().DisconnectAll(&m_enabledCommand);
    DisconnectGraphicsEvents();
}

void CGUIInvisibleActionButton::UpdateEnabled()
{
    SetEnabled(m_action.IsEnabled());
}

} // namespace Orvex::DataModel::GUIWidgets
