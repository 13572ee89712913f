// WindowSystem: window state, geometry, z-order, focus, activation, capture,
// properties and text.
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>

namespace Platform::Windowing
{

namespace
{

// Keeps the style, rectangle, z-order, focus, activation, capture, properties and text of windows,
// and tells window procedures and the back end of changes. Records are read and changed under
// m_mutex, while change notices to the back end and calls to a procedure are made with it
// released. A change that may bring pixels into view collects the visible areas first, stores the
// new value, calls GeometryChangedLocked and then ExposeLocked. After SendOwnUnlocked or any other
// release of the lock, a record has to be looked up again before it is used.
constexpr std::int32_t kDefaultMenuHeight = 20;

// How far the client area sits inside the window rectangle on each side.
Rect ClientInsets(std::uint32_t style, std::uint32_t exStyle, bool hasMenu, std::int32_t menuHeight,
                  std::int32_t verticalBar, std::int32_t horizontalBar)
{
    // Border and client edge add up on all four sides, the menu bar adds to the top, and the
    // scroll bars to the right and bottom. An edge of 3, a menu of 20 and two bars of 16 give 3,
    // 23, 19, 19. The result is four distances in a Rect, not an area.
    std::int32_t edge = 0;
    if ((style & WS_BORDER) != 0)
    {
        edge += kWindowBorderWidth;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    {
        edge += kWindowClientEdgeWidth;
    }
    // A child window has no menu bar.
    const std::int32_t menu = hasMenu && (style & WS_CHILD) == 0 ? menuHeight : 0;
    const std::int32_t right = (style & WS_VSCROLL) != 0 ? verticalBar : 0;
    const std::int32_t bottom = (style & WS_HSCROLL) != 0 ? horizontalBar : 0;
    return Rect{edge, edge + menu, edge + right, edge + bottom};
}

} // namespace

// ---- Helpers (m_mutex held) ----

Rect WindowSystem::ClientInsetsLocked(std::uint32_t style, std::uint32_t exStyle, bool hasMenu) const
{
    // Only the metrics the style uses are asked for: this runs for every
    // invalidation, position and paint, and most windows have no menu bar
    // or scroll bars.
    const bool menu = hasMenu && (style & WS_CHILD) == 0;
    return ClientInsets(style, exStyle, hasMenu, menu ? MetricOrDefault(SM_CYMENU) : 0,
                        (style & WS_VSCROLL) != 0 ? MetricOrDefault(SM_CXVSCROLL) : 0,
                        (style & WS_HSCROLL) != 0 ? MetricOrDefault(SM_CYHSCROLL) : 0);
}

// The client area starts at 0, 0 by definition. Its size stops at zero: a window 10 wide with
// insets of 3 and 19 gets a width of 0, not -12.
Rect WindowSystem::ClientRectLocked(const WindowRecord& record) const
{
    const Rect insets = ClientInsetsLocked(record.style, record.exStyle, record.hasMenu);
    return Rect{0, 0, std::max(0, record.rect.Width() - insets.left - insets.right),
                std::max(0, record.rect.Height() - insets.top - insets.bottom)};
}

// A child's rectangle counts from its parent's client origin, so the origins add up along the
// chain. A top-level window at 100 with an inset of 3 and a child at 10 without one put the
// child's client origin at 113 on the screen.
Point WindowSystem::ClientOriginLocked(const WindowRecord& record) const
{
    const Rect insets = ClientInsetsLocked(record.style, record.exStyle, record.hasMenu);
    Point origin{record.rect.left + insets.left, record.rect.top + insets.top};
    if (const WindowRecord* parent = FindLocked(record.parent))
    {
        const Point parentOrigin = ClientOriginLocked(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

// A window counts as visible when it and all its ancestors have WS_VISIBLE. Hiding a parent
// therefore hides its children while their own bits stay set. Being covered or scrolled out of
// view plays no part here; VisibleRectLocked handles the clipping.
bool WindowSystem::IsVisibleLocked(const WindowRecord& record) const
{
    for (const WindowRecord* at = &record; at != nullptr; at = FindLocked(at->parent))
    {
        if ((at->style & WS_VISIBLE) == 0 || at->messageOnly)
        {
            return false;
        }
    }
    return true;
}

// A disabled ancestor disables everything below it, without touching the bits of the windows
// there.
bool WindowSystem::IsEnabledLocked(const WindowRecord& record) const
{
    for (const WindowRecord* at = &record; at != nullptr; at = FindLocked(at->parent))
    {
        if ((at->style & WS_DISABLED) != 0)
        {
            return false;
        }
    }
    return true;
}

// Answers the z-order list that holds the window, front first. The choice follows record.parent,
// so SetParent has to call it before storing the new parent.
std::vector<WindowHandle>& WindowSystem::SiblingsLocked(const WindowRecord& record)
{
    WindowRecord* parent = FindLocked(record.parent);
    return parent != nullptr ? parent->zChildren : m_topLevels;
}

void WindowSystem::PlaceInZOrderLocked(WindowHandle window, WindowRecord& record, WindowHandle insertAfter)
{
    std::vector<WindowHandle>& siblings = SiblingsLocked(record);
    const auto placeBefore = std::find(siblings.begin(), siblings.end(), window) - siblings.begin();
    // The window leaves the list before partition_point runs. SetExStyle stores the topmost bit
    // first, so the window's old place may no longer match its bit, and the list would not be
    // partitioned.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    const bool topLevel = !record.parent;
    if (topLevel && insertAfter == HWND_TOPMOST)
    {
        record.exStyle |= WS_EX_TOPMOST;
        insertAfter = HWND_TOP;
    }
    else if (topLevel && insertAfter == HWND_NOTOPMOST)
    {
        record.exStyle &= ~WS_EX_TOPMOST;
        insertAfter = HWND_TOP;
    }
    const auto isTopmost = [this](WindowHandle handle) {
        const WindowRecord* other = FindLocked(handle);
        return other != nullptr && (other->exStyle & WS_EX_TOPMOST) != 0;
    };
    // Among top-level windows, topmost ones stay above the others.
    auto first = siblings.begin();
    auto last = siblings.end();
    if (topLevel)
    {
        // Topmost windows fill the front of the list, and the window may be placed only within its
        // own group. After two topmost and two other windows, a plain window goes to index 2 for
        // HWND_TOP and to index 4 for HWND_BOTTOM; a topmost one goes to 0 or 2.
        const auto split = std::partition_point(siblings.begin(), siblings.end(), isTopmost);
        if ((record.exStyle & WS_EX_TOPMOST) != 0)
        {
            last = split;
        }
        else
        {
            first = split;
        }
    }
    auto at = first;
    if (insertAfter == HWND_BOTTOM)
    {
        at = last;
    }
    else if (insertAfter != HWND_TOP)
    {
        // The window goes directly below `insertAfter`. If that handle is not in the same group,
        // the window goes to the top of its group.
        const auto found = std::find(first, last, insertAfter);
        at = found != last ? found + 1 : first;
    }
    // Callers keep "nothing above me" answers under the generation; a
    // window put back where it was (raised while on top) changes nothing.
    if (siblings.insert(at, window) - siblings.begin() != placeBefore)
        GeometryChangedLocked();
}

// Call it without m_mutex, as the callers here do. A mask of 0 makes no call, so SetWindowPos can
// pass its changes on without testing them.
void WindowSystem::NotifyBackend(WindowHandle window, unsigned changes)
{
    if (m_backend != nullptr && changes != 0)
    {
        m_backend->OnWindowChanged(window, changes);
    }
}

// Takes the lock held and gives it back held, but releases it while the procedure runs, which may
// change or destroy any window. Pointers to records must not be used afterwards. The answer is 0
// for an unknown window and for a message that was posted to another thread, where no result is
// available yet.
LResult WindowSystem::SendOwnUnlocked(Lock& lock, WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return 0;
    }
    if (record->owner != std::this_thread::get_id())
    {
        // Another thread's window hears of it in its own time.
        record->queue->posted.push_back(Message{window, id, wParam, lParam});
        record->queue->Notify();
        return 0;
    }
    // Copied out, since the record may not be read once the lock is released.
    const WindowProcedure procedure = record->procedure;
    lock.unlock();
    const LResult result = procedure(window, id, wParam, lParam);
    lock.lock();
    return result;
}

// Clears each handle without sending a message, so no procedure hears of a lost focus or capture
// from here. The paint list is left alone: TakePaintLocked drops an entry when its window can no
// longer be found.
void WindowSystem::ForgetWindowLocked(WindowHandle window, WindowRecord& record)
{
    if (m_focus == window)
    {
        m_focus = WindowHandle();
    }
    if (m_active == window)
    {
        m_active = WindowHandle();
    }
    if (m_capture == window)
    {
        m_capture = WindowHandle();
    }
    if (m_pointerWindow == window)
    {
        m_pointerWindow = WindowHandle();
    }
    if (m_displayFocus == window)
    {
        m_displayFocus = WindowHandle();
    }
    ThreadQueue& queue = *record.queue;
    if (queue.focus == window)
    {
        queue.focus = WindowHandle();
    }
    if (queue.tracking.window == window)
    {
        queue.tracking = MouseTracking{};
    }
    if (queue.lastClick.window == window)
    {
        queue.lastClick.valid = false;
    }
}

// The back end's answer comes first; the fixed values serve when there is none or it does not know
// the index, and an index listed nowhere gives 0. ClientInsetsLocked gets here with m_mutex held,
// so the back end must not call a method that takes that mutex from GetSystemMetric.
int WindowSystem::MetricOrDefault(int index) const
{
    int value = 0;
    if (m_backend != nullptr && m_backend->GetSystemMetric(index, value))
    {
        return value;
    }
    switch (index)
    {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return 1920;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return 1080;
    case SM_CYMENU:
        return kDefaultMenuHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return kDefaultScrollBarWidth;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    default:
        return 0;
    }
}

int WindowSystem::GetSystemMetrics(int index) const
{
    return MetricOrDefault(index);
}

// ---- Styles and class ----

std::string WindowSystem::ClassName(WindowHandle window) const
{
    // The name is copied while the lock is held, so the caller keeps no reference into a record
    // that may go away.
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->className : std::string();
}

std::uint32_t WindowSystem::ClassStyle(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->classStyle : 0;
}

std::uint32_t WindowSystem::GetStyle(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->style : 0;
}

bool WindowSystem::SetStyle(WindowHandle window, std::uint32_t style)
{
    bool scrollBarsChanged = false;
    Rect newClient;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr)
        {
            return false;
        }
        // Whether a window is a child follows from its parent, not the bit.
        style = record->parent ? (style | WS_CHILD) : (style & ~WS_CHILD);
        // The exclusive or leaves the bits that differ, so this is true when either scroll bar
        // comes or goes.
        scrollBarsChanged = ((record->style ^ style) & (WS_HSCROLL | WS_VSCROLL)) != 0;
        VisibleAreas before;
        CollectVisibleLocked(window, before);
        // Runs before the new style is stored, because UncoverOpaqueLocked acts only while the
        // record still has WS_VISIBLE. For a window that was hidden already, or has no opaque
        // image, it does nothing.
        if ((style & WS_VISIBLE) == 0)
        {
            UncoverOpaqueLocked(*record);
        }
        record->style = style;
        GeometryChangedLocked();
        ExposeLocked(before);
        if (scrollBarsChanged)
        {
            // The bars take their width from the client area, which the
            // procedure hears of as a new size.
            InvalidateLocked(window, *record, nullptr, true);
            // Taken under the lock for the WM_SIZE below, which is sent after the lock has been
            // released.
            newClient = ClientRectLocked(*record);
        }
    }
    NotifyBackend(window, kWindowStyleChanged | (scrollBarsChanged ? kWindowGeometryChanged : 0u));
    if (scrollBarsChanged)
    {
        Send(window, WM_SIZE, SIZE_RESTORED, PointToParam(Point{newClient.Width(), newClient.Height()}));
    }
    return true;
}

std::uint32_t WindowSystem::GetExStyle(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->exStyle : 0;
}

bool WindowSystem::SetExStyle(WindowHandle window, std::uint32_t exStyle)
{
    unsigned changes = kWindowStyleChanged;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr)
        {
            return false;
        }
        const bool topmostChanged = ((record->exStyle ^ exStyle) & WS_EX_TOPMOST) != 0;
        const bool layeredChanged = ((record->exStyle ^ exStyle) & WS_EX_LAYERED) != 0;
        VisibleAreas before;
        CollectVisibleLocked(window, before);
        record->exStyle = exStyle;
        GeometryChangedLocked();
        ExposeLocked(before);
        // The new bit is stored by now, so HWND_TOP puts the window at the front of the group it
        // has just joined. Child and message-only windows are not regrouped.
        if (topmostChanged && !record->parent && !record->messageOnly)
        {
            PlaceInZOrderLocked(window, *record, HWND_TOP);
            changes |= kWindowZOrderChanged;
        }
        if (layeredChanged)
        {
            changes |= kWindowOpacityChanged;
        }
    }
    NotifyBackend(window, changes);
    return true;
}

