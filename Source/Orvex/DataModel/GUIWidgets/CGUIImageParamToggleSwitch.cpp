/*
 * The input control gets the binding and the visual state; the picture gets only the state.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(ICaptureParam* param)
    : m_binding(param), m_state(*this), m_graphics(m_state),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), m_binding, m_state)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    // Set on the binding here, since the graphics are not given it.
    m_binding.SetPositionsCount(2);
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
