/*
 * Passes mouse and keyboard input that reaches a light widget on to its replaceable handler and
 * then to its events. Most methods run the handler first, then m_nativeEvent, then the event for
 * that kind of input; presses, entering and focus changes bring the widget's own state up to date
 * before the handler sees them. Where a call goes through SurvivesHandler, a false answer ends the
 * method before the owner is used again.
 */
#include "Orvex/GUI/CLightWidget.h"

#include "Orvex/GUI/IHotKeyEvent.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::GUI
{

bool CLightWidget::IsInActiveWindow(IWidget* host)
{
    // A host without a native handle is never active. The root is also tested below, so that two
    // null handles do not compare as the same window.
    if (host == nullptr || !host->GetNativeHandle())
        return false;
    const Platform::Windowing::WindowHandle root = host->GetRootHandle();
    return root && root == GetActiveTopWindow();
}

// ---- Mouse ----

void CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    m_mouseOver = over;
    m_owner.UpdateState();
}

// Runs before the handler of either button, so the handler finds the mouse-over state set and the
// focus already asked for. Listeners of m_nativeEvent hear of the press before the focus request.
void CLightWidget::CLightMouseTarget::Press(const IMouseEvent& event)
{
    SetMouseOver(true);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    Press(event);
    m_owner.GetMouseHandler().OnLeftButtonDown(event);
    m_owner.m_mouseButtonEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    // The handler may run any code, so the owner's events are raised only on a true answer. The
    // other release, click and double-click methods, and key down and up, follow the same rule.
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnLeftButtonUp(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseButtonEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnLeftClick(const IMouseEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnLeftClick(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseButtonEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnLeftDoubleClick(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseButtonEvent.Notify(event);
    m_owner.m_doubleClickEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    Press(event);
    m_owner.GetMouseHandler().OnRightButtonDown(event);
    m_owner.m_mouseButtonEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnRightButtonUp(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseButtonEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnRightClick(const IMouseEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnRightClick(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetMouseHandler().OnRightDoubleClick(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
}

// The handler comes last here, after the listeners and a possible focus change. Automatic focus is
// limited to the active window, so that moving the mouse over a window in the background does not
// pull the focus into it.
void CLightWidget::CLightMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    SetMouseOver(true);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseOverChangedEvent.Notify();
    if (m_autoFocus && IsInActiveWindow(m_owner.GetParentWidget()))
        m_owner.SetFocus(true);
    m_owner.GetMouseHandler().OnMouseEnter(event);
}

void CLightWidget::CLightMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    m_owner.GetMouseHandler().OnMouseMove(event);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseMoveEvent.Notify(event.GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    SetMouseOver(true);
    m_owner.GetMouseHandler().OnMouseHover(event);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseHoverEvent.Notify(event.GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseLeave(const IEvent& event)
{
    SetMouseOver(false);
    m_owner.GetMouseHandler().OnMouseLeave(event);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_mouseOverChangedEvent.Notify();
}

// The handler's answer is kept until the listeners have been told, then returned; listeners have
// no say in it.
bool CLightWidget::CLightMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    const bool handled = m_owner.GetMouseHandler().OnMouseDrag(event);
    m_owner.m_nativeEvent.Notify(event);
    return handled;
}

void CLightWidget::CLightMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_owner.GetMouseHandler().OnMouseWheel(event);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_wheelEvent.Notify(event);
}

// ---- Keyboard ----

void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetKeyboardHandler().OnKeyDown(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_keyDownHandlers.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (!m_owner.SurvivesHandler([&] { m_owner.GetKeyboardHandler().OnKeyUp(event); }))
        return;
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_keyUpHandlers.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    m_owner.GetKeyboardHandler().OnHotKey(event);
    m_owner.m_nativeEvent.Notify(event);
}

// A key is wanted when the handler or a registered key-down or key-up handler accepts it. The
// tests stop at the first yes, so the later ones may not be asked; m_nativeEvent is raised either
// way.
bool CLightWidget::CLightKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    const bool wanted = m_owner.GetKeyboardHandler().WantsKey(event) || m_owner.m_keyDownHandlers.Accepts(event) ||
                        m_owner.m_keyUpHandlers.Accepts(event);
    m_owner.m_nativeEvent.Notify(event);
    return wanted;
}

// Serves both directions. The state is updated first, so the handler and listeners see the
// widget's new look. m_focusChangedEvent does not say whether focus came or went; a listener must
// ask the widget.
void CLightWidget::CLightKeyboardTarget::FocusChanged(const IEvent& event, bool gained)
{
    m_owner.UpdateState();
    if (gained)
        m_owner.GetKeyboardHandler().OnSetFocus(event);
    else
        m_owner.GetKeyboardHandler().OnKillFocus(event);
    m_owner.m_nativeEvent.Notify(event);
    m_owner.m_focusChangedEvent.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(const IEvent& event)
{
    FocusChanged(event, true);
}

void CLightWidget::CLightKeyboardTarget::OnKillFocus(const IEvent& event)
{
    FocusChanged(event, false);
}

} // namespace Orvex::GUI