// ---- Geometry ----

bool WindowSystem::GetWindowRect(WindowHandle window, Rect& rect) const
{
    // A top-level rectangle is already in screen coordinates. A child's is stored relative to its
    // parent's client area and is shifted here by that origin.
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    rect = record->rect;
    if (const WindowRecord* parent = FindLocked(record->parent))
    {
        const Point origin = ClientOriginLocked(*parent);
        rect = rect.Offset(origin.x, origin.y);
    }
    return true;
}

bool WindowSystem::GetClientRect(WindowHandle window, Rect& rect) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    rect = ClientRectLocked(*record);
    return true;
}

bool WindowSystem::ClientToScreen(WindowHandle window, Point& point) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    const Point origin = ClientOriginLocked(*record);
    point.x += origin.x;
    point.y += origin.y;
    return true;
}

// Finds the frontmost top-level window under the point, then goes down one level at a time to the
// deepest child. Disabled windows are found as well. The result is null when no window contains
// the point.
WindowHandle WindowSystem::WindowFromPoint(Point screen) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowHandle found;
    for (const WindowHandle handle : m_topLevels)
    {
        const WindowRecord* record = FindLocked(handle);
        if (record != nullptr && !record->destroying && !record->messageOnly && IsVisibleLocked(*record) &&
            record->rect.Contains(screen))
        {
            found = handle;
            break;
        }
    }
    // Down through the children: a child's rectangle is in its parent's
    // client coordinates, and only the client area holds children.
    for (const WindowRecord* record = FindLocked(found); record != nullptr;)
    {
        const Point origin = ClientOriginLocked(*record);
        // A point on the frame, menu bar or scroll bars ends the search with the window itself,
        // since children do not reach there.
        if (!ClientRectLocked(*record).Offset(origin.x, origin.y).Contains(screen))
        {
            break;
        }
        const WindowRecord* next = nullptr;
        // The z-order list is searched, not `children`, so that the front one of two overlapping
        // children is found. Testing the child's own bit is enough, as its ancestors passed the
        // test on the way down.
        for (const WindowHandle child : record->zChildren)
        {
            const WindowRecord* childRecord = FindLocked(child);
            if (childRecord != nullptr && (childRecord->style & WS_VISIBLE) != 0 && !childRecord->destroying &&
                childRecord->rect.Offset(origin.x, origin.y).Contains(screen))
            {
                found = child;
                next = childRecord;
                break;
            }
        }
        record = next;
    }
    return found;
}

