/*
 * Runs pop-up menus in a modal message loop and reports how each one ended. RunMenuLoop creates
 * the pop-up window, captures the mouse and handles keys itself, while other messages are
 * dispatched. The pop-up's procedure acts on the mouse by changing the highlight or leaving a
 * request in the shared PopupState, which the loop takes up after the dispatch. Sub-menus recurse
 * into the same loop, and a choice or dismissal inside one closes its parents too. TrackPopupMenu
 * is the public entry; the menu bar calls the loop directly.
 */
#include "Platform/Windowing/Menus/MenuWindows.h"

#include "Platform/Windowing/Menus/MenuRecords.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <mutex>

namespace Platform::Windowing
{

namespace MenuInternals
{

namespace
{

// What the pop-up's procedure saw, for its loop to act on after Dispatch.
enum class PopupRequest
{
    None,
    Activate,
    DismissAll,
};

// Lives on RunMenuLoop's stack and is reached by the pop-up's procedure through the window's user
// data, so the window has to be destroyed before the loop returns.
struct PopupState
{
    std::vector<MenuItemInfo> items;
    MenuLayout layout;
    int hot = -1;
    unsigned flags = 0;
    PopupRequest request = PopupRequest::None;
    // Meaningful only while `request` is Activate.
    int requestItem = -1;
};

bool IsSelectable(const MenuItemInfo& item)
{
    return (item.type & MFT_SEPARATOR) == 0;
}

// Greyed items can be highlighted, with the mouse or the arrow keys, but not chosen or opened.
bool CanActivate(const MenuItemInfo& item)
{
    return IsSelectable(item) && (item.state & MFS_GRAYED) == 0;
}

void SetHot(WindowHandle window, PopupState& state, int hot)
{
    // Mouse moves within one item would otherwise repaint the menu each time.
    if (state.hot == hot)
        return;
    state.hot = hot;
    WindowSystem::Instance().InvalidateRect(window, nullptr, false);
}

LResult PopupMenuProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    if (id == WM_CREATE)
        system.SetUserData(window, reinterpret_cast<void*>(lParam));
    auto* state = static_cast<PopupState*>(system.UserData(window));
    if (state == nullptr)
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    const Point point = PointFromParam(lParam);
    const Rect client{0, 0, state->layout.width, state->layout.height};
    switch (id)
    {
    case WM_PAINT:
        PaintMenuWindow(window, state->items, state->layout, state->hot, false);
        return 0;
    case WM_MOUSEMOVE:
        // Off the items this gives -1, which clears the highlight.
        SetHot(window, *state, MenuItemAt(state->layout, point));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The pop-up has the mouse captured, so presses elsewhere arrive here with a point outside
        // its area and dismiss the menu. A press inside does nothing; the release activates.
        if (!client.Contains(point))
            state->request = PopupRequest::DismissAll;
        return 0;
    case WM_RBUTTONUP:
        // The right button chooses items only when the caller passed TPM_RIGHTBUTTON.
        if ((state->flags & TPM_RIGHTBUTTON) == 0)
            return 0;
        [[fallthrough]];
    case WM_LBUTTONUP:
    {
        const int item = MenuItemAt(state->layout, point);
        // A release off the items leaves the menu open, for instance when the press that opened it
        // from the bar is let go.
        if (item >= 0)
        {
            state->request = PopupRequest::Activate;
            state->requestItem = item;
        }
        return 0;
    }
    default:
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

// Steps with wrap-around past separators; an empty list or one of nothing but separators gives -1.
int NextSelectable(const std::vector<MenuItemInfo>& items, int from, int step)
{
    const int count = static_cast<int>(items.size());
    // With nothing highlighted, start just outside the list, so that Down lands on the first item
    // and Up on the last.
    int index = from < 0 ? (step > 0 ? -1 : count) : from;
    for (int tries = 0; tries < count; ++tries)
    {
        // Adding the count keeps the dividend from going negative: with 3 items, up from 0 is (0 -
        // 1 + 3) % 3 = 2, and down from 2 is 6 % 3 = 0.
        index = (index + step + count) % count;
        if (IsSelectable(items[static_cast<std::size_t>(index)]))
            return index;
    }
    return -1;
}

} // namespace

// Called before either kind of menu window is created; call_once keeps calls from several threads
// to a single registration.
void EnsureMenuWindowClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WindowSystem& system = WindowSystem::Instance();
        system.RegisterWindowClass(WindowClass{kPopupMenuWindowClass, &PopupMenuProcedure});
        system.RegisterWindowClass(WindowClass{kMenuBarWindowClass, &MenuBarWindowProcedure});
    });
}

