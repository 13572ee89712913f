// "SysTabControl32": a row of tabs along the top, one selected, over the
// page area the parent fills.
#include "Platform/Windowing/Controls/ControlProcedures.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/Controls/ImageLists.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform::Windowing::Controls::Detail
{

namespace
{

constexpr std::int32_t kTabPadding = 6;
constexpr std::int32_t kImageGap = 4;
// How far the selected tab grows upwards and to both sides. The row is inset by the same amount,
// so that a raised first tab starts at 0 and not at a negative x.
constexpr std::int32_t kSelectedRaise = 2;

struct TabItem
{
    std::u16string text;
    // Index into the image list; a negative value means no image and reserves no space.
    int image = -1;
    std::intptr_t param = 0;
};

struct TabState
{
    std::vector<TabItem> items;
    // -1 exactly while there are no items: the first insert selects tab 0, TCM_DELETEALLITEMS
    // resets it, and the other changes are range-checked.
    std::intptr_t selection = -1;
    bool focused = false;
    // Borrowed from whoever sent TCM_SETIMAGELIST; it has to outlive its use here and is not
    // destroyed by this code.
    ImageListHandle images = nullptr;
    ControlFont font;
};

std::int32_t RowHeight(const TabState& state)
{
    int imageWidth = 0;
    int imageHeight = 0;
    // Without a list the call fails and leaves both sizes at 0, so the text alone decides.
    ImageList_GetIconSize(state.images, imageWidth, imageHeight);
    return std::max<std::int32_t>(static_cast<std::int32_t>(std::ceil(state.font.LineHeight())), imageHeight) + 6 +
           kSelectedRaise;
}

// Lays the tabs out from left to right, unraised, in client coordinates. It is computed afresh on
// each call, so painting, hit testing and TCM_GETITEMRECT agree without a cache to invalidate.
std::vector<Rect> TabRects(const TabState& state)
{
    std::vector<Rect> rects;
    int imageWidth = 0;
    int imageHeight = 0;
    ImageList_GetIconSize(state.images, imageWidth, imageHeight);
    std::int32_t x = kSelectedRaise;
    const std::int32_t height = RowHeight(state);
    for (const TabItem& item : state.items)
    {
        // A text 30.2 wide takes 31 + 12 = 43 pixels; a 16-pixel image adds 16 + 4 for 63, so a
        // first tab spans 2 to 65 and the next starts at 65.
        std::int32_t width = static_cast<std::int32_t>(std::ceil(state.font.Width(item.text))) + 2 * kTabPadding;
        if (item.image >= 0 && state.images != nullptr)
        {
            width += imageWidth + kImageGap;
        }
        rects.push_back(Rect{x, kSelectedRaise, x + width, height});
        x += width;
    }
    return rects;
}

// The parent's WM_NOTIFY; answers its result.
LResult NotifyTabs(WindowHandle window, std::uint32_t code)
{
    WindowSystem& system = WindowSystem::Instance();
    const WindowHandle parent = system.Parent(window);
    // Without a parent the answer is 0, which UserSelect takes as permission to change.
    if (!parent)
    {
        return 0;
    }
    // Lives on the stack, so the parent may use the pointer only while it handles the message.
    NMHDR header;
    header.hwndFrom = window;
    header.idFrom = GetControlId(window);
    header.code = code;
    return system.Send(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LParam>(&header));
}

// A user's change of tab: TCN_SELCHANGING (a non-zero answer keeps the
// current tab), the change, TCN_SELCHANGE.
void UserSelect(WindowHandle window, TabState& state, std::intptr_t index)
{
    // Callers may pass selection - 1 or + 1 unchecked: steps off either end stop here, and
    // choosing the current tab sends no notifications.
    if (index < 0 || index >= static_cast<std::intptr_t>(state.items.size()) || index == state.selection)
    {
        return;
    }
    if (NotifyTabs(window, TCN_SELCHANGING) != 0)
    {
        return;
    }
    // Set between the two notifications: TCM_GETCURSEL answers the old tab during TCN_SELCHANGING
    // and the new one during TCN_SELCHANGE.
    state.selection = index;
    WindowSystem::Instance().InvalidateRect(window, nullptr, true);
    NotifyTabs(window, TCN_SELCHANGE);
}

void Paint(WindowHandle, TabState& state, ControlPaint& paint)
{
    cairo_t* context = paint.Context();
    const Rect& client = paint.Client();
    const Raster::ColorRef face = Raster::GetSysColor(Raster::kColorButtonFace);
    FillRect(context, client, face);
    const std::int32_t row = RowHeight(state);
    // Drawn before the tabs, which reach down to row and so paint over the frame's top line at row
    // - 1.
    DrawFrame(context, Rect{client.left, row - 1, client.right, client.bottom}, true);
    const std::vector<Rect> rects = TabRects(state);
    int imageWidth = 0;
    int imageHeight = 0;
    ImageList_GetIconSize(state.images, imageWidth, imageHeight);
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        const bool selected = static_cast<std::intptr_t>(i) == state.selection;
        Rect tab = rects[i];
        if (selected)
        {
            // Grows the tab up and sideways but leaves its bottom in place; a tab from 2 to 65 is
            // drawn from 0 to 67.
            tab = Rect{tab.left - kSelectedRaise, tab.top - kSelectedRaise, tab.right + kSelectedRaise, tab.bottom};
        }
        FillRect(context, Rect{tab.left, tab.top, tab.right, tab.bottom + (selected ? 1 : 0)}, face);
        const Raster::ColorRef light = Raster::MakeColorRef(255, 255, 255);
        const Raster::ColorRef dark = Raster::MakeColorRef(105, 105, 105);
        FillRect(context, Rect{tab.left, tab.top, tab.right, tab.top + 1}, light);
        FillRect(context, Rect{tab.left, tab.top, tab.left + 1, tab.bottom}, light);
        FillRect(context, Rect{tab.right - 1, tab.top, tab.right, tab.bottom}, dark);
        const TabItem& item = state.items[i];
        double x = tab.left + kTabPadding;
        if (item.image >= 0 && state.images != nullptr)
        {
            // An index the list does not have draws nothing, but the text still moves right,
            // matching the width TabRects reserved.
            ImageList_DrawCairo(state.images, item.image, context, x, tab.top + (tab.Height() - imageHeight) / 2);
            x += imageWidth + kImageGap;
        }
        SetSourceColor(context, Raster::GetSysColor(Raster::kColorButtonText));
        const double baseline =
            std::floor(tab.top + (tab.Height() - state.font.LineHeight()) / 2.0 + state.font.Ascent());
        DrawText(context, state.font, item.text, x, baseline);
        if (selected && state.focused)
        {
            // The dash pattern is part of cairo's saved state; without save and restore it would
            // carry over to later strokes.
            cairo_save(context);
            SetSourceColor(context, Raster::GetSysColor(Raster::kColorButtonText));
            const double dash = 1.0;
            cairo_set_dash(context, &dash, 1, 0);
            cairo_set_line_width(context, 1.0);
            // The half pixels put the one-pixel dotted line onto whole pixel columns and rows
            // inside the tab.
            cairo_rectangle(context, tab.left + 3.5, tab.top + 3.5, tab.Width() - 7, tab.Height() - 6);
            cairo_stroke(context);
            cairo_restore(context);
        }
    }
}

LResult HandleTabState(WindowHandle window, TabState* state, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    // Taken before the message is handled, so during an insert it is still the old number of tabs.
    const auto count = static_cast<std::intptr_t>(state->items.size());
    switch (id)
    {
    case TCM_INSERTITEMW:
    {
        const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (item == nullptr)
            return -1;
        // Only members flagged in the mask are read; the others keep TabItem's defaults.
        TabItem made;
        if ((item->mask & TCIF_TEXT) != 0)
            made.text = FromWide(item->pszText);
        if ((item->mask & TCIF_IMAGE) != 0)
            made.image = item->iImage;
        if ((item->mask & TCIF_PARAM) != 0)
            made.param = item->lParam;
        // An index past the end appends: 99 with three tabs becomes 3. The clamped value is the
        // answer, so the caller learns the real position.
        const std::intptr_t index = std::clamp<std::intptr_t>(static_cast<std::intptr_t>(wParam), 0, count);
        state->items.insert(state->items.begin() + index, made);
        if (state->selection < 0)
            state->selection = 0; // the first tab of an empty control
        else if (index <= state->selection)
            ++state->selection;
        system.InvalidateRect(window, nullptr, true);
        return index;
    }
    case TCM_GETITEMCOUNT: return count;
    case TCM_DELETEALLITEMS:
        state->items.clear();
        state->selection = -1;
        system.InvalidateRect(window, nullptr, true);
        return 1;
    case TCM_GETCURSEL: return state->selection;
    case TCM_SETCURSEL:
    {
        // No notification; a bad index changes nothing.
        const auto index = static_cast<std::intptr_t>(wParam);
        if (index < 0 || index >= count)
            return -1;
        // The answer is the tab selected before, not the new one.
        const std::intptr_t previous = state->selection;
        state->selection = index;
        system.InvalidateRect(window, nullptr, true);
        return previous;
    }
    case TCM_SETIMAGELIST:
    {
        // The previous list goes back to the caller, who can then destroy it or use it elsewhere.
        ImageListHandle previous = state->images;
        state->images = reinterpret_cast<ImageListHandle>(lParam);
        system.InvalidateRect(window, nullptr, true);
        return reinterpret_cast<LResult>(previous);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LResult>(state->images);
    case TCM_GETITEMRECT:
    {
        const std::vector<Rect> rects = TabRects(*state);
        const auto index = static_cast<std::intptr_t>(wParam);
        // On failure the caller's rectangle is left untouched.
        if (index < 0 || index >= count || lParam == 0)
            return 0;
        *reinterpret_cast<Rect*>(lParam) = rects[static_cast<std::size_t>(index)];
        return 1;
    }
    case TCM_ADJUSTRECT:
    {
        // wParam true: the window rectangle for a display area; false: the
        // display area inside a window rectangle.
        auto* rect = reinterpret_cast<Rect*>(lParam);
        if (rect == nullptr)
            return 0;
        // The two directions undo each other. With a row of 24, a window rectangle of 0, 0, 200,
        // 150 gives the display area 2, 25, 198, 148, and that gives the first one back.
        const std::int32_t row = RowHeight(*state);
        if (wParam != 0)
            *rect = Rect{rect->left - 2, rect->top - row - 1, rect->right + 2, rect->bottom + 2};
        else
            *rect = Rect{rect->left + 2, rect->top + row + 1, rect->right - 2, rect->bottom - 2};
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    {
        const Point point = PointFromParam(lParam);
        const std::vector<Rect> rects = TabRects(*state);
        for (std::size_t i = 0; i < rects.size(); ++i)
        {
            // Clicks beside the tabs neither take the focus nor change the selection.
            if (rects[i].Contains(point))
            {
                if (system.GetFocus() != window)
                    system.SetFocus(window);
                UserSelect(window, *state, static_cast<std::intptr_t>(i));
                break;
            }
        }
        return 0;
    }
    case WM_KEYDOWN:
    {
        const bool control = (system.GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool shift = (system.GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // With no tabs the remainder below would divide by zero.
        if (count == 0)
            return 0;
        if (wParam == VK_TAB && control)
            UserSelect(window, *state, (state->selection + (shift ? count - 1 : 1)) % count);
        else if (wParam == VK_LEFT || wParam == VK_UP)
            UserSelect(window, *state, state->selection - 1);
        else if (wParam == VK_RIGHT || wParam == VK_DOWN)
            UserSelect(window, *state, state->selection + 1);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Both messages share this line; the focus shows only as the dotted rectangle on the
        // selected tab.
        state->focused = id == WM_SETFOCUS;
        system.InvalidateRect(window, nullptr, true);
        return 0;
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace

// Hands the state to HandleTabState for messages and to Paint for drawing; the two share nothing
// but that TabState.
LResult TabControlProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    return DispatchToState<TabState>(
        window, id, wParam, lParam, [&](TabState& state) { return HandleTabState(window, &state, id, wParam, lParam); },
        &Paint);
}

} // namespace Platform::Windowing::Controls::Detail