bool WindowSystem::ScreenToClient(WindowHandle window, Point& point) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    const Point origin = ClientOriginLocked(*record);
    point.x -= origin.x;
    point.y -= origin.y;
    return true;
}

// Grows a client rectangle into the window rectangle around it. With insets of 3, 23, 19, 19, a
// client of 0, 0, 200, 100 becomes -3, -23, 219, 119. No record is read, so the mutex is not
// taken.
Rect WindowSystem::AdjustWindowRectEx(const Rect& rect, std::uint32_t style, bool hasMenu,
                                      std::uint32_t exStyle) const
{
    const Rect insets = ClientInsetsLocked(style, exStyle, hasMenu);
    return Rect{rect.left - insets.left, rect.top - insets.top, rect.right + insets.right,
                rect.bottom + insets.bottom};
}

// Works in a fixed order: z-order, then position and size, then showing or hiding, then
// activation. The lock is released between the steps because each may call the back end or a
// procedure, and the later steps look the window up again by its handle.
bool WindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height, unsigned flags)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    unsigned changes = 0;
    if ((flags & SWP_NOZORDER) == 0 && !record->messageOnly && insertAfter != window)
    {
        PlaceInZOrderLocked(window, *record, insertAfter);
        changes |= kWindowZOrderChanged;
    }
    Rect rect = record->rect;
    if ((flags & SWP_NOMOVE) == 0)
    {
        // A move keeps the present size; the size step below then works from the moved corner.
        rect = Rect{x, y, x + rect.Width(), y + rect.Height()};
    }
    if ((flags & SWP_NOSIZE) == 0)
    {
        // Negative sizes become 0, which keeps the right edge from passing the left one.
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    lock.unlock();
    NotifyBackend(window, changes);
    lock.lock();
    // Fails when the window has gone away while the back end was being told of the z-order.
    if (!ResizeAndMoveLocked(lock, window, rect, (flags & SWP_NOREDRAW) == 0))
    {
        return false;
    }
    lock.unlock();
    if ((flags & SWP_SHOWWINDOW) != 0)
    {
        ShowWindow(window, true);
    }
    else if ((flags & SWP_HIDEWINDOW) != 0)
    {
        ShowWindow(window, false);
    }
    // Activation needs both flags to be absent, so a call that leaves the z-order alone does not
    // activate either. Only a visible top-level window qualifies.
    if ((flags & (SWP_NOACTIVATE | SWP_NOZORDER)) == 0 && !Parent(window) && IsWindowVisible(window))
    {
        SetActiveWindow(window);
    }
    return true;
}

