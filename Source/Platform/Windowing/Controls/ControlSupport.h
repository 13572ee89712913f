#pragma once

// Internal to the controls: what every control's procedure shares (texts,
// notifications, fonts, painting with cairo).

#include "Platform/Raster/RasterHandles.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdint>
#include <string>
#include <utility>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace Platform::Windowing::Controls::Detail
{

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
// A NUL-terminated text of a message; empty for null.
std::u16string FromWide(const char16_t* text);
// WM_GETTEXT's copy: at most size - 1 units and a NUL; answers the units
// copied (0 and nothing written for a null buffer or a size of 0).
std::size_t CopyToBuffer(const std::u16string& text, char16_t* buffer, std::size_t size);

// WM_COMMAND to the parent; nothing for a top-level control.
void NotifyParent(WindowHandle control, std::uint32_t code);

// The stored UTF-16 text of a control mirrored as its window text.
void MirrorWindowText(WindowHandle control, const std::u16string& text);

// A control's font: WM_SETFONT's handle (not owned), or the stock GUI font,
// with the cairo face that draws it.
class ControlFont
{
public:
    ControlFont();
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    void Set(Raster::FontHandle font);
    Raster::FontHandle Handle() const { return m_font; }
    // Selects the face and size on the context.
    void Apply(cairo_t* context) const;
    double Ascent() const { return m_ascent; }
    double LineHeight() const { return m_lineHeight; }
    double Width(const std::u16string& text) const;
    double Width(const std::string& utf8) const;

private:
    Raster::FontHandle m_font = nullptr;
    cairo_font_face_t* m_face = nullptr;
    double m_size = 11.0;
    double m_ascent = 11.0;
    double m_lineHeight = 13.0;
};

// BeginPaint with a cairo context over the surface (null when the back end
// keeps no pixels) and, on demand, a device context for WM_CTLCOLOR...
class ControlPaint
{
public:
    explicit ControlPaint(WindowHandle window);
    // Paints the whole client area into a surface of the caller's instead
    // of the window's own (WM_PRINTCLIENT).
    ControlPaint(WindowHandle window, cairo_surface_t* surface);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    // Null when there is nothing to draw on.
    cairo_t* Context() const { return m_context; }
    const PaintInfo& Info() const { return m_info; }
    const Rect& Client() const { return m_client; }
    // A paint device context over the same pixels; made on first use.
    Raster::DCHandle DeviceContext();

private:
    WindowHandle m_window;
    PaintInfo m_info;
    Rect m_client;
    bool m_painting = false;
    cairo_t* m_context = nullptr;
    Raster::DCHandle m_dc = nullptr;
};

void SetSourceColor(cairo_t* context, Raster::ColorRef color);
void FillRect(cairo_t* context, const Rect& rect, Raster::ColorRef color);
// A 1-pixel 3D frame inside the rectangle: light top-left and dark
// bottom-right when raised, the reverse when sunken.
void DrawFrame(cairo_t* context, const Rect& rect, bool raised);
// Text at (x, baseline y) in the current colour.
void DrawText(cairo_t* context, const ControlFont& font, const std::u16string& text, double x, double baseline);

// The window layer's ContextFill over the raster layer's device contexts:
// a parent without a paint of its own erases a control's context with it.
bool FillDeviceContext(WParam context, const Rect& rect, std::uint32_t colour);

// WM_SETFONT, WM_GETFONT, WM_ERASEBKGND (the paints cover everything),
// WM_ENABLE and WM_SIZE (a repaint), which every control answers alike;
// false for other messages.
bool HandleSharedMessage(WindowHandle window, MessageId id, WParam wParam, LParam lParam, ControlFont& font,
                         LResult& result);

// WM_PRINTCLIENT: runs the paint over a copy of the client area taken from
// the device context (so what lies below shows where the control does not
// draw), then copies the result back inside the context's clip.
void PrintClient(WindowHandle window, Raster::DCHandle dc, void (*paint)(WindowHandle, void*, ControlPaint&),
                 void* state);

// A control's procedure over its state: the state is made on WM_CREATE
// (before the handler sees it), kept as the window's user data and deleted
// on WM_NCDESTROY; WM_PAINT goes to `paint` with the paint under way (not
// called when there is nothing to draw on), the handler gets every other
// message with the state. WM_PRINTCLIENT paints into the given device
// context, so a control draws itself wherever its window is printed.
template <typename State, typename Handler>
LResult DispatchToState(WindowHandle window, MessageId id, WParam wParam, LParam lParam, Handler handler,
                        void (*paint)(WindowHandle, State&, ControlPaint&))
{
    WindowSystem& system = WindowSystem::Instance();
    if (id == WM_CREATE)
    {
        system.SetUserData(window, new State());
    }
    auto* state = static_cast<State*>(system.UserData(window));
    if (id == WM_NCDESTROY)
    {
        delete state;
        system.SetUserData(window, nullptr);
        return 0;
    }
    if (state == nullptr)
    {
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
    if (id == WM_PAINT)
    {
        ControlPaint painting(window);
        if (painting.Context() != nullptr)
        {
            paint(window, *state, painting);
        }
        return 0;
    }
    if (id == WM_PRINTCLIENT)
    {
        struct Paint
        {
            static void Run(WindowHandle target, void* context, ControlPaint& painting)
            {
                auto* call = static_cast<std::pair<void (*)(WindowHandle, State&, ControlPaint&), State*>*>(context);
                call->first(target, *call->second, painting);
            }
        };
        std::pair<void (*)(WindowHandle, State&, ControlPaint&), State*> call{paint, state};
        PrintClient(window, reinterpret_cast<Raster::DCHandle>(wParam), &Paint::Run, &call);
        return 0;
    }
    LResult result = 0;
    if (HandleSharedMessage(window, id, wParam, lParam, state->font, result))
    {
        return result;
    }
    return handler(*state);
}

} // namespace Platform::Windowing::Controls::Detail
