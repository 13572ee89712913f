/*
 * Wraps the native push button so that text, font and default mark can be set before or after the
 * control exists. The setters store their value and Create sends the stored ones to the new
 * control. In the other direction OnNativeEvent follows the focus with the default mark, turns
 * Return into a click, and answers the control's reflected click with OnClicked and then the
 * event.
 */
#include "Orvex/GUI/Widgets/CButton.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

CButton::CButton()
{
    SetSize(Core::C2DSize(75, 23));
}

CButton::~CButton() = default;

void CButton::SetText(const char* text)
{
    m_text = text != nullptr ? text : "";
    // Through WM_SETTEXT, so the control redraws with its new label.
    NativeControls::SendText(GetNativeHandle(), W::WM_SETTEXT, 0, m_text.GetString());
}

bool CButton::Create(IWidget& parent)
{
    NativeControls::InitializeAllCommonControls();
    if (!CreateNativeControl(0, C::kButtonClass, nullptr, W::WS_CHILD | W::WS_TABSTOP | C::BS_PUSHBUTTON, &parent))
        return false;
    m_font.SendTo(GetNativeHandle());
    NativeControls::SendText(GetNativeHandle(), W::WM_SETTEXT, 0, m_text.GetString());
    // A mark set before there was a control is only a stored flag; this puts the style bit on the
    // new control.
    if (m_default)
        SetDefault(true);
    return HasNativeHandle();
}

void CButton::SetDefault(bool isDefault)
{
    NativeControls::SetStyleBits(GetNativeHandle(), C::BS_DEFPUSHBUTTON, isDefault);
    InvalidateAll();
    m_default = isDefault;
}

// Goes through the control, so a click from code comes back as BN_CLICKED and takes the same path
// as one from the mouse. Without a control nothing happens.
void CButton::Click()
{
    if (HasNativeHandle())
        W::WindowSystem::Instance().Send(GetNativeHandle(), C::BM_CLICK, 0, 0);
}

void CButton::OnNativeEvent(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case W::WM_SETFOCUS: SetDefault(true); break;
    case W::WM_KILLFOCUS: SetDefault(false); break;
    case W::WM_PAINT:
    {
        // Must stay alive while the base paints. The case returns by itself because the shared
        // call at the end would hand the base the same paint twice.
        NativeControls::CParentBackgroundPaint background(*this);
        CWidget::OnNativeEvent(event);
        return;
    }
    case W::WM_KEYDOWN:
        if (event.GetWParam() == W::VK_RETURN)
            Click();
        break;
    default:
        switch (NativeControls::ReflectedCommandCode(event))
        {
        case C::BN_CLICKED:
            // An override must not destroy the button, since m_clickedEvent is used right after
            // it.
            OnClicked();
            m_clickedEvent.Notify();
            return;
        case C::BN_DOUBLECLICKED: return;
        default: break;
        }
        break;
    }
    CWidget::OnNativeEvent(event);
}

} // namespace Orvex::GUI::Widgets