bool WindowSystem::SetMenuBar(WindowHandle window, bool hasMenu)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || (record->style & WS_CHILD) != 0)
    {
        return false;
    }
    // Without a change there is nothing to paint and no WM_SIZE.
    if (record->hasMenu == hasMenu)
    {
        return true;
    }
    VisibleAreas before;
    CollectVisibleLocked(window, before);
    record->hasMenu = hasMenu;
    GeometryChangedLocked();
    // The window rectangle stays; the client area gives or takes the strip.
    const Rect client = ClientRectLocked(*record);
    InvalidateLocked(window, *record, nullptr, true);
    // InvalidateLocked covers the window itself; this adds the parts of its descendants that come
    // into view when the client area grows or shifts.
    ExposeLocked(before);
    lock.unlock();
    NotifyBackend(window, kWindowGeometryChanged);
    lock.lock();
    SendOwnUnlocked(lock, window, WM_SIZE, SIZE_RESTORED, PointToParam(Point{client.Width(), client.Height()}));
    return true;
}

// SetParent leaves hasMenu set when a window becomes a child, so the style is tested too. The menu
// bar counts again once the window is top-level.
bool WindowSystem::HasMenuBar(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && record->hasMenu && (record->style & WS_CHILD) == 0;
}

// Takes and returns the lock held but releases it in between, so callers must look their records
// up again. An unchanged rectangle succeeds without messages or painting. `moveParam` reaches the
// procedure as the WPARAM of WM_MOVE and nothing else.
bool WindowSystem::ResizeAndMoveLocked(Lock& lock, WindowHandle window, const Rect& rect, bool redraw,
                                       WParam moveParam)
{
    WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    const bool moved = rect.left != record->rect.left || rect.top != record->rect.top;
    const bool sized = rect.Width() != record->rect.Width() || rect.Height() != record->rect.Height();
    if (!moved && !sized)
    {
        return true;
    }
    VisibleAreas before;
    CollectVisibleLocked(window, before);
    // The old rectangle is still stored here, and the new one is passed as still covered. The
    // parent then paints only what the image leaves behind.
    if (record->opaqueImage)
    {
        const Rect covered = ClientInParentLocked(*record, rect);
        UncoverOpaqueLocked(*record, &covered);
    }
    record->rect = rect;
    GeometryChangedLocked();
    ExposeLocked(before);
    const Rect client = ClientRectLocked(*record);
    Point clientPosition{rect.left, rect.top};
    {
        const Rect insets = ClientInsetsLocked(record->style, record->exStyle, record->hasMenu);
        clientPosition.x += insets.left;
        clientPosition.y += insets.top;
    }
    // A new size repaints the whole client area, while a plain move repaints only what
    // ExposeLocked finds. Passing false for `redraw` drops the full repaint but not the exposed
    // parts.
    if (sized && redraw)
    {
        InvalidateLocked(window, *record, nullptr, true);
    }
    lock.unlock();
    NotifyBackend(window, kWindowGeometryChanged);
    lock.lock();
    if (moved)
    {
        // WM_MOVE goes before WM_SIZE and carries the client area's corner, not the window's,
        // relative to the parent's client area or to the screen. Both messages use values copied
        // before the lock was released.
        SendOwnUnlocked(lock, window, WM_MOVE, moveParam, PointToParam(clientPosition));
    }
    if (sized)
    {
        SendOwnUnlocked(lock, window, WM_SIZE, SIZE_RESTORED, PointToParam(Point{client.Width(), client.Height()}));
    }
    return true;
}

