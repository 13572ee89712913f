/*
 * Distributes the mouse, keyboard and focus events of one native host among the light widgets
 * drawn in it. The mouse target finds a widget by position, or uses the captured one, and hands it
 * the event shifted by that widget's offset; key and wheel events go to the focus widget instead.
 * The input manager holds the focus and capture that both targets share, while the mouse target
 * holds the hovered widget. Handlers may change the tree, so OnWidgetRemoved clears these
 * references, and several steps test them again after a handler has run.
 */
#include "Orvex/GUI/CLightWidgetAdapter.h"

#include "Orvex/GUI/CDummyEvent.h"
#include "Orvex/GUI/CEvent.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/GUI/CTranslatedMouseEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::GUI
{

using Core::C2DPoint;
using Private::CTranslatedMouseEvent;

namespace
{

CTranslatedMouseEvent Translate(ILightWidget& widget, const IMouseEvent& event)
{
    return CTranslatedMouseEvent(event, CLightWidgetAdapter::GetOffsetInHost(widget));
}

// Whether the candidate is the widget or lies inside its subtree.
bool IsInSubtree(ILightWidget* candidate, const ILightWidget* widget)
{
    // A null candidate skips the loop and gives false, which lets OnWidgetRemoved pass the hovered
    // widget without a null test.
    for (ILightWidget* level = candidate; level != nullptr; level = level->GetParentLightWidget())
    {
        if (level == widget)
            return true;
    }
    return false;
}

} // namespace

// ---- Input manager ----

CLightWidgetAdapter::CInputManager::CInputManager(CLightWidgetAdapter& host, CMouseTarget& mouseTarget)
    : m_host(host), m_mouseTarget(mouseTarget)
{
}

// Records the new focus, tells the old widget, then brings the host's native focus in line.
// m_focus changes before OnKillFocus runs, so that handler already sees the new state. An explicit
// call also cancels a pending auto-focus.
ILightWidget* CLightWidgetAdapter::CInputManager::SetFocusWidget(ILightWidget* widget)
{
    m_autoFocusPending = false;
    ILightWidget* const previous = m_focus;
    m_focus = widget;
    Private::CDummyEvent noMessage;
    if (widget != previous && previous != nullptr)
        previous->GetKeyboardTarget().OnKillFocus(noMessage);
    // Reached again when moving the native focus calls back into this method, for instance through
    // the keyboard target's OnKillFocus. The outer call is still handling the native side, so the
    // inner one stops after updating m_focus.
    if (m_movingNativeFocus)
        return previous;
    const bool wantsNativeFocus = widget != nullptr;
    // Focusing a widget in an unfocused host: SetFocus(true) raises the native message, the
    // keyboard target's OnSetFocus looks up m_focus, and the widget is told from there. If the
    // host already has the focus no such message comes, so the branch at the end tells the widget
    // directly.
    if (m_host.HasFocus() != wantsNativeFocus)
    {
        m_movingNativeFocus = true;
        // The native focus messages come back through the keyboard target,
        // which tells the new focus widget.
        m_host.SetFocus(wantsNativeFocus);
        m_movingNativeFocus = false;
        // A host that cannot take the focus (no window, hidden) still tells
        // the widget, so that its state matches HasFocus.
        if (wantsNativeFocus && !m_host.HasFocus() && m_focus == widget)
            widget->GetKeyboardTarget().OnSetFocus(noMessage);
    }
    else if (widget != nullptr)
    {
        widget->GetKeyboardTarget().OnSetFocus(noMessage);
    }
    return previous;
}

// A read that can change the focus: a pending auto-focus is settled here first, and m_focus is
// returned only afterwards, so the answer includes a widget focused on the way.
ILightWidget* CLightWidgetAdapter::CInputManager::GetFocusWidget()
{
    if (m_autoFocusPending)
    {
        // Cleared before the search because focusing the candidate can lead back here through the
        // keyboard target's OnSetFocus; with the flag still set it would start over.
        m_autoFocusPending = false;
        if (CLightWidget::IsInActiveWindow(&m_host) && m_host.IsMouseOver())
        {
            // The mouse position is in screen coordinates, while the widget search works in the
            // host's client coordinates.
            const C2DPoint point = ScreenToClientPoint(m_host.GetNativeHandle(), GetMousePosition());
            ILightWidget* const candidate = FindFocusableWidgetAt(*m_host.GetLightWidget(), point);
            if (candidate != nullptr && candidate->GetAutoFocus())
                candidate->SetFocus(true);
        }
    }
    return m_focus;
}

// Only swaps the pointer; neither the old nor the new widget is told.
ILightWidget* CLightWidgetAdapter::CInputManager::SetMouseCapture(ILightWidget* widget)
{
    ILightWidget* const previous = m_capture;
    m_capture = widget;
    return previous;
}

void CLightWidgetAdapter::CInputManager::EnableDragSource(bool enable)
{
    // Counts enables so that several widgets can have sources at once; a surplus disable stops at
    // 0.
    if (enable)
        ++m_dragSourceCount;
    else if (m_dragSourceCount > 0)
        --m_dragSourceCount;
}

void CLightWidgetAdapter::CInputManager::EnableDropTarget(const char* type, bool enable)
{
    if (type == nullptr)
        return;
    // Two counts move together: one for each type and a total over all types. Two widgets
    // announcing "a" and one announcing "b" give 2 and 1 and a total of 3. Disabling an unknown
    // type returns early, so the total stays the sum of the type counts.
    if (enable)
    {
        ++m_dropTypes[type];
        ++m_dropTargetCount;
        return;
    }
    const auto found = m_dropTypes.find(type);
    if (found == m_dropTypes.end())
        return;
    if (--found->second == 0)
        m_dropTypes.erase(found);
    --m_dropTargetCount;
}

int CLightWidgetAdapter::CInputManager::GetDropTypeCount(const char* type) const
{
    const auto found = type != nullptr ? m_dropTypes.find(type) : m_dropTypes.end();
    return found != m_dropTypes.end() ? found->second : 0;
}

void CLightWidgetAdapter::CInputManager::OnWidgetRemoved(ILightWidget* widget)
{
    if (widget == nullptr)
        return;
    // A focused, pressed or hovered descendant leaves with the widget too.
    if (m_focus != nullptr && IsInSubtree(m_focus, widget))
    {
        // m_focus is emptied before the call, so a handler that asks for the focus no longer gets
        // the leaving widget. The host's native focus is not touched. Capture and hover are then
        // dropped without a call to the widget.
        ILightWidget* const leaving = m_focus;
        m_focus = nullptr;
        Private::CDummyEvent noMessage;
        leaving->GetKeyboardTarget().OnKillFocus(noMessage);
    }
    if (m_capture != nullptr && IsInSubtree(m_capture, widget))
        m_capture = nullptr;
    if (IsInSubtree(m_mouseTarget.GetHoveredWidget(), widget))
        m_mouseTarget.SetHoveredWidget(nullptr);
}

// ---- Mouse ----

CLightWidgetAdapter::CMouseTarget::CMouseTarget(ILightWidget& root, CLightWidgetAdapter& host,
                                                CInputManager& inputManager)
    : m_root(root), m_host(host), m_inputManager(inputManager)
{
}

// Captures the widget under the pointer, sends it the button-down, and may then move the focus. A
// press on empty space clears the capture. Capturing before the handler runs matters:
// OnWidgetRemoved drops the capture, which is how the test below notices a removal without
// touching the widget.
void CLightWidgetAdapter::CMouseTarget::Press(const IMouseEvent& event, bool left)
{
    const C2DPoint point = event.GetPosition();
    ILightWidget* const pressed = FindLightWidgetAt(m_root, point);
    m_inputManager.SetMouseCapture(pressed);
    if (pressed == nullptr)
        return;
    const CTranslatedMouseEvent moved = Translate(*pressed, event);
    if (left)
        pressed->GetMouseTarget().OnLeftButtonDown(moved);
    else
        pressed->GetMouseTarget().OnRightButtonDown(moved);
    // The handler may have taken the widget out of the tree.
    if (m_inputManager.GetMouseCapture() != pressed || pressed->GetAcceptFocus())
        return;
    // Reached only for a pressed widget that does not accept focus itself. The search runs after
    // the handler, so it sees the tree as the handler left it.
    if (ILightWidget* focusable = FindFocusableWidgetAt(m_root, point))
        focusable->SetFocus(true);
}

// The captured widget gets the button-up wherever the pointer is. Without a capture the widget
// under the pointer gets it, but no click, since a click needs the capture that Press set.
void CLightWidgetAdapter::CMouseTarget::Release(const IMouseEvent& event, bool left)
{
    ILightWidget* target = m_inputManager.GetMouseCapture();
    if (target == nullptr)
        target = FindLightWidgetAt(m_root, event.GetPosition());
    if (target != nullptr)
    {
        const CTranslatedMouseEvent moved = Translate(*target, event);
        IMouseTarget& widgetTarget = target->GetMouseTarget();
        if (left)
            widgetTarget.OnLeftButtonUp(moved);
        else
            widgetTarget.OnRightButtonUp(moved);
        // Asked after the button-up: a widget removed meanwhile gets no click.
        if (m_inputManager.HasMouseCapture(target))
        {
            if (left)
                widgetTarget.OnLeftClick(moved);
            else
                widgetTarget.OnRightClick(moved);
        }
    }
    // With both buttons held, releasing one keeps the capture, so the second button-up still
    // reaches the pressed widget; the last release ends it.
    if (!event.IsAnyButtonDown())
        m_inputManager.SetMouseCapture(nullptr);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    Press(event, true);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    Press(event, false);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    Release(event, true);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    Release(event, false);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    if (ILightWidget* target = FindLightWidgetAt(m_root, event.GetPosition()))
        target->GetMouseTarget().OnLeftDoubleClick(Translate(*target, event));
}

void CLightWidgetAdapter::CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    // The captured widget comes first; the position decides only when there is none.
    ILightWidget* target = m_inputManager.GetMouseCapture();
    if (target == nullptr)
        target = FindLightWidgetAt(m_root, event.GetPosition());
    if (target != nullptr)
        target->GetMouseTarget().OnRightDoubleClick(Translate(*target, event));
}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    m_hovered = nullptr;
    const C2DPoint point = event.GetPosition();
    ILightWidget* const entered = FindLightWidgetAt(m_root, point);
    if (entered == nullptr)
        return;
    entered->GetMouseTarget().OnMouseEnter(Translate(*entered, event));
    m_hovered = entered;
    // Hovering moves the focus only in the active window, only when the entered widget does not
    // accept focus itself, and only to a widget that asks for auto-focus.
    if (entered->GetAcceptFocus() || !CLightWidget::IsInActiveWindow(&m_host))
        return;
    ILightWidget* const focusable = FindFocusableWidgetAt(m_root, point);
    if (focusable != nullptr && focusable->GetAutoFocus())
        focusable->SetFocus(true);
}

