/*
 * Gives a top-level window a menu bar by laying a separate owned pop-up window over a strip just
 * above its client area. SetMenu creates that bar window and puts MenuFrameProcedure in front of
 * the frame's own procedure, so moves, size changes, showing and destruction of the frame carry
 * over to the bar. A mutex-guarded map from frame to attachment is the shared state, and lookups
 * copy entries out of it. The menu's contents stay in MenuRegistry; the bar window keeps a
 * snapshot that RefreshBarWindow renews. A click on the bar posts the item's choice, or runs the
 * pop-up loop when the item has a sub-menu.
 */
#include "Platform/Windowing/Menus/MenuRecords.h"
#include "Platform/Windowing/Menus/MenuWindows.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <map>
#include <mutex>
#include <thread>

namespace Platform::Windowing
{

namespace MenuInternals
{

namespace
{

// A window with a menu bar: the window drawing the bar, and the window's
// procedure before the layer wrapped it to keep the bar in its strip.
struct BarAttachment
{
    MenuHandle menu;
    WindowHandle barWindow;
    // When null, MenuFrameProcedure falls back to the default procedure and Detach leaves the
    // frame's procedure alone.
    WindowProcedure previous = nullptr;
};

// Allocated by SetMenu, handed over as the create parameter and kept as the bar window's user data
// until Detach deletes it. Items and layout are renewed together, so painting and hit testing
// agree on what is where.
struct BarWindowState
{
    WindowHandle frame;
    MenuHandle menu;
    std::vector<MenuItemInfo> items;
    MenuLayout layout;
    // The item whose sub-menu is open, drawn highlighted; -1 for none.
    int hot = -1;
};

// Never deleted, so a window torn down while statics are being destroyed at exit can still lock
// it.
std::mutex& AttachmentsMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

// Hold AttachmentsMutex for as long as the map or a reference into it is in use.
std::map<WindowHandle, BarAttachment>& Attachments()
{
    static auto* const attachments = new std::map<WindowHandle, BarAttachment>;
    return *attachments;
}

// Copies the entry so that callers can go on to call the window system without the lock. The mutex
// is not recursive: a procedure that came back here while it was held would deadlock. On false,
// `attachment` is unchanged.
bool FindAttachment(WindowHandle frame, BarAttachment& attachment)
{
    std::lock_guard<std::mutex> lock(AttachmentsMutex());
    const auto found = Attachments().find(frame);
    if (found == Attachments().end())
        return false;
    attachment = found->second;
    return true;
}

// The strip above the frame's client area, screen coordinates.
Rect BarStrip(WindowHandle frame)
{
    WindowSystem& system = WindowSystem::Instance();
    Rect client;
    system.GetClientRect(frame, client);
    Point origin{0, 0};
    system.ClientToScreen(frame, origin);
    // With the client area's corner at (100, 80), a width of 640 and a bar height of 20, the strip
    // runs from (100, 60) to (740, 80).
    const std::int32_t height = system.GetSystemMetrics(SM_CYMENU);
    return Rect{origin.x, origin.y - height, origin.x + client.Width(), origin.y};
}

// Lays out against the bar window's present size, so a resize has to come first, as in PlaceBar.
// If the menu no longer exists, the last snapshot stays in place.
void RefreshBarWindow(WindowHandle barWindow)
{
    WindowSystem& system = WindowSystem::Instance();
    auto* state = static_cast<BarWindowState*>(system.UserData(barWindow));
    if (state == nullptr)
        return;
    MenuRecord record;
    if (!MenuRegistry::Instance().Copy(state->menu, record))
        return;
    Rect window;
    system.GetWindowRect(barWindow, window);
    state->items = record.items;
    state->layout = LayoutMenuBar(state->items, window.Width(), window.Height());
    // The layout is relative to the bar window while GetMenuItemRect reports screen positions: an
    // item starting at x 40 in a bar at x 100 is stored at 140.
    std::vector<Rect> screenItems;
    for (const Rect& item : state->layout.items)
        screenItems.push_back(item.Offset(window.left, window.top));
    MenuRegistry::Instance().SetShown(state->menu, std::move(screenItems));
    system.InvalidateRect(barWindow, nullptr, false);
}

// Keeps the bar in its strip and shown with its window.
void PlaceBar(WindowHandle frame, bool visible)
{
    BarAttachment attachment;
    if (!FindAttachment(frame, attachment))
        return;
    WindowSystem& system = WindowSystem::Instance();
    const Rect strip = BarStrip(frame);
    system.SetWindowPos(attachment.barWindow, HWND_TOP, strip.left, strip.top, strip.Width(), strip.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    if (system.IsWindowVisible(attachment.barWindow) != visible)
        system.ShowWindow(attachment.barWindow, visible);
    // A bar made or shown while other windows are over its frame (a dialog
    // the frame opened) goes right above the frame, under those windows.
    if (visible)
    {
        // GW_HWNDPREV is the window directly above the frame. Placing the bar after it turns the
        // order dialog, frame into dialog, bar, frame. With nothing above the frame, the bar goes
        // to the top.
        const WindowHandle above = system.GetWindow(frame, GW_HWNDPREV);
        if (above != attachment.barWindow)
            system.SetWindowPos(attachment.barWindow, above ? above : HWND_TOP, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    RefreshBarWindow(attachment.barWindow);
}

// Undoes SetMenu, and does nothing for a window without a bar. `frameGoing` is true when the frame
// is already handling WM_DESTROY.
void Detach(WindowHandle frame, bool frameGoing)
{
    BarAttachment attachment;
    {
        std::lock_guard<std::mutex> lock(AttachmentsMutex());
        const auto found = Attachments().find(frame);
        if (found == Attachments().end())
            return;
        attachment = found->second;
        // The entry goes before any window call, so messages set off by the teardown find no
        // attachment and a nested Detach returns at once.
        Attachments().erase(found);
    }
    WindowSystem& system = WindowSystem::Instance();
    MenuRegistry::Instance().Modify(attachment.menu, [frame](MenuRecord& record) {
        // The record is cleared only if it still names this frame, so an attachment made elsewhere
        // since then is kept.
        if (record.attachedTo == frame)
            record.attachedTo = WindowHandle();
        return true;
    });
    MenuRegistry::Instance().ClearShown(attachment.menu);
    // Fetched while the bar window still exists, but freed after DestroyWindow, because the bar's
    // procedure may use it for messages sent during destruction.
    auto* state = static_cast<BarWindowState*>(system.UserData(attachment.barWindow));
    system.DestroyWindow(attachment.barWindow);
    delete state;
    // Someone may have wrapped the procedure after us: theirs stays.
    if (system.Procedure(frame) == &MenuFrameProcedure && attachment.previous != nullptr)
        system.SetProcedure(frame, attachment.previous);
    if (!frameGoing)
        system.SetMenuBar(frame, false);
}

} // namespace

LResult MenuFrameProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    BarAttachment attachment;
    if (!FindAttachment(window, attachment))
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    // The frame's own procedure runs first, so the bar follows the outcome, and GetMenu still
    // answers while the frame handles WM_DESTROY.
    const LResult result = attachment.previous != nullptr ? attachment.previous(window, id, wParam, lParam)
                                                          : WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    WindowSystem& system = WindowSystem::Instance();
    switch (id)
    {
    case WM_MOVE:
    case WM_SIZE:
        PlaceBar(window, system.IsWindowVisible(window));
        break;
    case WM_SHOWWINDOW:
        // wParam tells the state the window is changing to; IsWindowVisible may still give the old
        // one here.
        PlaceBar(window, wParam != 0);
        break;
    case WM_DESTROY:
        Detach(window, true);
        break;
    default:
        break;
    }
    return result;
}

LResult MenuBarWindowProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    // The create parameter arrives directly in lParam. Messages before this one find no state and
    // get the default handling.
    if (id == WM_CREATE)
        system.SetUserData(window, reinterpret_cast<void*>(lParam));
    auto* state = static_cast<BarWindowState*>(system.UserData(window));
    if (state == nullptr)
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    switch (id)
    {
    case WM_PAINT:
        PaintMenuWindow(window, state->items, state->layout, state->hot, true);
        return 0;
    case WM_LBUTTONDOWN:
    {
        const int index = MenuItemAt(state->layout, PointFromParam(lParam));
        if (index < 0)
            return 0;
        // Copied, as are the frame, menu and rectangle below: the pop-up loop runs other
        // procedures, which may refresh the bar or delete its state.
        const MenuItemInfo item = state->items[static_cast<std::size_t>(index)];
        if ((item.type & MFT_SEPARATOR) != 0 || (item.state & MFS_GRAYED) != 0)
            return 0;
        const WindowHandle frame = state->frame;
        const MenuHandle bar = state->menu;
        if (!item.subMenu)
        {
            DeliverMenuChoice(frame, MenuChoice{bar, index, item.id});
            return 0;
        }
        const Rect rect = state->layout.items[static_cast<std::size_t>(index)];
        Rect barRect;
        system.GetWindowRect(window, barRect);
        state->hot = index;
        system.InvalidateRect(window, nullptr, false);
        MenuChoice choice;
        // Opens at the item's lower left corner: a bar at (100, 60) with an item from x 40 and
        // bottom 20 gives (140, 80). The last argument, 0, tells the owner that the loop was
        // started from a bar.
        const TrackEnd end =
            RunMenuLoop(item.subMenu, Point{barRect.left + rect.left, barRect.top + rect.bottom}, frame, 0, choice, 0);
        // The bar (and its state) may be gone with its window by now.
        if (system.IsWindow(window))
        {
            state->hot = -1;
            system.InvalidateRect(window, nullptr, false);
        }
        if (end == TrackEnd::Chosen && system.IsWindow(frame))
            DeliverMenuChoice(frame, choice);
        return 0;
    }
    default:
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

void RedrawAttachedBar(MenuHandle menu)
{
    MenuRecord record;
    if (!MenuRegistry::Instance().Copy(menu, record) || !record.attachedTo)
        return;
    BarAttachment attachment;
    if (FindAttachment(record.attachedTo, attachment))
        RefreshBarWindow(attachment.barWindow);
}

} // namespace MenuInternals

using namespace MenuInternals;

// The window must be live, top-level, not message-only and owned by the calling thread; a null
// menu just removes the bar. These checks precede Detach, so a refused call keeps the old bar.
bool SetMenu(WindowHandle window, MenuHandle menu)
{
    WindowSystem& system = WindowSystem::Instance();
    if (!system.IsWindow(window) || system.OwnerThread(window) != std::this_thread::get_id() ||
        system.Parent(window) || system.IsMessageOnly(window))
        return false;
    MenuRecord record;
    if (menu && (!MenuRegistry::Instance().Copy(menu, record) || !record.bar))
        return false;
    Detach(window, false);
    if (!menu)
        return true;
    // A menu sits on one window at a time, so attaching it here takes it off its former window.
    if (record.attachedTo && record.attachedTo != window)
        Detach(record.attachedTo, false);
    EnsureMenuWindowClasses();

    auto* state = new BarWindowState;
    state->frame = window;
    state->menu = menu;
    WindowCreateInfo info;
    info.className = kMenuBarWindowClass;
    info.createParam = state;
    info.style = WS_POPUP;
    info.exStyle = WS_EX_TOOLWINDOW;
    info.owner = window;
    const WindowHandle barWindow = system.CreateWindow(info);
    if (!barWindow)
    {
        // No window took the state over, so it is still ours to free.
        delete state;
        return false;
    }
    {
        // One lock covers the procedure swap and the entry, so other threads cannot read a
        // half-filled attachment.
        std::lock_guard<std::mutex> lock(AttachmentsMutex());
        Attachments()[window] = BarAttachment{menu, barWindow, system.SetProcedure(window, &MenuFrameProcedure)};
    }
    MenuRegistry::Instance().Modify(menu, [window](MenuRecord& changed) {
        changed.attachedTo = window;
        return true;
    });
    system.SetMenuBar(window, true);
    // Comes last because it needs the map entry, and it gives the bar window its size and
    // visibility, which creation left unset.
    PlaceBar(window, system.IsWindowVisible(window));
    return true;
}

MenuHandle GetMenu(WindowHandle window)
{
    BarAttachment attachment;
    return FindAttachment(window, attachment) ? attachment.menu : MenuHandle();
}

bool DrawMenuBar(WindowHandle window)
{
    BarAttachment attachment;
    if (!FindAttachment(window, attachment))
        return false;
    // Reads the menu's record again, so item changes made since the last refresh appear.
    RefreshBarWindow(attachment.barWindow);
    return true;
}

WindowHandle GetMenuBarWindow(WindowHandle window)
{
    BarAttachment attachment;
    return FindAttachment(window, attachment) ? attachment.barWindow : WindowHandle();
}

bool GetMenuItemRect(MenuHandle menu, int position, Rect& rect)
{
    // Answers from the rectangles recorded when a bar is refreshed or a pop-up opens, so it serves
    // both kinds of menu.
    return MenuRegistry::Instance().ShownItem(menu, position, rect);
}

} // namespace Platform::Windowing
