/*
 * Connects one parameter binding and one visual state to a combined mouse and keyboard control.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamButton.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleParamButton::CGUIInvisibleParamButton(ICaptureParam* param)
    : m_binding(param), m_state(*this),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_binding, m_state)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton()
{
    // m_graphics is a member and so still exists here.
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