// Turns plain moves into enter, move and leave. Going from A to B without a capture, A gets
// OnMouseLeave and B OnMouseEnter on the first event, and B gets OnMouseMove from the next one on.
// A captured widget stays the target even when the pointer is over another.
void CLightWidgetAdapter::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    ILightWidget* const capture = m_inputManager.GetMouseCapture();
    ILightWidget* const target = capture != nullptr ? capture : FindLightWidgetAt(m_root, event.GetPosition());
    const bool isCapture = target != nullptr && target == capture;
    bool outside = false;
    if (isCapture)
    {
        const CTranslatedMouseEvent moved = Translate(*target, event);
        outside = !target->HitTest(moved.GetPosition());
        // A captured widget is left once, when the pointer goes outside it; clearing m_hovered
        // sends later moves to the outside case below.
        if (outside && target->IsMouseOver())
        {
            target->GetMouseTarget().OnMouseLeave(moved);
            m_hovered = nullptr;
        }
    }
    if (m_hovered != nullptr && m_hovered != target)
    {
        ILightWidget* const left = m_hovered;
        m_hovered = nullptr;
        left->GetMouseTarget().OnMouseLeave(Private::CEvent(event.GetNativeEvent()));
    }
    // A widget still set here is the target, because the step above cleared a different one; that
    // also means the target is not null.
    if (m_hovered != nullptr)
    {
        target->GetMouseTarget().OnMouseMove(Translate(*target, event));
        return;
    }
    if (target == nullptr)
        return;
    if (isCapture && outside)
    {
        // The pressed widget follows the pointer outside without being
        // hovered.
        target->GetMouseTarget().OnMouseMove(Translate(*target, event));
        return;
    }
    m_hovered = target;
    target->GetMouseTarget().OnMouseEnter(Translate(*target, event));
}

