// "Button": push buttons (default ones drawn with a dark frame), automatic
// check boxes and push-like check boxes.
#include "Platform/Windowing/Controls/ControlProcedures.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <cmath>
#include <memory>

namespace Platform::Windowing::Controls::Detail
{

namespace
{

// The box side and the gap also place the caption, which starts at x = 13 + 4 = 17.
constexpr std::int32_t kCheckBoxSize = 13;
constexpr std::int32_t kCheckBoxGap = 4;

struct ButtonState
{
    bool checked = false;
    bool pushed = false;   // drawn pressed (mouse or Space held)
    bool tracking = false; // the mouse button went down on it
    bool focused = false;
    ControlFont font;
};

std::uint32_t TypeOf(WindowHandle window)
{
    // Read from the window each time and not kept in ButtonState, since BM_SETSTYLE can change the
    // type during the button's life.
    return WindowSystem::Instance().GetStyle(window) & BS_TYPEMASK;
}

bool IsCheckBox(std::uint32_t type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// A click: an automatic check box toggles first, so the handler of
// BN_CLICKED reads the new state.
void Click(WindowHandle window, ButtonState& state)
{
    // A BS_CHECKBOX is left unchanged here: its owner sets the mark with BM_SETCHECK.
    if (TypeOf(window) == BS_AUTOCHECKBOX)
    {
        state.checked = !state.checked;
    }
    // The notice goes last because the parent's handler may change or destroy the button; state is
    // not used after it. Keep it that way here and in the callers.
    WindowSystem::Instance().InvalidateRect(window, nullptr, true);
    NotifyParent(window, BN_CLICKED);
}

void SetPushed(WindowHandle window, ButtonState& state, bool pushed)
{
    // Repaints only on a real change, so mouse moves and repeated key-downs that keep the same
    // look cost no paint.
    if (state.pushed != pushed)
    {
        state.pushed = pushed;
        WindowSystem::Instance().InvalidateRect(window, nullptr, true);
    }
}

// The parent's background under the button, drawn by the parent's
// WM_ERASEBKGND on a context moved to the parent's coordinates.
void EraseWithParent(WindowHandle window, ControlPaint& paint)
{
    WindowSystem& system = WindowSystem::Instance();
    const WindowHandle parent = system.Parent(window);
    Raster::DCHandle dc = paint.DeviceContext();
    Rect rect;
    if (!parent || dc == nullptr || !system.GetWindowRect(window, rect))
    {
        return;
    }
    // The button's top left corner in the parent's client coordinates. For a button at (40, 60)
    // the viewport moves by (-40, -60), so what the parent draws at (40, 60) lands on the button's
    // own (0, 0).
    Point origin{rect.left, rect.top};
    system.ScreenToClient(parent, origin);
    // Saving and restoring undoes the offset and whatever the parent's handler changed in the
    // context, so the button's own drawing starts from the former state.
    const int saved = Raster::SaveDC(dc);
    Raster::OffsetViewportOrigin(dc, -origin.x, -origin.y, nullptr);
    system.Send(parent, WM_ERASEBKGND, reinterpret_cast<WParam>(dc), 0);
    Raster::RestoreDC(dc, saved);
}

void PaintFace(cairo_t* context, const Rect& client, bool pushed, bool isDefault)
{
    FillRect(context, client, Raster::GetSysColor(Raster::kColorButtonFace));
    Rect frame = client;
    if (isDefault)
    {
        // The default button carries a dark outer frame.
        const Raster::ColorRef dark = Raster::MakeColorRef(0, 0, 0);
        FillRect(context, Rect{frame.left, frame.top, frame.right, frame.top + 1}, dark);
        FillRect(context, Rect{frame.left, frame.bottom - 1, frame.right, frame.bottom}, dark);
        FillRect(context, Rect{frame.left, frame.top, frame.left + 1, frame.bottom}, dark);
        FillRect(context, Rect{frame.right - 1, frame.top, frame.right, frame.bottom}, dark);
        // The edge drawn below moves in by one pixel on each side, so it does not cover the dark
        // frame.
        frame = Rect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    }
    DrawFrame(context, frame, !pushed);
}

void Paint(WindowHandle window, ButtonState& state, ControlPaint& paint)
{
    cairo_t* context = paint.Context();
    WindowSystem& system = WindowSystem::Instance();
    // Comes first: a check box paints only its box and caption, so the rest of its area shows what
    // the parent drew.
    EraseWithParent(window, paint);
    const Rect& client = paint.Client();
    // The style is read at each paint, so GWL_STYLE changes show at the next.
    const std::uint32_t style = system.GetStyle(window);
    const std::uint32_t type = style & BS_TYPEMASK;
    const bool enabled = system.IsWindowEnabled(window);
    const std::u16string text = Utf8ToUtf16(system.GetWindowText(window));
    const double textWidth = state.font.Width(text);
    // Centres the line and rounds down to a whole pixel. With a height of 25, a line height of 15
    // and an ascent of 12, the baseline is 5 + 12 = 17.
    const double baseline = std::floor((client.Height() - state.font.LineHeight()) / 2.0 + state.font.Ascent());
    const Raster::ColorRef textColor = Raster::GetSysColor(enabled ? Raster::kColorButtonText : Raster::kColorGrayText);

    if (IsCheckBox(type) && (style & BS_PUSHLIKE) == 0)
    {
        // Centred vertically: a client height of 20 gives (20 - 13) / 2 = 3, so the box runs from
        // 3 to 16.
        const std::int32_t top = (client.Height() - kCheckBoxSize) / 2;
        const Rect box{0, top, kCheckBoxSize, top + kCheckBoxSize};
        FillRect(context, box, Raster::GetSysColor(state.pushed ? Raster::kColorButtonFace : Raster::kColorWindow));
        DrawFrame(context, box, false);
        if (state.checked)
        {
            SetSourceColor(context, textColor);
            cairo_set_line_width(context, 2.0);
            cairo_move_to(context, box.left + 3, box.top + 6.5);
            cairo_line_to(context, box.left + 5.5, box.top + 9);
            cairo_line_to(context, box.left + 10, box.top + 3.5);
            cairo_stroke(context);
        }
        SetSourceColor(context, textColor);
        DrawText(context, state.font, text, kCheckBoxSize + kCheckBoxGap, baseline);
        return;
    }
    // Only push-like check boxes get here as check boxes; they look pressed for as long as they
    // are checked.
    const bool pushed = state.pushed || (IsCheckBox(type) && state.checked);
    PaintFace(context, client, pushed, type == BS_DEFPUSHBUTTON);
    SetSourceColor(context, textColor);
    // The caption moves one pixel right and down with the pressed face.
    const double shift = pushed ? 1.0 : 0.0;
    DrawText(context, state.font, text, std::floor((client.Width() - textWidth) / 2.0) + shift, baseline + shift);
}

LResult HandleButtonState(WindowHandle window, ButtonState* state, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    switch (id)
    {
    case WM_SETTEXT:
        // The caption is stored as UTF-8 while the messages carry UTF-16, so it is converted on
        // the way in and out.
        system.SetWindowText(window, Utf16ToUtf8(FromWide(reinterpret_cast<const char16_t*>(lParam))));
        system.InvalidateRect(window, nullptr, true);
        return 1;
    case WM_GETTEXT:
        return static_cast<LResult>(
            CopyToBuffer(Utf8ToUtf16(system.GetWindowText(window)), reinterpret_cast<char16_t*>(lParam), wParam));
    // Counts UTF-16 units, not stored bytes: a caption of one "é" takes two bytes but answers 1.
    case WM_GETTEXTLENGTH: return static_cast<LResult>(Utf8ToUtf16(system.GetWindowText(window)).size());
    case WM_GETDLGCODE:
    {
        const std::uint32_t type = TypeOf(window);
        if (IsCheckBox(type))
            return DLGC_BUTTON;
        // Tells dialog code whether this push button is the default one now, so that it can move
        // the default role between buttons. Check boxes answer without either flag because they
        // cannot hold that role.
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_GETCHECK: return state->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Sets the mark without notifying the parent. Any value other than BST_CHECKED clears it.
        if (state->checked != (wParam == BST_CHECKED))
        {
            state->checked = wParam == BST_CHECKED;
            system.InvalidateRect(window, nullptr, true);
        }
        return 0;
    case BM_GETSTATE:
        return (state->checked ? static_cast<LResult>(BST_CHECKED) : 0) | (state->pushed ? BST_PUSHED : 0) |
               (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(window, *state, wParam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces only the low 16 bits, where the button styles are, and keeps the window styles
        // above them: 0x50010000 with wParam 1 becomes 0x50010001.
        system.SetStyle(window, (system.GetStyle(window) & ~0xFFFFu) | static_cast<std::uint32_t>(wParam & 0xFFFF));
        if (lParam != 0)
            system.InvalidateRect(window, nullptr, true);
        return 0;
    // Clicks at once, with no pressed look, focus change or capture.
    case BM_CLICK: Click(window, *state); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (system.GetFocus() != window)
            system.SetFocus(window);
        // A double click's second press is handled like the first, so two quick clicks notify
        // twice. The capture keeps moves and the release coming here after the pointer leaves the
        // button.
        state->tracking = true;
        SetPushed(window, *state, true);
        system.SetCapture(window);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking)
        {
            Rect client;
            system.GetClientRect(window, client);
            // While tracking, pushed also records whether the pointer is inside, and the release
            // relies on that.
            SetPushed(window, *state, client.Contains(PointFromParam(lParam)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking)
        {
            // Cleared before ReleaseCapture so that the WM_CAPTURECHANGED it causes finds nothing
            // to cancel. The value of pushed must be read before SetPushed resets it; a release
            // outside the button makes no click.
            state->tracking = false;
            const bool inside = state->pushed;
            SetPushed(window, *state, false);
            system.ReleaseCapture();
            if (inside)
                Click(window, *state);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went elsewhere in the middle of a press: the press is dropped without a
        // click.
        if (state->tracking)
        {
            state->tracking = false;
            SetPushed(window, *state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            SetPushed(window, *state, true);
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the button is still pushed. Losing the focus
        // with Space held resets pushed, so the later key-up does nothing.
        if (wParam == VK_SPACE && state->pushed)
        {
            SetPushed(window, *state, false);
            Click(window, *state);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = id == WM_SETFOCUS;
        if (!state->focused)
            SetPushed(window, *state, false);
        system.InvalidateRect(window, nullptr, true);
        return 0;
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace

// Entry point of the class: messages reach HandleButtonState together with the window's
// ButtonState. Painting goes through the Paint function passed along, which is why the handler has
// no WM_PAINT case.
LResult ButtonProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    return DispatchToState<ButtonState>(
        window, id, wParam, lParam,
        [&](ButtonState& state) { return HandleButtonState(window, &state, id, wParam, lParam); }, &Paint);
}

} // namespace Platform::Windowing::Controls::Detail