bool WindowSystem::MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, bool repaint)
{
    // HWND_TOP has no effect here, because SWP_NOZORDER skips the placing.
    return SetWindowPos(window, HWND_TOP, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// ---- Hierarchy ----

WindowHandle WindowSystem::GetWindow(WindowHandle window, unsigned relation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return {};
    }
    // Owner and first child are answered before the sibling list is searched, so they also work
    // for a window that is in no such list.
    if (relation == GW_OWNER)
    {
        return record->ownerWindow;
    }
    if (relation == GW_CHILD)
    {
        return record->zChildren.empty() ? WindowHandle() : record->zChildren.front();
    }
    const WindowRecord* parent = FindLocked(record->parent);
    const std::vector<WindowHandle>& siblings = parent != nullptr ? parent->zChildren : m_topLevels;
    const auto at = std::find(siblings.begin(), siblings.end(), window);
    if (at == siblings.end())
    {
        return {}; // a message-only window has no place in the z-order
    }
    switch (relation)
    {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        // Next means one further back in the z-order and previous one further to the front. Either
        // end answers null.
        return at + 1 != siblings.end() ? *(at + 1) : WindowHandle();
    case GW_HWNDPREV:
        return at != siblings.begin() ? *(at - 1) : WindowHandle();
    default:
        return {};
    }
}

WindowHandle WindowSystem::GetOwner(WindowHandle window) const
{
    return GetWindow(window, GW_OWNER);
}

// Only top-level windows have owners and may be owners. A null `owner` removes the present one.
bool WindowSystem::SetOwner(WindowHandle window, WindowHandle owner)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr || record->parent || owner == window)
        {
            return false;
        }
        if (owner)
        {
            const WindowRecord* ownerRecord = FindLocked(owner);
            if (ownerRecord == nullptr || ownerRecord->parent)
            {
                return false;
            }
        }
        record->ownerWindow = owner;
    }
    NotifyBackend(window, kWindowOwnerChanged);
    return true;
}

