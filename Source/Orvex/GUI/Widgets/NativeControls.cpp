/*
 * Small helpers that turn framework fonts, UTF-8 texts and style bits into messages and calls on
 * native controls, plus two objects that hold state for a widget: its kept font and its parent's
 * paint-on-erase setting. The font and text senders do nothing for a null handle, so widgets may
 * call them before creation.
 */
#include "Orvex/GUI/Widgets/NativeControls.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/Graphics/IFont.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets::NativeControls
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

void InitializeCommonControls()
{
    C::InitCommonControls();
}

void InitializeAllCommonControls()
{
    C::INITCOMMONCONTROLSEX init;
    // The system reads the size to recognise the structure, so it must be set before the call.
    init.dwSize = sizeof(init);
    init.dwICC = C::ICC_WIN95_CLASSES;
    C::InitCommonControlsEx(&init);
}

void SendFont(W::WindowHandle control, Graphics::IFont* font)
{
    if (!control)
        return;
    // Both a null font and a font without a native handle end up with the stock font.
    Platform::Raster::FontHandle handle = font != nullptr ? font->GetNativeHandle() : nullptr;
    if (handle == nullptr)
        handle = Platform::Raster::GetDefaultGuiFont();
    W::WindowSystem::Instance().Send(control, C::WM_SETFONT, reinterpret_cast<W::WParam>(handle), 0);
}

W::LResult SendText(W::WindowHandle control, W::MessageId id, W::WParam wParam, const char* text)
{
    if (!control)
        return 0;
    // Must live until Send returns, since the control reads the converted text during the call.
    System::CWideStringConverter converter;
    const char16_t* wide = converter.FromUTF8(text);
    return W::WindowSystem::Instance().Send(control, id, wParam, reinterpret_cast<W::LParam>(wide));
}

bool SetStyleBits(W::WindowHandle control, std::uint32_t bits, bool set)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    if (!control || !system.IsWindow(control))
        return false;
    const std::uint32_t style = system.GetStyle(control);
    // The other bits survive: with style 0x5 and bits 0x4, setting gives 0x5 and clearing gives
    // 0x1.
    return system.SetStyle(control, set ? (style | bits) : (style & ~bits));
}

std::int64_t ReflectedCommandCode(const INativeEvent& event)
{
    if (event.GetMessage() != WidgetMessages::kReflectedCommand)
        return -1;
    // Notification codes are 16-bit and unsigned, so none can be mistaken for -1.
    return C::CommandCode(event.GetWParam());
}

// Defined here because the header only declares IFont, and deleting the kept font needs the full
// type.
CControlFont::CControlFont() = default;
CControlFont::~CControlFont() = default;

void CControlFont::Set(const Graphics::IFont& font, W::WindowHandle control)
{
    m_font.reset(font.Clone());
    if (control && m_font != nullptr)
        SendFont(control, m_font.get());
}

void CControlFont::SendTo(W::WindowHandle control) const
{
    SendFont(control, m_font.get());
}

// The parent is looked up once and not owned, so it must outlive this object, whose destructor
// calls it again.
CParentBackgroundPaint::CParentBackgroundPaint(IWidgetBase& widget) : m_parent(widget.GetParentWidget())
{
    if (m_parent != nullptr)
        m_parent->SetPaintOnErase(true);
}

CParentBackgroundPaint::~CParentBackgroundPaint()
{
    if (m_parent != nullptr)
        m_parent->SetPaintOnErase(false);
}

} // namespace Orvex::GUI::Widgets::NativeControls
