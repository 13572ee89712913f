/*
 * Joins one parameter binding to a film-strip picture, a mouse control and a keyboard control; the
 * picture and the mouse control share one visual state.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(ICaptureParam* param, System::ITimerProvider* timers)
    : m_binding(param), m_state(*this), m_graphics(m_binding, m_state),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, &m_state, m_binding, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_binding)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    // The members, m_graphics among them, are destroyed only after this body.
    DisconnectGraphicsEvents();
}

void CGUIImageParamKnob::SetPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Orvex::DataModel::GUIWidgets