// A null result is ambiguous: it is the answer for a failure and also for a window that was
// top-level before. The stored rectangle keeps its numbers, which from then on count from the new
// parent's client origin.
WindowHandle WindowSystem::SetParent(WindowHandle window, WindowHandle parent)
{
    WindowHandle previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr || record->destroying || record->messageOnly)
        {
            return {};
        }
        WindowRecord* newParent = nullptr;
        if (parent)
        {
            newParent = FindOwnLocked(parent);
            if (newParent == nullptr || newParent->destroying)
            {
                return {};
            }
            // A window cannot go under itself or its own descendant.
            for (const WindowRecord* at = newParent; at != nullptr; at = FindLocked(at->parent))
            {
                if (at == record)
                {
                    return {};
                }
            }
        }
        previous = record->parent;
        VisibleAreas before;
        CollectVisibleLocked(window, before);
        // Both lists of the old parent must lose the window: `zChildren` here, while
        // record->parent still points there, and `children` just below. For a top-level window the
        // first is m_topLevels and there is no second.
        auto& zSiblings = SiblingsLocked(*record);
        zSiblings.erase(std::remove(zSiblings.begin(), zSiblings.end(), window), zSiblings.end());
        if (WindowRecord* oldParent = FindLocked(previous))
        {
            auto& siblings = oldParent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        }
        record->parent = parent;
        GeometryChangedLocked();
        if (newParent != nullptr)
        {
            // WS_CHILD follows the parent, as in SetStyle, and a child has no owner. The new child
            // starts in front of its siblings.
            record->style |= WS_CHILD;
            record->ownerWindow = WindowHandle();
            newParent->children.push_back(window);
            newParent->zChildren.insert(newParent->zChildren.begin(), window);
        }
        else
        {
            record->style &= ~WS_CHILD;
            PlaceInZOrderLocked(window, *record, HWND_TOP);
        }
        InvalidateLocked(window, *record, nullptr, true);
        ExposeLocked(before);
    }
    NotifyBackend(window, kWindowGeometryChanged | kWindowZOrderChanged | kWindowStyleChanged);
    // Answers the desktop (null) as the previous parent of a top-level window.
    return previous;
}

// ---- Visibility and enabling ----