void PaintMenuWindow(WindowHandle window, const std::vector<MenuItemInfo>& items, const MenuLayout& layout, int hot,
                     bool bar)
{
    WindowSystem& system = WindowSystem::Instance();
    PaintInfo paint;
    // A failed BeginPaint must not be matched by EndPaint, but a paint without a surface still has
    // to be ended.
    if (!system.BeginPaint(window, paint))
        return;
    if (paint.surface != nullptr)
    {
        cairo_t* context = cairo_create(static_cast<cairo_surface_t*>(paint.surface));
        PaintMenu(context, items, layout, hot, bar);
        cairo_destroy(context);
    }
    system.EndPaint(window, paint);
}

// Returns the window itself when it has no parent.
WindowHandle TopLevelOf(WindowHandle window)
{
    WindowSystem& system = WindowSystem::Instance();
    WindowHandle top = window;
    for (WindowHandle parent = system.Parent(top); parent; parent = system.Parent(top))
        top = parent;
    return top;
}

void DeliverMenuChoice(WindowHandle owner, const MenuChoice& choice)
{
    WindowSystem& system = WindowSystem::Instance();
    // The style is read from the menu that holds the item, which may be a sub-menu. By position,
    // the owner gets the index and the menu handle; otherwise it gets the low 16 bits of the id,
    // so 0x12345 arrives as 0x2345. Posting lets the caller finish before the owner acts.
    if ((GetMenuStyle(choice.menu) & MNS_NOTIFYBYPOS) != 0)
        system.Post(owner, WM_MENUCOMMAND, static_cast<WParam>(choice.position),
                    static_cast<LParam>(choice.menu.Value()));
    else
        system.Post(owner, WM_COMMAND, choice.id & 0xFFFFu, 0);
}

