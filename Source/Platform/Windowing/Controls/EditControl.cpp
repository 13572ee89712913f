// "Edit", single line: caret, selection, clipboard, horizontal scrolling.
#include "Platform/Windowing/Controls/ControlProcedures.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Platform::Windowing::Controls::Detail
{

namespace
{

// Blank pixels kept at the left and right edges; the width limit, the scrolling, the hit test and
// the painting all have to use the same value to agree on where text lies.
constexpr std::int32_t kEditMargin = 2;

// Positions count UTF-16 units and lie between 0 and text.size(). Whatever replaces the text must
// also set anchor and caret, since a position past the end makes substr throw.
struct EditState
{
    // Changes are passed on with MirrorWindowText, so the window's own text follows this copy.
    std::u16string text;
    // The selection runs from anchor to caret (either order).
    std::size_t anchor = 0;
    std::size_t caret = 0;
    // Pixels of text scrolled off the left (ES_AUTOHSCROLL).
    double scroll = 0.0;
    // The highlight and the caret are painted only while this is set; losing the focus keeps the
    // selection itself.
    bool focused = false;
    // True from a button press until the release or WM_CAPTURECHANGED; only then do mouse moves
    // extend the selection.
    bool selecting = false;
    ControlFont font;
};

// Extending leftwards leaves the caret below the anchor, so code that needs an ordered range uses
// this and SelectionEnd instead of the fields.
std::size_t SelectionStart(const EditState& state)
{
    return std::min(state.anchor, state.caret);
}
std::size_t SelectionEnd(const EditState& state)
{
    return std::max(state.anchor, state.caret);
}

// Measures the whole prefix in one call instead of adding up single characters. The result is in
// text pixels, before the margin and the scroll are applied.
double OffsetOf(const EditState& state, std::size_t position)
{
    return state.font.Width(state.text.substr(0, position));
}

// The position nearest to a client x.
std::size_t PositionAt(const EditState& state, std::int32_t x)
{
    // Undoes the shift Paint applies, where text starts at kEditMargin - scroll.
    const double target = x - kEditMargin + state.scroll;
    // Position 0 is the first candidate, so empty text or an x left of the text answers 0. With
    // offsets 0, 7 and 14, no scroll and x = 12, the target is 10, the distances are 10, 3 and 4,
    // and the answer is 1.
    std::size_t best = 0;
    double bestDistance = std::abs(target);
    for (std::size_t i = 1; i <= state.text.size(); ++i)
    {
        const double distance = std::abs(OffsetOf(state, i) - target);
        // The strict comparison gives a tie to the lower position.
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Scrolls by the least amount that brings the caret offset back between scroll and scroll + width.
// In a client 104 wide the width is 100: a caret at 130 moves scroll from 0 to 30, and a later
// caret at 20 moves it back to 20.
void KeepCaretVisible(WindowHandle window, EditState& state)
{
    Rect client;
    WindowSystem::Instance().GetClientRect(window, client);
    // The floor of 1 keeps the range positive in a window narrower than its two margins.
    const double width = std::max(1, client.Width() - 2 * kEditMargin);
    const double caret = OffsetOf(state, state.caret);
    if (caret - state.scroll > width)
    {
        state.scroll = caret - width;
    }
    if (caret < state.scroll)
    {
        state.scroll = caret;
    }
    state.scroll = std::max(0.0, state.scroll);
}

// Every change of caret or text that can move the view ends here, because the scroll must be
// settled before the repaint uses it.
void Refresh(WindowHandle window, EditState& state)
{
    KeepCaretVisible(window, state);
    WindowSystem::Instance().InvalidateRect(window, nullptr, true);
}

// A user edit: the selection replaced by `inserted`. Without ES_AUTOHSCROLL
// the text may not grow past the client width.
bool ReplaceSelection(WindowHandle window, EditState& state, const std::u16string& inserted, bool notify)
{
    // The edit is built in a copy, so a refusal below leaves text, selection and scroll as they
    // were.
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    std::u16string text = state.text;
    text.replace(start, end - start, inserted);
    WindowSystem& system = WindowSystem::Instance();
    // Deletions skip the width test, so text that WM_SETTEXT made too wide can still be shortened.
    if ((system.GetStyle(window) & ES_AUTOHSCROLL) == 0 && !inserted.empty())
    {
        Rect client;
        system.GetClientRect(window, client);
        if (state.font.Width(text) > client.Width() - 2 * kEditMargin)
        {
            return false;
        }
    }
    // Nothing selected and nothing inserted, such as Backspace at position 0: no repaint and no
    // notification. Replacing a selection with identical text still goes on, because the selection
    // has to collapse.
    if (text == state.text && start == end)
    {
        return false;
    }
    state.text.swap(text);
    // The caret lands behind the insertion with nothing selected. Replacing units 1 to 3 of
    // "hello" with "a" gives "halo" and a caret at 2.
    state.caret = state.anchor = start + inserted.size();
    // Text, caret and mirror are all up to date before the parent is notified, so a parent that
    // queries the control from its handler gets the new values.
    MirrorWindowText(window, state.text);
    Refresh(window, state);
    if (notify)
    {
        // Only user edits announce EN_UPDATE, so a value refreshed through
        // WM_SETTEXT is never written back.
        NotifyParent(window, EN_UPDATE);
        NotifyParent(window, EN_CHANGE);
    }
    return true;
}

void CopySelection(const EditState& state)
{
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    // Leaves the clipboard's contents alone when there is nothing to copy.
    if (start == end)
    {
        return;
    }
    std::u16string copied = state.text.substr(start, end - start);
    IClipboardStore& clipboard = WindowSystem::Instance().Clipboard();
    if (clipboard.Open())
    {
        clipboard.Empty();
        // The size is in bytes and includes the terminating null: "abc" is stored as 8 bytes.
        // ClipboardText cuts at that null again.
        clipboard.SetData(kClipboardUnicodeText, copied.c_str(), (copied.size() + 1) * sizeof(char16_t));
        clipboard.Close();
    }
}

// Reads the clipboard as a single line; the result is empty when the clipboard cannot be opened or
// holds no Unicode text. A block with "ab", CR, LF, "cd" and a null has 7 units, is cut to 6 at
// the null and to "ab" at the CR.
std::u16string ClipboardText()
{
    std::u16string text;
    IClipboardStore& clipboard = WindowSystem::Instance().Clipboard();
    if (!clipboard.Open())
    {
        return text;
    }
    if (const auto block = clipboard.GetData(kClipboardUnicodeText))
    {
        // The division drops an odd trailing byte, so the copy below never reads past the block.
        const std::size_t units = block->size() / sizeof(char16_t);
        text.resize(units);
        std::copy_n(block->data(), units * sizeof(char16_t), reinterpret_cast<std::uint8_t*>(text.data()));
        // Without a null, find answers end() and the full length stays.
        text.resize(std::find(text.begin(), text.end(), u'\0') - text.begin());
    }
    clipboard.Close();
    // One line: line breaks end the pasted text.
    const std::size_t lineEnd = text.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos)
    {
        text.resize(lineEnd);
    }
    return text;
}

// Clamps the position to the text, so callers may pass one past the end. With extend the anchor
// stays put and the selection grows or shrinks; without it the anchor follows and the selection is
// gone.
void MoveCaret(WindowHandle window, EditState& state, std::size_t position, bool extend)
{
    state.caret = std::min(position, state.text.size());
    if (!extend)
    {
        state.anchor = state.caret;
    }
    Refresh(window, state);
}

bool KeyDown(WindowHandle window, EditState& state, WParam key)
{
    WindowSystem& system = WindowSystem::Instance();
    // The high bit of the key state means the key is down.
    const bool shift = (system.GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool control = (system.GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool readOnly = (system.GetStyle(window) & ES_READONLY) != 0;
    switch (key)
    {
    case VK_LEFT:
        // A plain arrow with a selection only collapses it to the side of the arrow; the caret
        // does not step further.
        if (!shift && state.anchor != state.caret)
            MoveCaret(window, state, SelectionStart(state), false);
        else
            MoveCaret(window, state, state.caret > 0 ? state.caret - 1 : 0, shift);
        return true;
    // At the end of the text caret + 1 is too large, and MoveCaret's clamp turns the step into
    // nothing. VK_LEFT needs its own test for 0, since an unsigned 0 - 1 would wrap and be clamped
    // to the end.
    case VK_RIGHT:
        if (!shift && state.anchor != state.caret)
            MoveCaret(window, state, SelectionEnd(state), false);
        else
            MoveCaret(window, state, state.caret + 1, shift);
        return true;
    case VK_HOME: MoveCaret(window, state, 0, shift); return true;
    case VK_END: MoveCaret(window, state, state.text.size(), shift); return true;
    case VK_DELETE:
        if (readOnly)
            return true;
        // With nothing selected, the unit after the caret is selected first, so that
        // ReplaceSelection has one removal path for both cases. At the end of the text nothing
        // gets selected and the call changes nothing.
        if (state.anchor == state.caret && state.caret < state.text.size())
            state.caret = state.caret + 1;
        ReplaceSelection(window, state, std::u16string(), true);
        return true;
    case VK_BACK:
        if (readOnly)
            return true;
        // The mirror image of VK_DELETE: the anchor steps back over the unit before the caret.
        if (state.anchor == state.caret && state.caret > 0)
            state.anchor = state.caret - 1;
        ReplaceSelection(window, state, std::u16string(), true);
        return true;
    default: break;
    }
    // The letters below are commands only with Ctrl held; plain letters reach the text through
    // WM_CHAR.
    if (!control)
    {
        return false;
    }
    switch (key)
    {
    case 'A':
        // Anchor at 0 and an extending move to the end select everything and leave the caret last.
        state.anchor = 0;
        MoveCaret(window, state, state.text.size(), true);
        return true;
    case 'C': CopySelection(state); return true;
    // On a read-only control this only copies.
    case 'X':
        CopySelection(state);
        if (!readOnly)
            ReplaceSelection(window, state, std::u16string(), true);
        return true;
    case 'V':
        if (!readOnly)
        {
            const std::u16string pasted = ClipboardText();
            // Pasting nothing over a selection still deletes the selection.
            if (!pasted.empty() || state.anchor != state.caret)
                ReplaceSelection(window, state, pasted, true);
        }
        return true;
    default: return false;
    }
}

void Paint(WindowHandle window, EditState& state, ControlPaint& paint)
{
    cairo_t* context = paint.Context();
    WindowSystem& system = WindowSystem::Instance();
    const Rect& client = paint.Client();
    const bool enabled = system.IsWindowEnabled(window);
    const bool readOnly = (system.GetStyle(window) & ES_READONLY) != 0;

    // The parent picks the colours: it sets them on the device context and
    // answers the background brush.
    Raster::ColorRef background =
        Raster::GetSysColor(enabled && !readOnly ? Raster::kColorWindow : Raster::kColorButtonFace);
    // Disabled text is grey, while a read-only control changes only its background and keeps the
    // normal text colour.
    Raster::ColorRef foreground = Raster::GetSysColor(enabled ? Raster::kColorWindowText : Raster::kColorGrayText);
    const WindowHandle parent = system.Parent(window);
    Raster::DCHandle dc = paint.DeviceContext();
    if (parent && dc != nullptr)
    {
        // The defaults go onto the device context first, so a parent that sets no text colour of
        // its own leaves the default to be read back below.
        Raster::SetTextColor(dc, foreground);
        Raster::SetBkColor(dc, background);
        const LResult answer = system.Send(parent, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                           reinterpret_cast<WParam>(dc), static_cast<LParam>(window.Value()));
        Raster::ColorRef brushColor = 0;
        // The parent's colours count only when its answer is a brush whose colour can be read;
        // otherwise both defaults stay.
        if (answer != 0 && Raster::GetBrushColor(reinterpret_cast<Raster::BrushHandle>(answer), brushColor))
        {
            background = brushColor;
            foreground = Raster::GetTextColor(dc);
        }
    }
    FillRect(context, client, background);

    // Centres the line and rounds down to a whole pixel: height 20, line height 14 and ascent 11
    // give 3 + 11 = 14.
    const double baseline = std::floor((client.Height() - state.font.LineHeight()) / 2.0 + state.font.Ascent());
    // A scroll of 30 starts the text at -28; the clip below hides what falls into the margins.
    const double left = kEditMargin - state.scroll;
    cairo_save(context);
    cairo_rectangle(context, kEditMargin, 0, std::max(0, client.Width() - 2 * kEditMargin), client.Height());
    cairo_clip(context);
    SetSourceColor(context, foreground);
    DrawText(context, state.font, state.text, left, baseline);
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    // The selected part is painted over the plain text: first the highlight, rounded outwards to
    // whole pixels, then the same characters again in the highlight colour at their measured
    // offset.
    if (state.focused && start != end)
    {
        const double x0 = left + OffsetOf(state, start);
        const double x1 = left + OffsetOf(state, end);
        const double top = baseline - state.font.Ascent();
        FillRect(context,
                 Rect{static_cast<std::int32_t>(std::floor(x0)), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(std::ceil(x1)),
                      static_cast<std::int32_t>(top + state.font.LineHeight())},
                 Raster::GetSysColor(Raster::kColorHighlight));
        SetSourceColor(context, Raster::GetSysColor(Raster::kColorHighlightText));
        DrawText(context, state.font, state.text.substr(start, end - start), x0, baseline);
    }
    if (state.focused)
    {
        // The caret does not blink: a paint shows the same pixels every time.
        const double x = std::floor(left + OffsetOf(state, state.caret)) + 0.5;
        SetSourceColor(context, foreground);
        cairo_set_line_width(context, 1.0);
        cairo_move_to(context, x, baseline - state.font.Ascent());
        cairo_line_to(context, x, baseline - state.font.Ascent() + state.font.LineHeight());
        cairo_stroke(context);
    }
    cairo_restore(context);
}

// The notifications depend on how text arrives: user edits send EN_UPDATE and EN_CHANGE,
// WM_SETTEXT sends EN_CHANGE alone, and WM_CREATE and EM_REPLACESEL send neither.
LResult HandleEditState(WindowHandle window, EditState* state, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    switch (id)
    {
    case WM_CREATE: state->text = Utf8ToUtf16(system.GetWindowText(window)); return 0;
    case WM_SETTEXT:
        state->text = FromWide(reinterpret_cast<const char16_t*>(lParam));
        // The old positions may lie past the new text. With the caret and scroll both at 0 there
        // is nothing to scroll into view, so a plain invalidation is enough.
        state->anchor = state->caret = 0;
        state->scroll = 0.0;
        MirrorWindowText(window, state->text);
        system.InvalidateRect(window, nullptr, true);
        NotifyParent(window, EN_CHANGE);
        return 1;
    case WM_GETTEXT:
        return static_cast<LResult>(CopyToBuffer(state->text, reinterpret_cast<char16_t*>(lParam), wParam));
    case WM_GETTEXTLENGTH: return static_cast<LResult>(state->text.size());
    // Tells a dialog to leave characters and arrow keys to this control, and that it understands
    // EM_SETSEL.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case EM_SETSEL:
    {
        // -1 as the start removes the selection; an end of -1 (or past the
        // text) means the end.
        const auto start = static_cast<std::intptr_t>(wParam);
        const auto end = static_cast<std::intptr_t>(lParam);
        const std::size_t size = state->text.size();
        if (start < 0)
        {
            state->anchor = state->caret;
        }
        else
        {
            state->anchor = std::min(static_cast<std::size_t>(start), size);
            // The caret takes the end even when it is below the start, so the view scrolls to the
            // end that was passed.
            state->caret = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
        }
        Refresh(window, *state);
        return 0;
    }
    case EM_GETSEL:
    {
        const std::size_t start = SelectionStart(*state);
        const std::size_t end = SelectionEnd(*state);
        if (wParam != 0)
            *reinterpret_cast<std::uint32_t*>(wParam) = static_cast<std::uint32_t>(start);
        if (lParam != 0)
            *reinterpret_cast<std::uint32_t*>(lParam) = static_cast<std::uint32_t>(end);
        // Each half carries only 16 bits; the pointers above receive 32. A selection of 2 to 5
        // answers 0x00050002.
        return static_cast<LResult>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
    }
    case EM_REPLACESEL:
        // ES_READONLY is not consulted here; it restricts the user's keys, not the program. The
        // width limit still applies.
        ReplaceSelection(window, *state, FromWide(reinterpret_cast<const char16_t*>(lParam)), false);
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        system.InvalidateRect(window, nullptr, true);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        system.InvalidateRect(window, nullptr, true);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: KeyDown(window, *state, wParam); return 0;
    case WM_CHAR:
    {
        // Control characters (Tab, Enter, Escape, Backspace, Ctrl+letter)
        // never enter the text; Backspace is the key's.
        const auto unit = static_cast<char16_t>(wParam);
        // 0x7F, the delete character, lies above the 0x20 limit and needs its own test.
        if (unit >= 0x20 && unit != 0x7F && (system.GetStyle(window) & ES_READONLY) == 0)
        {
            ReplaceSelection(window, *state, std::u16string(1, unit), true);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (system.GetFocus() != window)
            system.SetFocus(window);
        const Point point = PointFromParam(lParam);
        const bool extend = (wParam & 0x0004) != 0; // MK_SHIFT
        // A double click selects everything and returns before the capture is taken, so moving the
        // mouse afterwards does not change the selection.
        if (id == WM_LBUTTONDBLCLK)
        {
            state->anchor = 0;
            MoveCaret(window, *state, state->text.size(), true);
            return 0;
        }
        MoveCaret(window, *state, PositionAt(*state, point.x), extend);
        state->selecting = true;
        // With the capture, moves outside the window still arrive; PositionAt turns their x into a
        // position within the text.
        system.SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting)
            MoveCaret(window, *state, PositionAt(*state, PointFromParam(lParam).x), true);
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting)
        {
            // Cleared before the release, so a WM_CAPTURECHANGED that results from it finds the
            // drag already over.
            state->selecting = false;
            system.ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: state->selecting = false; return 0;
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace

// Binds the message arguments into a callback that receives the state, and passes Paint
// separately; HandleEditState has no case for painting.
LResult EditProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    return DispatchToState<EditState>(
        window, id, wParam, lParam,
        [&](EditState& state) { return HandleEditState(window, &state, id, wParam, lParam); }, &Paint);
}

} // namespace Platform::Windowing::Controls::Detail