bool WindowSystem::ShowWindow(WindowHandle window, bool show)
{
    // Like the rest of the pair, it answers the state before the call, not success. Nothing is
    // sent when the state already matches.
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->messageOnly)
    {
        return false;
    }
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    if (wasVisible == show)
    {
        return wasVisible;
    }
    // The procedure hears of the change before the style bit is set or cleared, so it still sees
    // the old state. It may destroy the window, hence the second lookup.
    SendOwnUnlocked(lock, window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    record = FindLocked(window);
    if (record == nullptr)
    {
        return wasVisible;
    }
    if (show)
    {
        record->style |= WS_VISIBLE;
        InvalidateLocked(window, *record, nullptr, true);
    }
    else
    {
        record->style &= ~WS_VISIBLE;
        // What it covered shows its parent again.
        if (WindowRecord* parent = FindLocked(record->parent))
        {
            // The rectangle is already in the parent's client coordinates and includes the frame,
            // so the parent paints that part as well.
            const Rect uncovered = record->rect;
            InvalidateLocked(record->parent, *parent, &uncovered, true);
        }
        // The focus is dropped without WM_KILLFOCUS, and no other window is chosen in its place.
        if (m_focus == window)
        {
            m_focus = WindowHandle();
        }
    }
    lock.unlock();
    NotifyBackend(window, kWindowVisibilityChanged);
    return wasVisible;
}

bool WindowSystem::IsWindowVisible(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && IsVisibleLocked(*record);
}

// Answers whether the window was disabled before the call, not whether the call worked.
bool WindowSystem::EnableWindow(WindowHandle window, bool enable)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    // Equal means there is nothing to do: a disabled window with `enable` false, or an enabled one
    // with `enable` true.
    if (wasDisabled == !enable)
    {
        return wasDisabled;
    }
    if (enable)
    {
        record->style &= ~WS_DISABLED;
    }
    else
    {
        record->style |= WS_DISABLED;
    }
    // Walks up from the focus window, so disabling a parent also takes the focus from any window
    // inside it. Capture is given up only when this very window holds it.
    const bool loseFocus = !enable && m_focus && [&] {
        for (const WindowRecord* at = FindLocked(m_focus); at != nullptr; at = FindLocked(at->parent))
        {
            if (at == record)
            {
                return true;
            }
        }
        return false;
    }();
    const bool loseCapture = !enable && m_capture == window;
    lock.unlock();
    // Its scroll bars, if any, take the disabled look or lose it.
    NotifyBackend(window, kWindowStyleChanged | kWindowNonClientChanged);
    // SetFocus and ReleaseCapture lock m_mutex themselves, so what to do was decided under the
    // lock and is carried out after its release.
    if (loseFocus)
    {
        SetFocus(WindowHandle());
    }
    if (loseCapture)
    {
        ReleaseCapture();
    }
    Send(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && IsEnabledLocked(*record);
}

// ---- Focus, activation, capture ----

WindowHandle WindowSystem::SetFocus(WindowHandle window)
{
    // Climbs to the top-level ancestor, which has to be active before the window gets the focus.
    // It stays null when the focus is only being taken away.
    WindowHandle topLevel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (window)
        {
            const WindowRecord* record = FindOwnLocked(window);
            if (record == nullptr || record->destroying || record->messageOnly || !IsEnabledLocked(*record))
            {
                return {};
            }
            topLevel = window;
            for (const WindowRecord* at = record; at->parent; at = FindLocked(at->parent))
            {
                topLevel = at->parent;
            }
        }
    }
    if (topLevel && GetActiveWindow() != topLevel)
    {
        SetActiveWindow(topLevel);
    }
    Lock lock(m_mutex);
    const WindowHandle previous = m_focus;
    if (previous == window)
    {
        return previous;
    }
    // Stored before any message goes out, so that a procedure asking during WM_KILLFOCUS already
    // sees the new state.
    m_focus = window;
    if (WindowRecord* record = FindLocked(window))
    {
        record->queue->focus = window;
    }
    if (previous)
    {
        SendOwnUnlocked(lock, previous, WM_KILLFOCUS, static_cast<WParam>(window.Value()), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus on. In that case this window no longer has
    // it and gets no WM_SETFOCUS.
    if (window && m_focus == window)
    {
        SendOwnUnlocked(lock, window, WM_SETFOCUS, static_cast<WParam>(previous.Value()), 0);
    }
    lock.unlock();
    if (m_backend != nullptr)
    {
        m_backend->OnFocusChanged(window);
    }
    return previous;
}

WindowHandle WindowSystem::GetFocus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(m_focus);
    return record != nullptr ? m_focus : WindowHandle();
}

