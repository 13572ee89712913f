/*
 * Wraps a native check box that toggles itself, and reports its clicks. The check state is read
 * and written by messages to the control, with no copy kept here. OnNativeEvent gives each event
 * to the base first, then looks for a reflected click and tells the handler before the event's
 * listeners.
 */
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Widgets/IButtonEventsHandler.h"
#include "Orvex/GUI/Widgets/NativeControls.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

CCheckBoxBase::CCheckBoxBase()
{
    SetSize(Core::C2DSize(13, 13));
}

CCheckBoxBase::~CCheckBoxBase() = default;

void CCheckBoxBase::SetPushLike(bool pushLike)
{
    m_pushLike = pushLike;
    NativeControls::SetStyleBits(GetNativeHandle(), C::BS_PUSHLIKE, pushLike);
}

// Any answer other than BST_CHECKED reads as false, and so does a missing control.
bool CCheckBoxBase::IsChecked() const
{
    return HasNativeHandle() &&
           W::WindowSystem::Instance().Send(GetNativeHandle(), C::BM_GETCHECK, 0, 0) == C::BST_CHECKED;
}

// BM_SETCHECK raises no BN_CLICKED, so a change from code reaches neither handler nor listeners.
// Without a control the value is dropped, not kept for Create.
void CCheckBoxBase::SetChecked(bool checked)
{
    if (HasNativeHandle())
        W::WindowSystem::Instance().Send(GetNativeHandle(), C::BM_SETCHECK, checked ? C::BST_CHECKED : C::BST_UNCHECKED,
                                         0);
}

void CCheckBoxBase::SetText(const char* text)
{
    m_label = text != nullptr ? text : "";
    // Through WM_SETTEXT, so the control redraws with its new label.
    NativeControls::SendText(GetNativeHandle(), W::WM_SETTEXT, 0, m_label.GetString());
}

bool CCheckBoxBase::Create(IWidget& parent)
{
    NativeControls::InitializeCommonControls();
    if (!CreateNativeControl(0, C::kButtonClass, nullptr, W::WS_CHILD | W::WS_TABSTOP | C::BS_AUTOCHECKBOX, &parent))
        return false;
    NativeControls::SendFont(GetNativeHandle(), nullptr);
    // Carries a SetPushLike made before Create over to the new control; the repaint below then
    // shows it in that style.
    NativeControls::SetStyleBits(GetNativeHandle(), C::BS_PUSHLIKE, m_pushLike);
    InvalidateAll();
    return HasNativeHandle();
}

void CCheckBoxBase::OnNativeEvent(INativeEvent& event)
{
    if (event.GetMessage() == W::WM_PAINT)
    {
        // Lives across the base's painting, and the early return keeps the paint from reaching the
        // base a second time.
        NativeControls::CParentBackgroundPaint background(*this);
        CWidget::OnNativeEvent(event);
        return;
    }
    CWidget::OnNativeEvent(event);
    if (NativeControls::ReflectedCommandCode(event) == C::BN_CLICKED)
    {
        // The handler must not destroy the box, because m_clickedEvent is still notified
        // afterwards.
        if (IButtonEventsHandler* handler = GetEventsHandler())
            handler->OnClick();
        m_clickedEvent.Notify();
    }
}

} // namespace Orvex::GUI::Widgets
