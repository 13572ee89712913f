/*
 * Wires one parameter binding to a mouse control and a keyboard control over graphics that draw
 * nothing. A size change reaches UpdateDragLength through a connected command, which gives both
 * controls the side of the area that the slider runs along. A fixed range sets a flag that stops
 * this automatic update.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleParamLinearSlider::CGUIInvisibleParamLinearSlider(ICaptureParam* param, System::ITimerProvider* timers)
    : m_binding(param), m_state(*this),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, &m_state, m_binding, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_binding),
      m_sizeCommand(this, &CGUIInvisibleParamLinearSlider::UpdateDragLength)
{
    m_graphics.GetSizeChangedEvent().Connect(m_sizeCommand);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    // Gives both controls a range from the current size, before a size change has been reported.
    UpdateDragLength();
}

CGUIInvisibleParamLinearSlider::~CGUIInvisibleParamLinearSlider()
{
    DisconnectGraphicsEvents();
    // The command is destroyed before m_graphics, so the event must let go of it first.
    m_graphics.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
}

void CGUIInvisibleParamLinearSlider::SetPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

void CGUIInvisibleParamLinearSlider::SetOrientation(bool horizontal)
{
    if (horizontal == m_mouseControl.IsHorizontal())
        return;
    m_mouseControl.SetHorizontal(horizontal);
    UpdateDragLength();
}

void CGUIInvisibleParamLinearSlider::SetFixedPixelRange(std::int32_t pixels)
{
    // The flag only blocks UpdateDragLength; a later direct SetPixelRange still replaces the
    // range.
    m_fixedPixelRange = true;
    SetPixelRange(pixels);
}

void CGUIInvisibleParamLinearSlider::UpdateDragLength()
{
    if (m_fixedPixelRange)
        return;
    const Core::C2DSize size = m_graphics.GetSize();
    // A 200 by 20 area gives 200 pixels when horizontal and 20 when vertical.
    SetPixelRange(m_mouseControl.IsHorizontal() ? size.width : size.height);
}

} // namespace Orvex::DataModel::GUIWidgets
