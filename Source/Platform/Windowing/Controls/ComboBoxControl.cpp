// "ComboBox" with CBS_DROPDOWNLIST: a closed field showing the selection and
// a list dropped as a popup window of its own.
#include "Platform/Windowing/Controls/ControlProcedures.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform::Windowing::Controls::Detail
{

namespace
{

// Space in pixels between the left edge of the field or row and its text.
constexpr std::int32_t kComboMargin = 3;
constexpr std::int32_t kMaxVisibleItems = 30;

// What one combo box keeps between messages. Here selection is the committed item, or -1 for none,
// while hot is only the highlight in the open list and becomes the selection when CloseList is
// given it.
struct ComboState
{
    std::vector<std::u16string> items;
    std::intptr_t selection = -1;
    // Set by WM_SETREDRAW; while false, Redraw does nothing, so a caller can fill the box without
    // repaints.
    bool redraw = true;
    bool focused = false;
    WindowHandle list; // the dropped list, null while closed
    // The item under the pointer in the dropped list.
    std::intptr_t hot = -1;
    ControlFont font;
};

ComboState* ComboOf(WindowHandle window)
{
    // The cast is unchecked: pass only a combo box window, whose user data is its ComboState. The
    // result can be null.
    return static_cast<ComboState*>(WindowSystem::Instance().UserData(window));
}

std::int32_t ItemHeight(const ComboState& state)
{
    // Sizing the list, drawing its rows and finding the row under the pointer must all use this
    // one height. A line height of 14.3 gives 15 + 2 = 17.
    return static_cast<std::int32_t>(std::ceil(state.font.LineHeight())) + 2;
}

void Redraw(WindowHandle window, const ComboState& state)
{
    if (state.redraw)
    {
        WindowSystem::Instance().InvalidateRect(window, nullptr, true);
    }
}

void DrawItemText(cairo_t* context, const ComboState& state, const std::u16string& text, const Rect& rect)
{
    // Centres the line in the row and rounds down to a whole pixel: top 17, row height 17, line
    // height 14 and ascent 11 give 17 + 1.5 + 11 = 29.5, so 29.
    const double baseline =
        std::floor(rect.top + (rect.Height() - state.font.LineHeight()) / 2.0 + state.font.Ascent());
    DrawText(context, state.font, text, rect.left + kComboMargin, baseline);
}

// Ends the dropped list: `picked` is the chosen item, or -1 to cancel.
void CloseList(WindowHandle combo, ComboState& state, std::intptr_t picked)
{
    if (!state.list)
    {
        return;
    }
    WindowSystem& system = WindowSystem::Instance();
    // The handle is cleared before the capture is released and the window destroyed. Messages that
    // these calls send to the list then no longer match state.list and get default handling, and a
    // nested CloseList returns at once.
    const WindowHandle list = state.list;
    state.list = WindowHandle();
    state.hot = -1;
    // Released only if the list still holds it, so a capture taken by another window is left
    // alone.
    if (system.GetCapture() == list)
    {
        system.ReleaseCapture();
    }
    system.DestroyWindow(list);
    if (picked >= 0)
    {
        // Also for the item already selected: the bindings' captures rely
        // on a balanced SELENDOK and SELCHANGE for every pick.
        state.selection = picked;
        Redraw(combo, state);
        NotifyParent(combo, CBN_SELENDOK);
        NotifyParent(combo, CBN_SELCHANGE);
    }
    else
    {
        NotifyParent(combo, CBN_SELENDCANCEL);
    }
    // Sent last on both paths: a pick gives SELENDOK, SELCHANGE, CLOSEUP and a cancel gives
    // SELENDCANCEL, CLOSEUP. By then the list is gone and the selection is already updated.
    NotifyParent(combo, CBN_CLOSEUP);
}

void DropList(WindowHandle combo, ComboState& state)
{
    WindowSystem& system = WindowSystem::Instance();
    if (state.list)
    {
        return;
    }
    // Sent before the items are counted, so a parent that fills the box in answer to it gets a
    // list sized for the new items.
    NotifyParent(combo, CBN_DROPDOWN);
    Rect rect;
    system.GetWindowRect(combo, rect);
    // An empty box still drops one blank row, and 40 items get the height of 30.
    const std::int32_t count =
        std::clamp<std::int32_t>(static_cast<std::int32_t>(state.items.size()), 1, kMaxVisibleItems);
    WindowCreateInfo info;
    info.className = kComboListClass;
    info.style = WS_POPUP | WS_BORDER;
    info.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    info.x = rect.left;
    info.y = rect.bottom;
    info.width = rect.Width();
    // Five items of height 17 give 5 * 17 + 2 = 87.
    info.height = count * ItemHeight(state) + 2;
    // The list gets the combo box's handle value, not a pointer to its state; ComboListProcedure
    // turns it back into a handle and looks the state up for each message.
    info.createParam = reinterpret_cast<void*>(static_cast<std::uintptr_t>(combo.Value()));
    WindowHandle top = combo;
    // Climbs to the outermost window, since the combo box itself is usually a child and the popup
    // should be owned by a top-level window.
    while (system.Parent(top))
    {
        top = system.Parent(top);
    }
    info.owner = top;
    state.list = system.CreateWindow(info);
    if (!state.list)
    {
        return;
    }
    // The highlight starts on the current selection, or on nothing when that is -1.
    state.hot = state.selection;
    // Shows the list without activating it, so the focus stays on the combo box and the arrow
    // keys, Return and Escape still arrive there. The zeros are ignored because of the no-move and
    // no-size flags.
    system.SetWindowPos(state.list, HWND_TOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The list takes the pointer: a press outside it closes it.
    system.SetCapture(state.list);
}

void MoveSelection(WindowHandle combo, ComboState& state, std::intptr_t to)
{
    // Must come before the clamp: with no items the upper bound would be -1, below the lower bound
    // 0, which std::clamp does not allow.
    if (state.items.empty())
    {
        return;
    }
    to = std::clamp<std::intptr_t>(to, 0, static_cast<std::intptr_t>(state.items.size()) - 1);
    // With the list open only the highlight moves, and the parent hears nothing until CloseList
    // commits or cancels it.
    if (state.list)
    {
        state.hot = to;
        WindowSystem::Instance().InvalidateRect(state.list, nullptr, true);
        return;
    }
    // No notice when the clamp brings the index back to where it was: with three items and item 2
    // selected, Down asks for 3, gets 2 and stops here.
    if (to != state.selection)
    {
        state.selection = to;
        Redraw(combo, state);
        NotifyParent(combo, CBN_SELCHANGE);
    }
}

void PaintCombo(WindowHandle window, ComboState& state, ControlPaint& paint)
{
    cairo_t* context = paint.Context();
    WindowSystem& system = WindowSystem::Instance();
    const Rect& client = paint.Client();
    const bool enabled = system.IsWindowEnabled(window);
    FillRect(context, client, Raster::GetSysColor(Raster::kColorWindow));
    DrawFrame(context, client, false);
    // The arrow button is as wide as the field is high, up to 17 pixels. A client area of 100 by
    // 21 puts its left edge at 83 and ends the text field at 82.
    const std::int32_t button = std::min(client.Height(), 17);
    const Rect arrow{client.right - button, client.top, client.right, client.bottom};
    FillRect(context, Rect{arrow.left, arrow.top + 1, arrow.right - 1, arrow.bottom - 1},
             Raster::GetSysColor(Raster::kColorButtonFace));
    // The frame flag flips while the list is open, so the arrow button changes its look with it.
    DrawFrame(context, Rect{arrow.left, arrow.top + 1, arrow.right - 1, arrow.bottom - 1}, !state.list);
    const double cx = (arrow.left + arrow.right - 1) / 2.0;
    const double cy = client.Height() / 2.0;
    SetSourceColor(context, Raster::GetSysColor(enabled ? Raster::kColorButtonText : Raster::kColorGrayText));
    cairo_move_to(context, cx - 3.5, cy - 1.5);
    cairo_line_to(context, cx + 3.5, cy - 1.5);
    cairo_line_to(context, cx, cy + 2);
    cairo_close_path(context);
    cairo_fill(context);
    // The range check leaves the field blank for -1 and keeps an index beyond the items from being
    // read.
    if (state.selection >= 0 && state.selection < static_cast<std::intptr_t>(state.items.size()))
    {
        Rect field{client.left + 2, client.top + 2, arrow.left - 1, client.bottom - 2};
        Raster::ColorRef textColor = Raster::GetSysColor(enabled ? Raster::kColorWindowText : Raster::kColorGrayText);
        // Highlighted only while closed; once the list is open, the highlight is shown there
        // instead.
        if (state.focused && !state.list)
        {
            FillRect(context, field, Raster::GetSysColor(Raster::kColorHighlight));
            textColor = Raster::GetSysColor(Raster::kColorHighlightText);
        }
        // The clip keeps a long item from running over the arrow button, and the restore removes
        // it again.
        cairo_save(context);
        cairo_rectangle(context, field.left, field.top, field.Width(), field.Height());
        cairo_clip(context);
        SetSourceColor(context, textColor);
        DrawItemText(context, state, state.items[static_cast<std::size_t>(state.selection)], field);
        cairo_restore(context);
    }
}

void PaintList(WindowHandle list, const ComboState& state)
{
    // The list has its own window procedure outside DispatchToState, so it opens its own paint
    // here.
    ControlPaint paint(list);
    cairo_t* context = paint.Context();
    if (context == nullptr)
    {
        return;
    }
    const Rect& client = paint.Client();
    FillRect(context, client, Raster::GetSysColor(Raster::kColorWindow));
    const std::int32_t height = ItemHeight(state);
    for (std::size_t i = 0; i < state.items.size(); ++i)
    {
        // Rows are stacked from the client top with no offset, which the pointer lookup in
        // ComboListProcedure relies on.
        const Rect row{0, static_cast<std::int32_t>(i) * height, client.right,
                       static_cast<std::int32_t>(i + 1) * height};
        Raster::ColorRef textColor = Raster::GetSysColor(Raster::kColorWindowText);
        if (static_cast<std::intptr_t>(i) == state.hot)
        {
            FillRect(context, row, Raster::GetSysColor(Raster::kColorHighlight));
            textColor = Raster::GetSysColor(Raster::kColorHighlightText);
        }
        SetSourceColor(context, textColor);
        DrawItemText(context, state, state.items[i], row);
    }
}

LResult HandleComboState(WindowHandle window, ComboState* state, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    // Taken before the switch, so it is the number of items before the message has changed
    // anything.
    const auto count = static_cast<std::intptr_t>(state->items.size());
    switch (id)
    {
    case WM_CREATE:
        // Scroll styles given to a combo box are meant for its dropped list:
        // on the field they would take a bar's width out of it.
        if ((system.GetStyle(window) & (WS_VSCROLL | WS_HSCROLL)) != 0)
            system.SetStyle(window, system.GetStyle(window) & ~(WS_VSCROLL | WS_HSCROLL));
        return 0;
    case WM_DESTROY:
        // The list is owned by the top-level window, not by the combo box, so it has to be
        // destroyed here. Unlike CloseList this sends no notifications.
        if (state->list)
        {
            system.DestroyWindow(state->list);
            state->list = WindowHandle();
        }
        return 0;
    case CB_ADDSTRING:
        state->items.push_back(FromWide(reinterpret_cast<const char16_t*>(lParam)));
        if (state->list)
            system.InvalidateRect(state->list, nullptr, true);
        // The old count is the new item's index: adding to three items answers 3.
        return count;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return state->selection;
    case CB_SETCURSEL:
    {
        // No notification; an index outside the list clears the selection.
        const auto index = static_cast<std::intptr_t>(wParam);
        // The cast makes a wParam of -1 negative, so it takes the clearing path and answers
        // CB_ERR.
        state->selection = index >= 0 && index < count ? index : -1;
        Redraw(window, *state);
        return index >= 0 && index < count ? index : CB_ERR;
    }
    case CB_RESETCONTENT:
        state->items.clear();
        state->selection = -1;
        Redraw(window, *state);
        return 0;
    case CB_INITSTORAGE:
        // Only reserves room for wParam more items; neither the count nor the selection changes.
        state->items.reserve(state->items.size() + wParam);
        return static_cast<LResult>(state->items.capacity());
    case CB_GETLBTEXTLEN:
    {
        const auto index = static_cast<std::intptr_t>(wParam);
        return index >= 0 && index < count ? static_cast<LResult>(state->items[wParam].size()) : CB_ERR;
    }
    case CB_GETLBTEXT:
    {
        const auto index = static_cast<std::intptr_t>(wParam);
        if (index < 0 || index >= count || lParam == 0)
            return CB_ERR;
        const std::u16string& text = state->items[wParam];
        char16_t* buffer = reinterpret_cast<char16_t*>(lParam);
        // The message carries no buffer size: the caller must provide room for the length that
        // CB_GETLBTEXTLEN answers plus one for the terminator.
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = u'\0';
        return static_cast<LResult>(text.size());
    }
    case CB_SHOWDROPDOWN:
        // Asking for the state the list is already in does nothing, since both functions return
        // early.
        if (wParam != 0)
            DropList(window, *state);
        else
            CloseList(window, *state, -1);
        return 1;
    case CB_GETDROPPEDSTATE: return state->list ? 1 : 0;
    case WM_SETREDRAW:
        state->redraw = wParam != 0;
        // Turning drawing back on repaints once for everything changed meanwhile; turning it off
        // makes this call do nothing.
        Redraw(window, *state);
        return 0;
    case WM_GETDLGCODE:
        // While the list is down, Return and Escape end the pick here
        // instead of pressing the dialog's default or cancel button.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state->list ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (system.GetFocus() != window)
            system.SetFocus(window);
        if (state->list)
            CloseList(window, *state, -1);
        else
            DropList(window, *state);
        return 0;
    case WM_KEYDOWN:
    {
        const bool alt = (system.GetKeyState(VK_MENU) & 0x8000) != 0;
        // The keys step from the highlight when the list is open and from the selection when it is
        // closed.
        const std::intptr_t current = state->list ? state->hot : state->selection;
        switch (wParam)
        {
        case VK_F1 + 3: // F4
            // Closing this way commits the highlight; if nothing is highlighted, hot is -1 and the
            // close counts as a cancel.
            state->list ? CloseList(window, *state, state->hot) : DropList(window, *state);
            break;
        case VK_UP:
        // With nothing current, Up goes to the first item. Down gets there as well, since -1 + 1
        // is 0.
        case VK_LEFT: MoveSelection(window, *state, current < 0 ? 0 : current - 1); break;
        case VK_DOWN:
        case VK_RIGHT:
            if (alt && !state->list)
                DropList(window, *state);
            else
                MoveSelection(window, *state, current + 1);
            break;
        case VK_HOME: MoveSelection(window, *state, 0); break;
        case VK_END: MoveSelection(window, *state, count - 1); break;
        case VK_RETURN:
            if (state->list)
                CloseList(window, *state, state->hot);
            break;
        case VK_ESCAPE:
            if (state->list)
                CloseList(window, *state, -1);
            break;
        default: break;
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Key-downs with Alt held arrive as this message, so Alt+Up and Alt+Down open the list or
        // close it with the highlighted item. Other system keys keep their default handling.
        if (wParam == VK_DOWN || wParam == VK_UP)
        {
            state->list ? CloseList(window, *state, state->hot) : DropList(window, *state);
            return 0;
        }
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Set before the list is closed and the field redrawn. Losing the focus cancels an open
        // list, so the parent gets the cancel and close-up notices before CBN_KILLFOCUS.
        state->focused = id == WM_SETFOCUS;
        if (!state->focused && state->list)
            CloseList(window, *state, -1);
        Redraw(window, *state);
        NotifyParent(window, state->focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace

// Entry point of the field: HandleComboState gets the messages with the window's ComboState and
// PaintCombo does the painting. The dropped list has a procedure of its own below.
LResult ComboBoxProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    return DispatchToState<ComboState>(
        window, id, wParam, lParam,
        [&](ComboState& state) { return HandleComboState(window, &state, id, wParam, lParam); }, &PaintCombo);
}

LResult ComboListProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    // Handled ahead of the lookup below, which needs the user data stored here.
    if (id == WM_CREATE)
    {
        // The create parameter names the combo box that dropped the list.
        system.SetUserData(window, reinterpret_cast<void*>(lParam));
        return 0;
    }
    const WindowHandle combo =
        WindowHandle::FromValue(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(system.UserData(window))));
    ComboState* state = combo ? ComboOf(combo) : nullptr;
    // True while CreateWindow is still running, before DropList has stored the handle, and again
    // once CloseList has cleared it. The list then gets default handling only.
    if (state == nullptr || state->list != window)
    {
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
    Rect client;
    system.GetClientRect(window, client);
    const std::int32_t height = ItemHeight(*state);
    const auto itemAt = [&](Point point) -> std::intptr_t {
        // Needed before the division: with a row height of 17, y = -5 would divide to 0 and hit
        // the first row. Inside, y = 40 gives row 2, and the space below the last item gives -1.
        if (!client.Contains(point))
            return -1;
        const std::intptr_t index = point.y / height;
        return index < static_cast<std::intptr_t>(state->items.size()) ? index : -1;
    };
    switch (id)
    {
    case WM_MOUSEACTIVATE: return 3; // MA_NOACTIVATE: the list never takes the activation
    case WM_MOUSEMOVE:
    {
        const std::intptr_t hot = itemAt(PointFromParam(lParam));
        // Leaving the rows keeps the last highlight, so the keyboard can go on from it.
        if (hot >= 0 && hot != state->hot)
        {
            state->hot = hot;
            system.InvalidateRect(window, nullptr, true);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        // Outside the list (the capture brings every press here) cancels.
        if (!client.Contains(PointFromParam(lParam)))
            CloseList(combo, *state, -1);
        return 0;
    }
    case WM_LBUTTONUP:
    {
        // The pick is made on release. The release of the press that opened the list also comes
        // here through the capture; it lies over the field, outside the list, so it picks nothing
        // and the list stays open. Pressing on the field, dragging to an item and releasing picks
        // that item.
        const std::intptr_t picked = itemAt(PointFromParam(lParam));
        if (picked >= 0)
            CloseList(combo, *state, picked);
        return 0;
    }
    case WM_CAPTURECHANGED: return 0;
    // No erasing is needed, since PaintList fills the whole client area first.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintList(window, *state); return 0;
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace Platform::Windowing::Controls::Detail
