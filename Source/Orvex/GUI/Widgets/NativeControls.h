#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <memory>

namespace Orvex::Graphics
{
class IFont;
}

namespace Orvex::GUI
{
class INativeEvent;
class IWidget;
class IWidgetBase;
} // namespace Orvex::GUI

// What the widgets over the window layer's common controls share: making
// sure the control classes exist, fonts, UTF-8 texts sent as UTF-16, style
// bits, the notifications their parent reflects back, and the parent's
// background under a control that paints. GUI thread only.
namespace Orvex::GUI::Widgets::NativeControls
{

// Control creation asks for the classes first; the push button asks for
// the whole set of common classes, the others for the basic one.
void InitializeCommonControls();
void InitializeAllCommonControls();

// WM_SETFONT without redraw: the font's native handle, or the stock
// DEFAULT_GUI_FONT for null.
void SendFont(Platform::Windowing::WindowHandle control, Graphics::IFont* font);

// Sends the message with the UTF-8 text converted to a NUL-terminated UTF-16
// text in lParam (null stays null); answers the control's result.
Platform::Windowing::LResult SendText(Platform::Windowing::WindowHandle control, Platform::Windowing::MessageId id,
                                      Platform::Windowing::WParam wParam, const char* text);

// Sets or clears style bits of the window (GWL_STYLE); false without a
// window. The controls apply a style change at their next paint.
bool SetStyleBits(Platform::Windowing::WindowHandle control, std::uint32_t bits, bool set);

// The notification code of a reflected WM_COMMAND, or -1 for any other
// message.
std::int64_t ReflectedCommandCode(const INativeEvent& event);

// The font a control widget keeps: owned, a clone of the one given, null at
// first.
class CControlFont
{
public:
    CControlFont();
    ~CControlFont();
    CControlFont(const CControlFont&) = delete;
    CControlFont& operator=(const CControlFont&) = delete;

    // Keeps a clone of the font and sends it to the control when there is
    // one (WM_SETFONT, no redraw). Before creation the creation sends it.
    void Set(const Graphics::IFont& font, Platform::Windowing::WindowHandle control);
    // Sends the kept font, or DEFAULT_GUI_FONT without one.
    void SendTo(Platform::Windowing::WindowHandle control) const;
    Graphics::IFont* Get() const { return m_font.get(); }

private:
    std::unique_ptr<Graphics::IFont> m_font;
};

// While it lives, the widget's parent paints its own graphics when asked to
// erase (WM_ERASEBKGND), so a control that erases through its parent shows
// the parent's picture under it. Nothing without a parent widget.
class CParentBackgroundPaint
{
public:
    explicit CParentBackgroundPaint(IWidgetBase& widget);
    ~CParentBackgroundPaint();
    CParentBackgroundPaint(const CParentBackgroundPaint&) = delete;
    CParentBackgroundPaint& operator=(const CParentBackgroundPaint&) = delete;

private:
    IWidget* m_parent;
};

} // namespace Orvex::GUI::Widgets::NativeControls
