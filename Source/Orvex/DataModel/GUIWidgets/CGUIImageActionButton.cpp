/*
 * Keeps the button's enabled state equal to its left action's, through a command on the action's
 * event that runs UpdateEnabled.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageActionButton.h"

namespace Orvex::DataModel::GUIWidgets
{

// The base class handlers are named explicitly, because the overrides return m_userControl, which
// is still being built here.
CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction* leftAction, Objects::IConstAction* rightAction)
    : m_leftAction(leftAction), m_rightAction(rightAction), m_state(*this), m_graphics(m_state),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_leftAction,
                    m_rightAction, m_state),
      m_enableCommand(this, &CGUIImageActionButton::UpdateEnabled)
{
    m_leftAction.GetEnabledChangedEvent().Connect(m_enableCommand);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    // Takes the state the action already has, as the event reports only later changes.
    UpdateEnabled();
}

CGUIImageActionButton::~CGUIImageActionButton()
{
    m_leftAction.GetEnabledChangedEvent().DisconnectAll(&m_enableCommand);
    DisconnectGraphicsEvents();
}

void CGUIImageActionButton::UpdateEnabled()
{
    SetEnabled(m_leftAction.IsEnabled());
}

} // namespace Orvex::DataModel::GUIWidgets
