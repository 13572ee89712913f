/*
 * Sends mouse, keyboard and focus events back to the window procedure they came from, by way of
 * the native event each one carries. Keys are the special case: WantsKey first asks the window
 * which keys it takes, and IsKeyWanted reads that answer.
 */
#include "Orvex/GUI/CNativeInputTargets.h"

#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IHotKeyEvent.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/IWindowProc.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/WidgetMessages.h"

namespace Orvex::GUI
{

void CNativeMouseTarget::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeMouseTarget::OnLeftButtonDown(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnLeftButtonUp(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnLeftDoubleClick(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnRightButtonDown(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnRightButtonUp(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnRightDoubleClick(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnMouseMove(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnMouseHover(const IMouseEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnMouseLeave(const IEvent& event) { PassOn(event); }
void CNativeMouseTarget::OnMouseWheel(const IMouseWheelEvent& event) { PassOn(event); }

void CNativeKeyboardTarget::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeKeyboardTarget::OnKeyDown(const IKeyEvent& event) { PassOn(event); }
void CNativeKeyboardTarget::OnKeyUp(const IKeyEvent& event) { PassOn(event); }
void CNativeKeyboardTarget::OnHotKey(const IHotKeyEvent& event) { PassOn(event); }
void CNativeKeyboardTarget::OnSetFocus(const IEvent& event) { PassOn(event); }
void CNativeKeyboardTarget::OnKillFocus(const IEvent& event) { PassOn(event); }

// Asks with a WM_GETDLGCODE event of its own, so the answer lands in the query and the result of
// the key's own event stays untouched. The key code travels along in wParam, because a window may
// answer differently for different keys.
bool CNativeKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    const INativeEvent& native = event.GetNativeEvent();
    CWin32NativeEvent query(native.GetHandle(), WidgetMessages::WM_GETDLGCODE, native.GetWParam(), 0);
    m_windowProc.CallDefaultWindowProc(query);
    return IsKeyWanted(query.GetResult(), event.GetKey());
}

// Tests the flags from the broadest to the narrowest; the first group that applies decides. A code
// with just DLGC_WANTARROWS takes kArrowUp but refuses kCharacter and kTab.
bool CNativeKeyboardTarget::IsKeyWanted(std::int64_t code, int key)
{
    using namespace WidgetMessages;
    if ((code & DLGC_WANTMESSAGE) != 0)
        return true;
    // Must come before the switch: an edit control takes characters and arrows here even when the
    // flags for those are not set.
    if ((code & DLGC_HASSETSEL) != 0)
    {
        // An edit control: everything but the keys a dialog acts on.
        if (key == Keys::kEnter || key == Keys::kEsc)
            return false;
        if (key == Keys::kTab)
            return (code & DLGC_WANTTAB) != 0;
        return true;
    }
    switch (key)
    {
    case Keys::kCharacter:
        return (code & DLGC_WANTCHARS) != 0;
    // Enter belongs to a default push button alone; Space, below, works for any of the four button
    // kinds.
    case Keys::kEnter:
        return (code & DLGC_DEFPUSHBUTTON) != 0;
    case Keys::kSpace:
        return (code & (DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) != 0;
    case Keys::kTab:
        return (code & DLGC_WANTTAB) != 0;
    case Keys::kArrowUp:
    case Keys::kArrowDown:
    case Keys::kArrowLeft:
    case Keys::kArrowRight:
        return (code & DLGC_WANTARROWS) != 0;
    default:
        return false;
    }
}

} // namespace Orvex::GUI
