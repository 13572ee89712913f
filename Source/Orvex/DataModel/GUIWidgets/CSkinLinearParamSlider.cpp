/*
 * Assembles a slider from a binding, a push state, graphics and mouse and keyboard handlers, and
 * feeds both handlers the same pixel range. A size change of the bar runs UpdatePixelRange through
 * a command until a fixed range is set. The parts are built from references to one another, so
 * their declaration order in the class matters.
 */
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

CSkinLinearParamSlider::CSkinLinearParamSlider(ICaptureParam* param, System::ITimerProvider* timers)
    : m_binding(param), m_state(*this), m_graphics(m_binding, GetStateValue()),
      m_mouseTarget(&CLightWidget::GetMouseHandler(), *this, &m_state, m_binding, timers, &m_graphics),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_binding),
      m_pixelRangeCommand(this, &CSkinLinearParamSlider::UpdatePixelRange)
{
    ConnectGraphicsEvents();
    m_graphics.GetBar().GetSizeChangedEvent().Connect(m_pixelRangeCommand);
    SetAutoFocus(true);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    // The command is declared after the graphics and so is destroyed first; the bar's event must
    // drop it before that.
    m_graphics.GetBar().GetSizeChangedEvent().DisconnectAll(&m_pixelRangeCommand);
    DisconnectGraphicsEvents();
}

void CSkinLinearParamSlider::SetOrientation(bool horizontal)
{
    m_graphics.SetHorizontal(horizontal);
    m_mouseTarget.SetHorizontal(horizontal);
}

void CSkinLinearParamSlider::SetPixelRange(std::int32_t pixels)
{
    m_mouseTarget.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

void CSkinLinearParamSlider::SetFixedPixelRange(std::int32_t pixels)
{
    // Nothing in the class clears this flag, so later size changes leave the range alone, though
    // explicit calls can still replace it.
    m_fixedPixelRange = true;
    SetPixelRange(pixels);
}

void CSkinLinearParamSlider::UpdatePixelRange()
{
    if (m_fixedPixelRange)
        return;
    // Margins that fill the bar leave no range: drags and steps then move
    // nothing rather than the value jumping from end to end.
    SetPixelRange(std::max(0, m_graphics.GetActiveLength()));
}

void CSkinLinearParamSlider::SetFineEditEnabled(bool enabled)
{
    m_mouseTarget.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

} // namespace Orvex::DataModel::GUIWidgets