// Accepts top-level windows only; null leaves no window active. Answers the window that was active
// before, or null on failure.
WindowHandle WindowSystem::SetActiveWindow(WindowHandle window)
{
    Lock lock(m_mutex);
    if (window)
    {
        const WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr || record->parent || record->messageOnly || record->destroying)
        {
            return {};
        }
    }
    const WindowHandle previous = m_active;
    if (previous == window)
    {
        return previous;
    }
    m_active = window;
    if (previous)
    {
        SendOwnUnlocked(lock, previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(window.Value()));
    }
    // As with the focus, the window being left may have activated another one while it handled its
    // message.
    if (window && m_active == window)
    {
        SendOwnUnlocked(lock, window, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous.Value()));
    }
    return previous;
}

WindowHandle WindowSystem::GetActiveWindow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

WindowHandle WindowSystem::SetCapture(WindowHandle window)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr || record->destroying)
        {
            return {};
        }
        if (m_capture == window)
        {
            return window;
        }
    }
    // The back end is asked first, and without the lock. If it refuses, m_capture stays as it was
    // and nobody is told.
    if (m_backend != nullptr && !m_backend->OnCaptureChanged(window))
    {
        return {};
    }
    Lock lock(m_mutex);
    // Read only now, because the capture may have changed while the lock was released.
    const WindowHandle previous = m_capture;
    m_capture = window;
    if (previous)
    {
        SendOwnUnlocked(lock, previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(window.Value()));
    }
    return previous;
}

// Succeeds when there is no capture to give up. The handle is cleared before the back end and the
// old holder are told, so a procedure that asks sees no capture.
bool WindowSystem::ReleaseCapture()
{
    WindowHandle previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = m_capture;
        if (!previous)
        {
            return true;
        }
        m_capture = WindowHandle();
    }
    if (m_backend != nullptr)
    {
        m_backend->OnCaptureChanged(WindowHandle());
    }
    Lock lock(m_mutex);
    SendOwnUnlocked(lock, previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle WindowSystem::GetCapture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capture;
}

// ---- Properties, text, opacity ----

bool WindowSystem::SetProp(WindowHandle window, const std::string& name, void* value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindLocked(window);
    if (record == nullptr || name.empty())
    {
        return false;
    }
    // Storing null removes the property, so a null answer from GetProp means there is none. The
    // pointers are kept as they are and not freed here, not even when an entry is replaced.
    if (value == nullptr)
    {
        record->properties.erase(name);
    }
    else
    {
        record->properties[name] = value;
    }
    return true;
}

void* WindowSystem::GetProp(WindowHandle window, const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return nullptr;
    }
    const auto found = record->properties.find(name);
    return found != record->properties.end() ? found->second : nullptr;
}

void* WindowSystem::RemoveProp(WindowHandle window, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return nullptr;
    }
    const auto found = record->properties.find(name);
    if (found == record->properties.end())
    {
        return nullptr;
    }
    // The value is handed back to the caller, who may need it to free what it points to.
    void* value = found->second;
    record->properties.erase(found);
    return value;
}

bool WindowSystem::SetWindowText(WindowHandle window, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr)
        {
            return false;
        }
        record->text = text;
    }
    // Only the back end is told; the procedure gets no message about the new text.
    NotifyBackend(window, kWindowTextChanged);
    return true;
}

std::string WindowSystem::GetWindowText(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->text : std::string();
}

// Refused without WS_EX_LAYERED, so that bit has to be set through SetExStyle first. The value
// stays in the record if the bit is removed later.
bool WindowSystem::SetLayeredAlpha(WindowHandle window, std::uint8_t alpha)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr || (record->exStyle & WS_EX_LAYERED) == 0)
        {
            return false;
        }
        record->alpha = alpha;
    }
    NotifyBackend(window, kWindowOpacityChanged);
    return true;
}

std::uint8_t WindowSystem::GetLayeredAlpha(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    // An unknown window answers 0, which is also a valid alpha.
    return record != nullptr ? record->alpha : 0;
}

} // namespace Platform::Windowing
