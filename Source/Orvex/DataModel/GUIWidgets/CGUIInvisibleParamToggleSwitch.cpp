/*
 * Routes mouse and keyboard input through one user control to a two-position parameter binding,
 * over graphics that draw nothing.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(ICaptureParam* param)
    : m_binding(param), m_state(*this),
      m_userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), m_binding, m_state)
{
    // Two positions leave only 0 and 1, for released and held.
    m_binding.SetPositionsCount(2);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
