/*
 * Wraps the native combo box, which holds the items and the selection, so the methods here are
 * mostly messages to it. They go through SendToControl, which copes with a missing control, except
 * where text is sent. Notifications come back reflected into OnNativeEvent, which calls the
 * matching handler method and then the base. Create and Show together keep redrawing switched off
 * in the control while the list is hidden.
 */
#include "Orvex/GUI/Widgets/CDropDownListWidgetBase.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Widgets/IDropDownListEventsHandler.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

CDropDownListWidgetBase::CDropDownListWidgetBase()
{
    SetSize(Core::C2DSize(75, 23));
}

CDropDownListWidgetBase::~CDropDownListWidgetBase() = default;

// Without a control the answer is CB_ERR, the control's own failure value, so callers handle both
// cases alike.
std::intptr_t CDropDownListWidgetBase::SendToControl(std::uint32_t id, std::uintptr_t wParam,
                                                     std::intptr_t lParam) const
{
    if (!HasNativeHandle())
        return C::CB_ERR;
    return W::WindowSystem::Instance().Send(GetNativeHandle(), id, wParam, lParam);
}

int CDropDownListWidgetBase::AddString(const char* text)
{
    // Tests the handle itself because the text goes through SendText, not SendToControl. A null
    // text adds an empty item.
    if (!HasNativeHandle())
        return static_cast<int>(C::CB_ERR);
    return static_cast<int>(NativeControls::SendText(GetNativeHandle(), C::CB_ADDSTRING, 0, text != nullptr ? text : ""));
}

int CDropDownListWidgetBase::GetCount() const
{
    const std::intptr_t count = SendToControl(C::CB_GETCOUNT, 0, 0);
    // CB_ERR is negative and becomes 0, so a loop over the count does nothing without a control.
    return count > 0 ? static_cast<int>(count) : 0;
}

int CDropDownListWidgetBase::GetSelectedIndex() const
{
    return static_cast<int>(SendToControl(C::CB_GETCURSEL, 0, 0));
}

void CDropDownListWidgetBase::SetSelectedIndex(int index)
{
    // The index is widened with its sign, so -1 arrives as -1 and clears the selection.
    SendToControl(C::CB_SETCURSEL, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(index)), 0);
    CWidgetRoot::InvalidateAll();
}

void CDropDownListWidgetBase::InitStorage(int itemCount, int bytes)
{
    // Only reserves memory and adds no items. Negative values count as 0: (-5, 200) sends 0 and
    // 200.
    SendToControl(C::CB_INITSTORAGE, static_cast<std::uintptr_t>(itemCount > 0 ? itemCount : 0),
                  bytes > 0 ? bytes : 0);
}

void CDropDownListWidgetBase::ResetContent()
{
    SendToControl(C::CB_RESETCONTENT, 0, 0);
    CWidgetRoot::InvalidateAll();
}

bool CDropDownListWidgetBase::Create(IWidget& parent)
{
    NativeControls::InitializeCommonControls();
    if (!CreateNativeControl(W::WS_EX_CLIENTEDGE, C::kComboBoxClass, "",
                             W::WS_CHILD | W::WS_VSCROLL | W::WS_TABSTOP | C::CBS_DROPDOWNLIST, &parent))
        return false;
    // A list created hidden starts in the state Show(false) would leave, until Show(true) switches
    // redrawing on again.
    if (!IsShown())
        SendToControl(C::WM_SETREDRAW, 0, 0);
    m_font.SendTo(GetNativeHandle());
    return HasNativeHandle();
}

// Without a control only the base call runs, and Create catches up on the redraw switch.
void CDropDownListWidgetBase::Show(bool shown)
{
    if (HasNativeHandle())
    {
        if (shown)
        {
            // Switching redraw on does not by itself repaint what was skipped, hence the
            // invalidation after it.
            SendToControl(C::WM_SETREDRAW, 1, 0);
            // The whole control with its frame: what was skipped while
            // hidden.
            W::WindowSystem::Instance().InvalidateRect(GetNativeHandle(), nullptr, true);
        }
        else
        {
            SendToControl(C::WM_SETREDRAW, 0, 0);
        }
    }
    CWidget::Show(shown);
}

void CDropDownListWidgetBase::OnNativeEvent(INativeEvent& event)
{
    switch (NativeControls::ReflectedCommandCode(event))
    {
    case C::CBN_SELCHANGE:
        // The control has already changed its selection when it sends this, so the handler
        // receives the new index.
        if (IDropDownListEventsHandler* handler = GetEventsHandler())
            handler->OnSelChange(GetSelectedIndex());
        break;
    case C::CBN_SELENDOK:
        if (IDropDownListEventsHandler* handler = GetEventsHandler())
            handler->OnSelEndOk();
        break;
    case C::CBN_SELENDCANCEL:
        if (IDropDownListEventsHandler* handler = GetEventsHandler())
            handler->OnSelEndCancel();
        break;
    default: break;
    }
    // Runs after the handler for every event, so a handler must not destroy the list.
    CWidget::OnNativeEvent(event);
}

} // namespace Orvex::GUI::Widgets
