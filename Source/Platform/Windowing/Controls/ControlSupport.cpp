/*
 * Shared ground of the control procedures: text conversion between UTF-8 and UTF-16, parent
 * notifications, fonts, paint sessions and small cairo drawing helpers. A paint runs inside a
 * ControlPaint, which opens the cairo context and closes everything in its destructor; PrintClient
 * builds the same object over a temporary surface, so one paint routine serves screen and print.
 * ControlFont supplies the face and size both for measuring and for DrawText. Messages that the
 * controls answer alike end in HandleSharedMessage, before a control's own handler is asked.
 */
#include "Platform/Windowing/Controls/ControlSupport.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Platform::Windowing::Controls::Detail
{

// Decodes one sequence per round and never fails: malformed input, surrogate code points and
// values above 0x10FFFF each turn into U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string result;
    // The byte count is enough: sequences of one to three bytes give one unit, and four bytes give
    // two.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1Fu;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0Fu;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07u;
        }
        // A stray continuation byte or a lead of 0xF8 and above matched no branch, so its length
        // is still 1 and it is invalid.
        bool valid = length > 1 || lead < 0x80;
        // A sequence cut off by the end of the text consumes just its lead byte; the rest is
        // looked at again. A final E2 82 therefore gives two U+FFFD.
        if (i + length > text.size())
        {
            valid = false;
            length = 1;
        }
        for (std::size_t k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                // Stop before the offending byte so that it is decoded on its own: E2 41 gives
                // U+FFFD and then "A".
                length = k;
                break;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            code = 0xFFFD;
        }
        if (code >= 0x10000)
        {
            // Above the 16-bit range a surrogate pair is needed. U+1F600 leaves 0xF600, whose
            // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            result.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return result;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        std::uint32_t code = text[i];
        // The bound on i + 1 comes first, so a high surrogate at the very end is not paired and
        // falls through to U+FFFD below.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i skips the
            // low half, which would otherwise be read again as a lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
        {
            code = 0xFFFD;
        }
        if (code < 0x80)
        {
            result.push_back(static_cast<char>(code));
        }
        else if (code < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

std::u16string FromWide(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::size_t CopyToBuffer(const std::u16string& text, char16_t* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
    {
        return 0;
    }
    // One unit is held back for the NUL: "Hello" into a buffer of 4 copies "Hel" and answers 3.
    const std::size_t count = std::min(text.size(), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

void NotifyParent(WindowHandle control, std::uint32_t code)
{
    WindowSystem& system = WindowSystem::Instance();
    const WindowHandle parent = system.Parent(control);
    if (parent)
    {
        // The parameter has 16 bits for the id, so an id of 0x12345 reaches the parent as 0x2345.
        // The handle in lParam still tells the controls apart.
        system.Send(parent, WM_COMMAND, MakeCommandParam(GetControlId(control), code),
                    static_cast<LParam>(control.Value()));
    }
}

void MirrorWindowText(WindowHandle control, const std::u16string& text)
{
    WindowSystem::Instance().SetWindowText(control, Utf16ToUtf8(text));
}

// ---- ControlFont ----

ControlFont::ControlFont()
{
    // Null selects the default GUI font, so a control can measure and draw before it receives a
    // WM_SETFONT.
    Set(nullptr);
}

ControlFont::~ControlFont()
{
    if (m_face != nullptr)
    {
        cairo_font_face_destroy(m_face);
    }
}

void ControlFont::Set(Raster::FontHandle font)
{
    // The handle is only borrowed, while the cairo face made from it belongs to this object and is
    // replaced on each call.
    m_font = font != nullptr ? font : Raster::GetDefaultGuiFont();
    if (m_face != nullptr)
    {
        cairo_font_face_destroy(m_face);
        m_face = nullptr;
    }
    m_face = m_font != nullptr ? Raster::CreateCairoFontFace(m_font) : nullptr;
    Raster::TextMetrics metrics;
    // Without usable metrics the earlier numbers stay, at first the defaults in the class, so size
    // and line height remain above zero.
    if (m_font != nullptr && Raster::GetFontTextMetrics(m_font, metrics) && metrics.height > 0)
    {
        // Cairo wants the em size, which is the cell height without its internal leading: a height
        // of 16 with a leading of 3 gives 13.
        m_size = std::max(1, metrics.height - metrics.internalLeading);
        m_ascent = metrics.ascent;
        m_lineHeight = metrics.height;
    }
}

void ControlFont::Apply(cairo_t* context) const
{
    // With no face the context keeps the one it has, and just the size is set.
    if (m_face != nullptr)
    {
        cairo_set_font_face(context, m_face);
    }
    cairo_set_font_size(context, m_size);
}

double ControlFont::Width(const std::string& utf8) const
{
    if (utf8.empty())
    {
        return 0.0;
    }
    // Cairo measures text through a context, so a 1x1 surface stands behind it; nothing is drawn
    // there. This lets a control measure outside a paint.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* context = cairo_create(scratch);
    Apply(context);
    cairo_text_extents_t extents;
    cairo_text_extents(context, utf8.c_str(), &extents);
    cairo_destroy(context);
    cairo_surface_destroy(scratch);
    // The advance, not the ink width, so trailing spaces count and a caret or following text lands
    // where the next glyph would start.
    return extents.x_advance;
}

double ControlFont::Width(const std::u16string& text) const
{
    return Width(Utf16ToUtf8(text));
}

// ---- ControlPaint ----

ControlPaint::ControlPaint(WindowHandle window) : m_window(window)
{
    WindowSystem& system = WindowSystem::Instance();
    m_painting = system.BeginPaint(window, m_info);
    system.GetClientRect(window, m_client);
    // BeginPaint may succeed without a surface. The context then stays null, but m_painting is set
    // and the destructor still calls EndPaint.
    if (m_painting && m_info.surface != nullptr)
    {
        m_context = cairo_create(static_cast<cairo_surface_t*>(m_info.surface));
        // The rectangles are gathered into one path and clipped together; clipping inside the loop
        // would leave only their intersection.
        for (const Rect& rect : m_info.region)
        {
            cairo_rectangle(m_context, rect.left, rect.top, rect.Width(), rect.Height());
        }
        cairo_clip(m_context);
    }
}

// BeginPaint is not called here, so m_painting stays false and the destructor skips EndPaint. The
// surface remains the caller's to destroy, and the whole client area counts as the region to
// paint.
ControlPaint::ControlPaint(WindowHandle window, cairo_surface_t* surface) : m_window(window)
{
    WindowSystem::Instance().GetClientRect(window, m_client);
    m_info.surface = surface;
    m_info.region = RectList{m_client};
    m_info.bounds = m_client;
    if (surface != nullptr)
    {
        m_context = cairo_create(surface);
    }
}

void PrintClient(WindowHandle window, Raster::DCHandle dc, void (*paint)(WindowHandle, void*, ControlPaint&),
                 void* state)
{
    Rect client;
    if (dc == nullptr || !WindowSystem::Instance().GetClientRect(window, client) || client.Width() <= 0 ||
        client.Height() <= 0)
    {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height());
    Raster::DCHandle copy = Raster::CreatePaintDC(surface);
    if (copy != nullptr)
    {
        // Start from what the target already shows, so pixels the control leaves untouched go back
        // unchanged.
        Raster::BitBlt(copy, 0, 0, client.Width(), client.Height(), dc, 0, 0);
        {
            // The inner block ends the painting before the copy back: its destructor flushes
            // cairo, and without that the blit could miss drawing still pending.
            ControlPaint painting(window, surface);
            if (painting.Context() != nullptr)
            {
                paint(window, state, painting);
            }
        }
        Raster::BitBlt(dc, 0, 0, client.Width(), client.Height(), copy, 0, 0);
        // The device context goes before the surface it was made over.
        Raster::ReleaseDC(copy);
    }
    cairo_surface_destroy(surface);
}

ControlPaint::~ControlPaint()
{
    // Order matters: the device context and the cairo context both work on the paint's surface, so
    // they are finished before EndPaint gives it back.
    if (m_dc != nullptr)
    {
        Raster::ReleaseDC(m_dc);
    }
    if (m_context != nullptr)
    {
        cairo_surface_flush(cairo_get_target(m_context));
        cairo_destroy(m_context);
    }
    if (m_painting)
    {
        WindowSystem::Instance().EndPaint(m_window, m_info);
    }
}

Raster::DCHandle ControlPaint::DeviceContext()
{
    // Made once and kept until the destructor releases it; callers must not release it themselves.
    // Without a surface the answer is null.
    if (m_dc == nullptr && m_info.surface != nullptr)
    {
        m_dc = Raster::CreatePaintDC(static_cast<cairo_surface_t*>(m_info.surface));
    }
    return m_dc;
}

bool HandleSharedMessage(WindowHandle window, MessageId id, WParam wParam, LParam lParam, ControlFont& font,
                         LResult& result)
{
    // DispatchToState returns as soon as this answers true, so a control's own handler does not
    // see the messages handled here, WM_SIZE among them.
    switch (id)
    {
    case WM_SETFONT:
        // A wParam of 0 arrives as a null handle and brings back the default GUI font.
        font.Set(reinterpret_cast<Raster::FontHandle>(wParam));
        if (lParam != 0)
            WindowSystem::Instance().InvalidateRect(window, nullptr, true);
        result = 0;
        return true;
    case WM_GETFONT: result = reinterpret_cast<LResult>(font.Handle()); return true;
    case WM_ERASEBKGND: result = 1; return true;
    case WM_ENABLE:
    case WM_SIZE:
        WindowSystem::Instance().InvalidateRect(window, nullptr, true);
        result = 0;
        return true;
    default: return false;
    }
}

// ---- Drawing ----

bool FillDeviceContext(WParam context, const Rect& rect, std::uint32_t colour)
{
    auto* dc = reinterpret_cast<Raster::DCHandle>(context);
    const Raster::BrushHandle brush = Raster::CreateSolidBrush(static_cast<Raster::ColorRef>(colour));
    const bool filled =
        dc != nullptr && brush != nullptr &&
        Raster::FillRect(dc, Raster::RectEdges{rect.left, rect.top, rect.right, rect.bottom}, brush);
    // The brush is made before the context is checked, so it is deleted on the failing paths as
    // well.
    if (brush != nullptr)
    {
        Raster::DeleteObject(brush);
    }
    return filled;
}

void SetSourceColor(cairo_t* context, Raster::ColorRef color)
{
    cairo_set_source_rgb(context, Raster::RedOf(color) / 255.0, Raster::GreenOf(color) / 255.0,
                         Raster::BlueOf(color) / 255.0);
}

void FillRect(cairo_t* context, const Rect& rect, Raster::ColorRef color)
{
    // cairo_fill fills the whole current path and then clears it, so a path that the caller has
    // left open on the context would be filled along with the rectangle.
    SetSourceColor(context, color);
    cairo_rectangle(context, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(context);
}

void DrawFrame(cairo_t* context, const Rect& rect, bool raised)
{
    if (rect.IsEmpty())
    {
        return;
    }
    const Raster::ColorRef light = Raster::MakeColorRef(255, 255, 255);
    const Raster::ColorRef dark = Raster::MakeColorRef(105, 105, 105);
    // Right and bottom are exclusive, so a rectangle from 0,0 to 10,5 gets its last strips at x 9
    // and y 4. Those two are drawn last and therefore own the top-right and bottom-left corner
    // pixels.
    FillRect(context, Rect{rect.left, rect.top, rect.right, rect.top + 1}, raised ? light : dark);
    FillRect(context, Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, raised ? light : dark);
    FillRect(context, Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, raised ? dark : light);
    FillRect(context, Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, raised ? dark : light);
}

void DrawText(cairo_t* context, const ControlFont& font, const std::u16string& text, double x, double baseline)
{
    if (text.empty())
    {
        return;
    }
    // Apply changes the font but not the colour, so the caller sets the source first. The y value
    // is the baseline: to place text by its top edge, add the font's Ascent.
    font.Apply(context);
    cairo_move_to(context, x, baseline);
    cairo_show_text(context, Utf16ToUtf8(text).c_str());
}

} // namespace Platform::Windowing::Controls::Detail