// Closed means that just this menu was left, so a parent menu carries on; Chosen and Dismissed end
// the whole chain. `choice` is filled in only for Chosen. `announce` is the wParam of the enter
// and exit messages, and nested calls pass -1 to send none.
TrackEnd RunMenuLoop(MenuHandle menu, Point at, WindowHandle owner, unsigned flags, MenuChoice& choice,
                     int announce)
{
    WindowSystem& system = WindowSystem::Instance();
    MenuRecord record;
    if (!owner || !system.IsWindow(owner) || !MenuRegistry::Instance().Copy(menu, record))
        return TrackEnd::Dismissed;
    EnsureMenuWindowClasses();

    PopupState state;
    state.items = record.items;
    state.layout = LayoutPopupMenu(state.items);
    state.flags = flags;
    // Kept on the screen: a menu opened near the right or bottom edge opens
    // towards the inside.
    const std::int32_t screenWidth = system.GetSystemMetrics(SM_CXSCREEN);
    const std::int32_t screenHeight = system.GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a menu 172 wide asked for at 1900 opens at 1748. One wider than the
    // screen starts at 0, so its left edge shows.
    const std::int32_t x = std::max(0, std::min(at.x, screenWidth - state.layout.width));
    const std::int32_t y = std::max(0, std::min(at.y, screenHeight - state.layout.height));

    WindowCreateInfo info;
    info.className = kPopupMenuWindowClass;
    info.createParam = &state;
    info.style = WS_POPUP | WS_VISIBLE;
    info.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    info.x = x;
    info.y = y;
    info.width = state.layout.width;
    info.height = state.layout.height;
    info.owner = TopLevelOf(owner);
    const WindowHandle popup = system.CreateWindow(info);
    if (!popup)
        return TrackEnd::Dismissed;
    std::vector<Rect> screenItems;
    for (const Rect& item : state.layout.items)
        screenItems.push_back(item.Offset(x, y));
    MenuRegistry::Instance().SetShown(menu, std::move(screenItems));
    // Without the capture, a press outside the menu would go to another window and not dismiss it.
    system.SetCapture(popup);
    system.UpdateWindow(popup);
    if (announce >= 0)
        system.Send(owner, WM_ENTERMENULOOP, static_cast<WParam>(announce), 0);

    TrackEnd end = TrackEnd::Dismissed;
    bool running = true;
    const auto activate = [&](int index) {
        // Return pressed with nothing highlighted arrives here as -1.
        if (index < 0 || static_cast<std::size_t>(index) >= state.items.size())
            return;
        const MenuItemInfo& item = state.items[static_cast<std::size_t>(index)];
        if (!CanActivate(item))
            return;
        if (item.subMenu)
        {
            const Rect& rect = state.layout.items[static_cast<std::size_t>(index)];
            // The sub-menu opens at the item's upper right corner: a menu at (100, 50) with an
            // item whose right is 119 and top 23 gives (219, 73).
            const TrackEnd nested = RunMenuLoop(item.subMenu, Point{x + rect.right, y + rect.top}, owner, flags, choice, -1);
            if (nested != TrackEnd::Closed)
            {
                end = nested;
                running = false;
            }
            else if (system.IsWindow(popup))
            {
                // The nested loop took the capture for its own window, so this menu has to claim
                // it again.
                system.SetCapture(popup);
            }
            return;
        }
        choice = MenuChoice{menu, index, item.id};
        end = TrackEnd::Chosen;
        running = false;
    };

    while (running)
    {
        // Any procedure run by the last round may have destroyed the owner, the pop-up or the
        // menu. Leaving here keeps the initial result, Dismissed.
        if (!system.IsWindow(owner) || !system.IsWindow(popup) || !IsMenu(menu))
            break;
        Message message;
        if (!system.GetNext(message))
        {
            // The caller's loop must still see the quit.
            if (message.id == WM_QUIT)
                system.PostQuit(static_cast<int>(message.wParam));
            break;
        }
        switch (message.id)
        {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (message.wParam)
            {
            case VK_DOWN:
                SetHot(popup, state, NextSelectable(state.items, state.hot, 1));
                break;
            case VK_UP:
                SetHot(popup, state, NextSelectable(state.items, state.hot, -1));
                break;
            case VK_RETURN:
                activate(state.hot);
                break;
            case VK_RIGHT:
                // The highlight is tested first because -1 is no index; on an item without a
                // sub-menu the key does nothing.
                if (state.hot >= 0 && state.items[static_cast<std::size_t>(state.hot)].subMenu)
                    activate(state.hot);
                break;
            case VK_ESCAPE:
            case VK_LEFT:
                // In a sub-menu this goes back one level; in the outermost menu it ends tracking
                // without a choice.
                end = TrackEnd::Closed;
                running = false;
                break;
            default:
                break;
            }
            continue;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            // The open menu owns the keyboard.
            continue;
        default:
            break;
        }
        // Messages for other windows pass through here too, so they keep being handled while the
        // menu is open.
        system.Dispatch(message);
        const PopupRequest request = state.request;
        // Cleared before acting on it, so a request is carried out once even if activating runs a
        // nested loop.
        state.request = PopupRequest::None;
        if (request == PopupRequest::DismissAll)
        {
            end = TrackEnd::Dismissed;
            running = false;
        }
        else if (request == PopupRequest::Activate)
        {
            activate(state.requestItem);
        }
    }

    MenuRegistry::Instance().ClearShown(menu);
    // Another window may have taken the capture meanwhile; it is released only if it is still
    // ours.
    if (system.GetCapture() == popup)
        system.ReleaseCapture();
    system.DestroyWindow(popup);
    if (announce >= 0 && system.IsWindow(owner))
        system.Send(owner, WM_EXITMENULOOP, static_cast<WParam>(announce), 0);
    return end;
}

} // namespace MenuInternals

// Blocks until the menu closes, and must be called on the owner's thread. Returns true only when
// an item was chosen; leaving or dismissing the menu gives false.
bool TrackPopupMenu(MenuHandle menu, unsigned flags, std::int32_t x, std::int32_t y, WindowHandle owner,
                    MenuChoice* choice)
{
    using namespace MenuInternals;
    WindowSystem& system = WindowSystem::Instance();
    if (!IsMenu(menu) || !owner || system.OwnerThread(owner) != std::this_thread::get_id())
        return false;
    MenuChoice chosen;
    const TrackEnd end = RunMenuLoop(menu, Point{x, y}, owner, flags, chosen, 1);
    if (end != TrackEnd::Chosen)
        return false;
    // A caller that passes `choice` gets the result there and nothing is posted; otherwise the
    // owner is told by message, if it still exists.
    if (choice != nullptr)
        *choice = chosen;
    else if (system.IsWindow(owner))
        DeliverMenuChoice(owner, chosen);
    return true;
}

} // namespace Platform::Windowing