bool CLightWidgetAdapter::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    ILightWidget* const target = m_inputManager.GetMouseCapture();
    if (target == nullptr)
        return false;
    const CTranslatedMouseEvent moved = Translate(*target, event);
    // When the pointer is dragged back into the captured widget, it gets OnMouseEnter before the
    // drag call. The matching OnMouseLeave comes after the drag call, so the order is enter, drag,
    // leave.
    if (m_hovered == nullptr && target->HitTest(moved.GetPosition()))
    {
        m_hovered = target;
        target->GetMouseTarget().OnMouseEnter(moved);
    }
    const bool handled = target->GetMouseTarget().OnMouseDrag(moved);
    // m_hovered is tested first: if the drag handler removed the widget, OnWidgetRemoved has
    // emptied it and the target is not used again.
    if (m_hovered != nullptr && target->IsMouseOver() && !target->HitTest(moved.GetPosition()))
    {
        target->GetMouseTarget().OnMouseLeave(moved);
        m_hovered = nullptr;
    }
    return handled;
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    if (ILightWidget* target = FindLightWidgetAt(m_root, event.GetPosition()))
        target->GetMouseTarget().OnMouseHover(Translate(*target, event));
}

void CLightWidgetAdapter::CMouseTarget::OnMouseLeave(const IEvent& event)
{
    // While the host holds the native capture, the pressed widget keeps its own, so a drag that
    // leaves the host still reaches it.
    if (!m_host.HasMouseCapture())
        m_inputManager.SetMouseCapture(nullptr);
    if (m_hovered != nullptr)
    {
        ILightWidget* const left = m_hovered;
        m_hovered = nullptr;
        left->GetMouseTarget().OnMouseLeave(event);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    // The wheel follows the focus, not the pointer, and the event is passed on without shifting
    // its position. Looking up the focus may settle a pending auto-focus first.
    if (ILightWidget* focus = m_inputManager.GetFocusWidget())
        focus->GetMouseTarget().OnMouseWheel(event);
}

// ---- Keyboard ----

void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (ILightWidget* focus = m_inputManager.GetFocusWidget())
        focus->GetKeyboardTarget().OnKeyDown(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (ILightWidget* focus = m_inputManager.GetFocusWidget())
        focus->GetKeyboardTarget().OnKeyUp(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    if (ILightWidget* focus = m_inputManager.GetFocusWidget())
        focus->GetKeyboardTarget().OnHotKey(event);
}

bool CLightWidgetAdapter::CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    ILightWidget* const focus = m_inputManager.GetFocusWidget();
    return focus != nullptr && focus->GetKeyboardTarget().WantsKey(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    // This is the way back from SetFocusWidget: it stores the widget before moving the native
    // focus, so the lookup here finds the new one.
    if (ILightWidget* focus = m_inputManager.GetFocusWidget())
        focus->GetKeyboardTarget().OnSetFocus(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKillFocus(const IEvent&)
{
    // Losing the native focus also takes it from the light widget, which gets its own OnKillFocus.
    // If SetFocusWidget(nullptr) caused the loss, m_focus is already null and the widget is not
    // told twice.
    m_inputManager.SetFocusWidget(nullptr);
    m_inputManager.SetMouseCapture(nullptr);
}

} // namespace Orvex::GUI
