/*
 * Puts one parameter binding behind separate mouse and keyboard controls; only the mouse control
 * is given the visual state.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleParamKnob::CGUIInvisibleParamKnob(ICaptureParam* param, System::ITimerProvider* timers)
    : m_binding(param), m_state(*this),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, &m_state, m_binding, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_binding)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
}

CGUIInvisibleParamKnob::~CGUIInvisibleParamKnob()
{
    DisconnectGraphicsEvents();
}

void CGUIInvisibleParamKnob::SetPixelRange(std::int32_t pixels)
{
    // Set in both, since a change to only one would leave drags and key steps on different scales.
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Orvex::DataModel::GUIWidgets
