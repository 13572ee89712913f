/*
 * Wires one binding and one visual state into both the picture and the click handling, so both
 * work on the same parameter.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamButton::CGUIImageParamButton(ICaptureParam* param)
    : m_binding(param), m_state(*this), m_graphics(m_binding, m_state),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_binding, m_state)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamButton::~CGUIImageParamButton()
{
    // Runs while m_graphics still exists: members are destroyed after this body.
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
