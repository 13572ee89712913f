/*
 * Joins three parameter bindings to a mouse control and a keyboard control over graphics that draw
 * nothing. The width of the pad sets the x range and its height the y range, once on construction
 * and again on each reported size change. The z axis has no range taken from the size.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamPad.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIInvisibleParamPad::CGUIInvisibleParamPad(ICaptureParam* x, ICaptureParam* y, ICaptureParam* z,
                                             System::ITimerProvider* timers)
    : m_x(x), m_y(y), m_z(z), m_state(*this),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z),
      m_sizeCommand(this, &CGUIInvisibleParamPad::UpdateDragLengths)
{
    m_graphics.GetSizeChangedEvent().Connect(m_sizeCommand);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    UpdateDragLengths();
}

CGUIInvisibleParamPad::~CGUIInvisibleParamPad()
{
    DisconnectGraphicsEvents();
    // Members are destroyed in reverse order, the command before the graphics, so the link is cut
    // here while both still exist.
    m_graphics.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
}

void CGUIInvisibleParamPad::SetZAxisEnabled(bool enabled)
{
    // The binding and the fine-edit switches of both controls change together, so that mouse and
    // keyboard agree.
    m_z.SetEnabled(enabled);
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

void CGUIInvisibleParamPad::UpdateDragLengths()
{
    const Core::C2DSize size = m_graphics.GetSize();
    m_mouseControl.SetXPixelRange(size.width);
    m_mouseControl.SetYPixelRange(size.height);
    m_keyboardControl.SetXPixelRange(size.width);
    m_keyboardControl.SetYPixelRange(size.height);
}

} // namespace Orvex::DataModel::GUIWidgets
