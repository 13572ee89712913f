/*
 * Keeps the process-wide table of windows, window classes and per-thread message queues, and runs
 * each window's procedure on the thread that owns the window. A thread takes messages with GetNext
 * or Peek and hands them to Dispatch; a Send from another thread is queued and served inside
 * GetNext, Peek or the target thread's own waiting Send. One mutex, m_mutex, guards the tables:
 * methods ending in Locked expect it held, and it is released before a window procedure runs,
 * because procedures call back in. A thread finishes with EndQueue, which destroys its windows and
 * closes its queue; otherwise a thread-exit guard closes the queue.
 */
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/HeadlessClipboardStore.h"
#include "Platform/Windowing/IForeignDrag.h"
#include "Platform/Windowing/IMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/KeptObjects.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>
#include <atomic>

namespace Platform::Windowing
{

namespace
{

using Clock = std::chrono::steady_clock;

// A timer with period 0 would be due again the moment it was taken, so Peek would never report an
// empty queue. StartTimerLocked raises zero and negative periods to this value.
constexpr std::chrono::milliseconds kShortestTimerPeriod{1};

// Atomic because it can be set on one thread while another prints. While it is null, PrintChildren
// draws nothing.
std::atomic<WindowSystem::PrintOriginShift> g_windowPrintOriginShift{nullptr};
// While this is null, PrintScrollBars draws nothing and WM_ERASEBKGND into someone else's context
// reports 0, not erased.
std::atomic<WindowSystem::ContextFill> g_windowContextFill{nullptr};

} // namespace

// Closes the queue of a thread that ends without EndQueue, so that no sender
// waits forever on one of its windows.
struct QueueExitGuard
{
    bool armed = false;

    // Runs as the thread ends. After a proper EndQueue the queue is already gone from m_queues, so
    // CloseCallerQueue finds nothing and returns.
    ~QueueExitGuard()
    {
        if (armed)
        {
            WindowSystem::Instance().CloseCallerQueue();
        }
    }
};

namespace
{

// The first call on a thread constructs its guard, and that is what schedules the destructor for
// the thread's end. Later calls on the same thread reuse the same object.
void ArmQueueExitGuard()
{
    thread_local QueueExitGuard guard;
    guard.armed = true;
}

} // namespace

WindowSystem& WindowSystem::Instance()
{
    // Never destroyed: threads still end, and close their queues, while
    // static objects are being torn down at exit.
    static WindowSystem* const instance = [] {
        auto* made = new WindowSystem();
        MarkKeptObject(made);
        return made;
    }();
    // After the instance exists, since the hooks use it; the flag keeps the
    // hot path to one load.
    static std::atomic<bool> hooksRun{false};
    // The exchange lets one caller through. The flag is set before the hooks run, so a hook that
    // calls Instance() gets the object back instead of starting the hooks again; for the same
    // reason another thread may get the instance while the hooks are still running.
    if (!hooksRun.load(std::memory_order_acquire) && !hooksRun.exchange(true))
    {
        RunWindowBackendHooks();
    }
    return *instance;
}

// The chosen back end may be null; the system then works without a display, which is why the code
// tests m_backend before using it.
WindowSystem::WindowSystem() : m_backend(ChooseWindowBackend()) {}

WindowSystem::~WindowSystem() = default;

// ---- Window classes ----

bool WindowSystem::RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty() || windowClass.procedure == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing entry alone, so registering a name twice returns false and keeps
    // the first class. The count starts at 0, is raised by CreateWindow and lowered by
    // RemoveRecordLocked.
    return m_classes.emplace(windowClass.name, ClassEntry{windowClass, 0}).second;
}

bool WindowSystem::UnregisterWindowClass(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_classes.find(name);
    // A class with live windows must stay, since RemoveRecordLocked looks up its entry by name
    // without checking that it is there.
    if (found == m_classes.end() || found->second.windowCount != 0)
    {
        return false;
    }
    m_classes.erase(found);
    return true;
}

bool WindowSystem::IsWindowClassRegistered(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_classes.count(name) != 0;
}

// ---- Windows ----

WindowHandle WindowSystem::CreateWindow(const WindowCreateInfo& info)
{
    // The record enters the table under the lock; the back end and WM_CREATE are then called
    // without it, so both can already use the handle. Each failure returns an empty handle.
    WindowHandle handle;
    WindowProcedure procedure = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto windowClass = m_classes.find(info.className);
        if (windowClass == m_classes.end())
        {
            return {};
        }
        WindowRecord* parent = nullptr;
        if (info.parent)
        {
            // The parent must belong to the calling thread, so a child is created on the same
            // queue as its parent and DestroyTree can run a whole subtree's procedures on one
            // thread.
            parent = FindOwnLocked(info.parent);
            if (parent == nullptr || parent->destroying)
            {
                return {};
            }
        }
        // A window has a parent or an owner, not both. Unlike the parent, the owner may belong to
        // another thread.
        if (info.owner && (info.parent || FindLocked(info.owner) == nullptr))
        {
            return {};
        }
        auto record = std::make_unique<WindowRecord>();
        // Handles count upwards, so a smaller handle means an older window. EndQueue relies on
        // this to find the oldest one.
        handle = WindowHandle::FromValue(++m_lastHandle);
        record->className = info.className;
        // Procedure, style, background and cursor are copied from the class, so SetProcedure and
        // SetBackground later change this one window and not its siblings of the same class.
        record->procedure = windowClass->second.windowClass.procedure;
        record->parent = info.parent;
        record->owner = std::this_thread::get_id();
        // This makes the queue if the thread has none yet, so creating a window is enough to give
        // a thread a queue.
        record->queue = QueueOfCallerLocked();
        record->messageOnly = info.messageOnly;
        record->classStyle = windowClass->second.windowClass.style;
        record->background = windowClass->second.windowClass.background;
        record->cursor = windowClass->second.windowClass.cursor;
        record->style = info.style;
        if (info.parent)
        {
            record->style |= WS_CHILD;
        }
        record->exStyle = info.exStyle;
        record->hasMenu = info.hasMenu;
        // Negative sizes count as zero: x = 10 with width = -5 gives left 10 and right 10, never a
        // rectangle whose right edge lies before its left.
        record->rect = Rect{info.x, info.y, info.x + std::max(info.width, 0), info.y + std::max(info.height, 0)};
        record->ownerWindow = info.owner;
        record->text = info.text;
        procedure = record->procedure;
        if (parent != nullptr)
        {
            // Two lists are kept: children in creation order, used for destruction, and zChildren
            // in stacking order. Both must drop the handle when the window goes.
            parent->children.push_back(handle);
            // Children go below their older siblings, top-level windows above
            // the others (below the topmost ones unless topmost themselves).
            parent->zChildren.push_back(handle);
        }
        else if (!info.messageOnly)
        {
            PlaceInZOrderLocked(handle, *record, HWND_TOP);
        }
        // A window created visible needs its first paint. Message-only windows get neither a paint
        // nor a place in the z-order.
        if ((record->style & WS_VISIBLE) != 0 && !info.messageOnly)
        {
            InvalidateLocked(handle, *record, nullptr, true);
        }
        ++windowClass->second.windowCount;
        m_windows.emplace(handle, std::move(record));
        GeometryChangedLocked();
    }

    // When the back end refuses, backendAttached is still false, so the record is removed without
    // an OnWindowDestroyed call for a window the back end never accepted.
    if (m_backend != nullptr && !m_backend->OnWindowCreated(handle, info))
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        RemoveRecordLocked(handle);
        return {};
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        FindLocked(handle)->backendAttached = m_backend != nullptr;
    }

    // An answer of -1 refuses the creation. The window already exists by then, so it goes through
    // the normal destruction and still gets WM_DESTROY and WM_NCDESTROY.
    if (procedure(handle, WM_CREATE, 0, reinterpret_cast<LParam>(info.createParam)) == -1)
    {
        DestroyWindow(handle);
        return {};
    }
    // The procedure may have destroyed the window from WM_CREATE.
    return IsWindow(handle) ? handle : WindowHandle();
}

// Works only on the thread that owns the window. A second call while the destruction is running,
// for instance from WM_DESTROY, returns false.
bool WindowSystem::DestroyWindow(WindowHandle window)
{
    Lock lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    DestroyTree(lock, window);
    return true;
}

// Expects the lock held and holds it again on return, but releases it in between, so record
// pointers from before the call must not be used after it. For a root A with children B and C,
// WM_DESTROY goes to A, B, C, and then WM_NCDESTROY and removal go C, B, A.
void WindowSystem::DestroyTree(Lock& lock, WindowHandle root)
{
    if (const WindowRecord* record = FindLocked(root); record != nullptr && !record->destroying)
    {
        UncoverOpaqueLocked(*record);
    }
    // Mark the whole subtree first, parents before children, so that nothing
    // new reaches any of it while the procedures run.
    std::vector<WindowHandle> order;
    std::vector<WindowHandle> toVisit{root};
    while (!toVisit.empty())
    {
        const WindowHandle handle = toVisit.back();
        toVisit.pop_back();
        WindowRecord* record = FindLocked(handle);
        if (record == nullptr || record->destroying)
        {
            continue; // its own destruction is under way further up the stack
        }
        record->destroying = true;
        // Timers go at once, so no tick reaches a window that is being destroyed. StartTimer
        // refuses a window marked this way.
        auto& timers = record->queue->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [handle](const QueueTimer& timer) { return timer.window == handle; }),
                     timers.end());
        order.push_back(handle);
        // Pushed in reverse because toVisit is a stack: children [B, C] go on as C, B, so B, the
        // older one, is visited next.
        toVisit.insert(toVisit.end(), record->children.rbegin(), record->children.rend());
    }

    // The lock is released around every call: procedures may call back in.
    const auto deliver = [&](WindowHandle handle, MessageId id) {
        // Looked up afresh for each message, since the previous procedure may have removed the
        // window or replaced its procedure while the lock was released.
        const WindowRecord* record = FindLocked(handle);
        if (record == nullptr)
        {
            return; // removed by a nested EndQueue
        }
        const WindowProcedure procedure = record->procedure;
        lock.unlock();
        procedure(handle, id, 0, 0);
        lock.lock();
    };
    for (const WindowHandle handle : order)
    {
        deliver(handle, WM_DESTROY);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        deliver(*it, WM_NCDESTROY);
        // True means that the back end accepted this window, so m_backend cannot be null here. The
        // back end is told after the record is gone, with the lock released.
        if (RemoveRecordLocked(*it))
        {
            lock.unlock();
            m_backend->OnWindowDestroyed(*it);
            lock.lock();
        }
    }
}

// Unlinks a window from everything that refers to it: parent, z-order, queue entries and class
// count. The result says whether the back end still has to be told, which the caller does once the
// lock is released; it is also false when there is no such window.
bool WindowSystem::RemoveRecordLocked(WindowHandle window)
{
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
    {
        return false;
    }
    WindowRecord& record = *found->second;

    if (WindowRecord* parent = FindLocked(record.parent))
    {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    auto& zSiblings = SiblingsLocked(record);
    zSiblings.erase(std::remove(zSiblings.begin(), zSiblings.end(), window), zSiblings.end());
    ForgetWindowLocked(window, record);
    // Children can outlive their parent only when their own destruction is
    // still in progress further up the stack.
    for (const WindowHandle child : record.children)
    {
        if (WindowRecord* childRecord = FindLocked(child))
        {
            childRecord->parent = WindowHandle();
        }
    }

    ThreadQueue& queue = *record.queue;
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(),
                                      [window](const Message& message) { return message.window == window; }),
                       queue.posted.end());
    queue.sends.erase(std::remove_if(queue.sends.begin(), queue.sends.end(),
                                     [window](const std::shared_ptr<PendingSend>& send) {
                                         if (send->message.window != window)
                                         {
                                             return false;
                                         }
                                         // Another thread is blocked in Send on this entry.
                                         // Dropping it without finishing it would leave that
                                         // thread waiting forever; this way its Send returns 0
                                         // with delivered false.
                                         FinishSendLocked(*send, 0, false);
                                         return true;
                                     }),
                      queue.sends.end());
    queue.timers.erase(std::remove_if(queue.timers.begin(), queue.timers.end(),
                                      [window](const QueueTimer& timer) { return timer.window == window; }),
                       queue.timers.end());
    queue.watches.erase(std::remove_if(queue.watches.begin(), queue.watches.end(),
                                       [window](const QueueDescriptorWatch& watch) { return watch.window == window; }),
                        queue.watches.end());
    queue.paints.erase(std::remove(queue.paints.begin(), queue.paints.end(), window), queue.paints.end());

    // A class cannot be unregistered while it has windows, so its entry exists.
    --m_classes.at(record.className).windowCount;
    // Read before the erase, which frees the record.
    const bool backendAttached = record.backendAttached;
    m_windows.erase(found);
    GeometryChangedLocked();
    return backendAttached;
}

bool WindowSystem::IsWindow(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindLocked(window) != nullptr;
}

std::thread::id WindowSystem::OwnerThread(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->owner : std::thread::id();
}

WindowHandle WindowSystem::Parent(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr ? record->parent : WindowHandle();
}

bool WindowSystem::IsMessageOnly(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && record->messageOnly;
}

void* WindowSystem::UserData(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    return record != nullptr ? record->userData : nullptr;
}

void* WindowSystem::SetUserData(WindowHandle window, void* data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return nullptr;
    }
    // The swap leaves the previous pointer in data, which is returned. A null result can therefore
    // mean either no earlier data or a window that is not the caller's.
    std::swap(record->userData, data);
    return data;
}

bool WindowSystem::SetBackground(WindowHandle window, std::uint32_t colour)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr)
        {
            return false;
        }
        // Setting the same colour again succeeds without causing a repaint.
        if (record->background == colour)
        {
            return true;
        }
        record->background = colour;
    }
    // Called after the inner block has released the lock, and with erase set, so that the new
    // colour shows over the whole window.
    return InvalidateRect(window, nullptr, true);
}

WindowProcedure WindowSystem::Procedure(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    return record != nullptr ? record->procedure : nullptr;
}

WindowProcedure WindowSystem::SetProcedure(WindowHandle window, WindowProcedure procedure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    // A null procedure is refused because Send and Dispatch call the stored one without checking
    // it.
    if (record == nullptr || procedure == nullptr)
    {
        return nullptr;
    }
    // After the swap the parameter holds the old procedure, so the caller can chain to it.
    std::swap(record->procedure, procedure);
    return procedure;
}

void WindowSystem::SetPrintOriginShift(PrintOriginShift shift)
{
    g_windowPrintOriginShift.store(shift);
}

void WindowSystem::SetContextFill(ContextFill fill)
{
    g_windowContextFill.store(fill);
}

void WindowSystem::PrintScrollBars(WindowHandle window, WParam context)
{
    const ContextFill fill = g_windowContextFill.load();
    Rect client;
    if (fill == nullptr || !Instance().GetClientRect(window, client))
    {
        return;
    }
    for (const FrameBand& band : Instance().NonClientBands(window, client, false))
    {
        // Bands are 0x00RRGGBB, fills 0x00BBGGRR.
        const std::uint32_t colour =
            ((band.colour & 0xFF) << 16) | (band.colour & 0xFF00) | ((band.colour >> 16) & 0xFF);
        // A band colour of 0x112233 is filled as 0x332211: the lowest and highest of the three
        // bytes change places and the middle one stays.
        fill(context, band.rect, colour);
    }
}

void WindowSystem::PrintChildren(WindowHandle window, WParam context, LParam flags)
{
    WindowSystem& system = Instance();
    const PrintOriginShift shift = g_windowPrintOriginShift.load();
    // Starts as the client corner (0, 0) and is turned into its screen position, so that child
    // rectangles, which are in screen coordinates, can be measured from it.
    Point origin{0, 0};
    if (shift == nullptr || !system.ClientToScreen(window, origin))
    {
        return;
    }
    // Collected before anything is sent, since a child's procedure may restack or destroy windows
    // and upset a walk along the sibling chain.
    std::vector<WindowHandle> children;
    for (WindowHandle child = system.GetWindow(window, GW_CHILD); child; child = system.GetWindow(child, GW_HWNDNEXT))
    {
        children.push_back(child);
    }
    // Topmost last, so it ends up over the others.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        Rect rect;
        if ((system.GetStyle(*it) & WS_VISIBLE) == 0 || !system.GetWindowRect(*it, rect))
        {
            continue;
        }
        // With the client corner at (100, 100) and a child at (130, 150), the shift is (30, 50),
        // which puts the child's own origin in the right place in the context.
        const std::int32_t dx = rect.left - origin.x;
        const std::int32_t dy = rect.top - origin.y;
        if (shift(context, dx, dy))
        {
            system.Send(*it, WM_PRINT, context, flags);
            // Undone after each child, because the next offset is again measured from the parent's
            // corner. Where the first shift fails, the child is skipped and there is nothing to
            // undo.
            shift(context, -dx, -dy);
        }
    }
}

LResult WindowSystem::DefaultProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = Instance();
    switch (id)
    {
    case WM_CLOSE:
        system.DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, so a value that differs from SC_CLOSE only there still
        // closes the window. WM_CLOSE is sent rather than calling DestroyWindow, so the window's
        // own procedure can refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            system.Send(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_NCHITTEST: {
        // The point arrives in screen coordinates and is converted to client ones before the
        // tests. Scroll bars are tested before the client area, so a bar wins where both contain
        // the point.
        Point point = PointFromParam(lParam);
        Rect client;
        if (!system.ScreenToClient(window, point) || !system.GetClientRect(window, client))
        {
            return HTNOWHERE;
        }
        Rect bar;
        if (system.GetScrollBarRect(window, SB_VERT, bar) && bar.Contains(point))
        {
            return HTVSCROLL;
        }
        if (system.GetScrollBarRect(window, SB_HORZ, bar) && bar.Contains(point))
        {
            return HTHSCROLL;
        }
        return client.Contains(point) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
        // The parent decides first, so a container can set one cursor for all
        // of its children.
        const WindowHandle parent = system.Parent(window);
        // A parent that also uses this default asks its own parent first, so the outermost
        // ancestor has the first say. A nonzero answer ends the search.
        if (parent && system.Send(parent, WM_SETCURSOR, wParam, lParam) != 0)
        {
            return 1;
        }
        CursorHandle cursor = nullptr;
        {
            std::lock_guard<std::mutex> lock(system.m_mutex);
            if (const WindowRecord* record = system.FindLocked(window))
            {
                cursor = record->cursor;
            }
        }
        // The low word of lParam is the hit code. Going through int16_t keeps negative codes
        // negative: 0xFFFF becomes -1, not 65535.
        if (static_cast<LResult>(static_cast<std::int16_t>(lParam & 0xFFFF)) == HTCLIENT && cursor != nullptr)
        {
            system.SetCursor(cursor);
            return 1;
        }
        return 0;
    }
    case WM_PAINT: {
        PaintInfo paint;
        // A paint cycle without any drawing of its own. EndPaint follows only a BeginPaint that
        // succeeded.
        if (system.BeginPaint(window, paint))
        {
            system.EndPaint(window, paint);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        RectList area;
        Rect client;
        std::uint32_t colour = kNoBackground;
        // The window's own paint is recognised by a zero wParam or by the surface of the paint in
        // progress; anything else is a foreign context, such as one passed through WM_PRINT.
        bool ownPaint = wParam == 0;
        {
            std::lock_guard<std::mutex> lock(system.m_mutex);
            if (const WindowRecord* record = system.FindOwnLocked(window))
            {
                // Everything needed is copied under the lock, so the fills below run without it.
                // Opaque children are cut out of the area, as they cover it themselves.
                area = record->painting;
                system.ExcludeOpaqueChildrenLocked(*record, area);
                client = system.ClientRectLocked(*record);
                colour = record->background;
                ownPaint = ownPaint || wParam == reinterpret_cast<WParam>(record->paintSurface);
            }
        }
        // Also taken when the window does not belong to the calling thread, since colour then
        // keeps its starting value.
        if (colour == kNoBackground)
        {
            return 0;
        }
        if (!ownPaint)
        {
            // Someone else's context over this window's place: erased as
            // this window's own paint would be, or a child drawing its
            // label over it would blend onto its last picture.
            const ContextFill fill = g_windowContextFill.load();
            return fill != nullptr && fill(wParam, client, colour) ? 1 : 0;
        }
        // An empty area needs no fill but still counts as erased, so 1 is returned.
        if (system.m_backend != nullptr && !area.empty())
        {
            system.m_backend->FillBackground(window, area, colour);
        }
        return 1;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        // A turn that a child leaves goes up to its parent, so a scrolling
        // container follows the wheel over any of its children.
        const WindowHandle parent = system.Parent(window);
        // Each ancestor using this default passes the turn on in the same way, until one handles
        // it or a window without a parent returns 0.
        return parent ? system.Send(parent, id, wParam, lParam) : 0;
    }
    case WM_PRINT: {
        const auto flags = static_cast<unsigned>(lParam);
        if ((flags & PRF_CHECKVISIBLE) != 0 && !system.IsWindowVisible(window))
        {
            return 0;
        }
        // The order is the drawing order: scroll bars, background, content, then children, so that
        // later parts end up over earlier ones. The children get the same flags and so print their
        // own subtrees.
        if ((flags & PRF_NONCLIENT) != 0)
        {
            PrintScrollBars(window, wParam);
        }
        if ((flags & PRF_ERASEBKGND) != 0)
        {
            system.Send(window, WM_ERASEBKGND, wParam, 0);
        }
        if ((flags & PRF_CLIENT) != 0)
        {
            system.Send(window, WM_PRINTCLIENT, wParam, lParam);
        }
        if ((flags & PRF_CHILDREN) != 0)
        {
            PrintChildren(window, wParam, lParam);
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Posting and sending ----

bool WindowSystem::Post(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    // Any thread may post, but not to a window being destroyed. RemoveRecordLocked later drops
    // what was already queued for it.
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    record->queue->posted.push_back(Message{window, id, wParam, lParam});
    record->queue->Notify();
    return true;
}

bool WindowSystem::PostToThread(std::thread::id thread, MessageId id, WParam wParam, LParam lParam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_queues.find(thread);
    // A queue is looked up and not created, so posting to a thread that has none fails. The
    // message carries an empty window handle, so the receiving loop has to act on it itself.
    if (found == m_queues.end())
    {
        return false;
    }
    found->second->posted.push_back(Message{WindowHandle(), id, wParam, lParam});
    found->second->Notify();
    return true;
}

void WindowSystem::PostQuit(int exitCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Goes behind what is already posted, so earlier messages are still taken first; GetNext
    // returns false on reaching it. The exit code is widened through a signed type, so -1 is still
    // -1 when cast back to int.
    QueueOfCallerLocked()->posted.push_back(
        Message{WindowHandle(), WM_QUIT, static_cast<WParam>(static_cast<LParam>(exitCode)), 0});
}

// On the owner's thread this is a direct call; from another thread it queues the request and
// blocks until the owner has run it. Since a result of 0 can also be a genuine answer, delivered
// is what tells the two apart.
LResult WindowSystem::Send(WindowHandle window, MessageId id, WParam wParam, LParam lParam, bool* delivered)
{
    if (delivered != nullptr)
    {
        *delivered = false;
    }
    Lock lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return 0;
    }
    if (record->owner == std::this_thread::get_id())
    {
        // Also while the window is being destroyed: its own thread may still
        // talk to it until WM_NCDESTROY.
        const WindowProcedure procedure = record->procedure;
        lock.unlock();
        const LResult result = procedure(window, id, wParam, lParam);
        if (delivered != nullptr)
        {
            *delivered = true;
        }
        return result;
    }
    if (record->destroying)
    {
        return 0;
    }

    // The sender needs a queue of its own even if it has no windows, because its reply is
    // signalled there.
    const QueuePtr self = QueueOfCallerLocked();
    // Shared, because the receiver still holds the entry if this thread leaves the wait early
    // through an exception thrown by a procedure it was serving.
    const auto send = std::make_shared<PendingSend>();
    send->message = Message{window, id, wParam, lParam};
    send->sender = self;
    record->queue->sends.push_back(send);
    record->queue->Notify();
    // Wakes come for other reasons too, such as a posted message, so the flag decides and not the
    // wake itself.
    while (!send->finished)
    {
        // Serving sends addressed to this thread while waiting is what keeps
        // two threads that send to each other from deadlocking.
        if (!HandleOneSendLocked(lock, self))
        {
            self->wake.wait(lock);
        }
    }
    if (delivered != nullptr)
    {
        *delivered = send->delivered;
    }
    return send->result;
}

// Serves the oldest send waiting for the queue's thread and must run on that thread, since it
// calls the procedure directly. True means an entry was used up, even if its window was gone. The
// lock is released during the call and held again afterwards, also when an exception passes
// through.
bool WindowSystem::HandleOneSendLocked(Lock& lock, const QueuePtr& queue)
{
    if (queue->sends.empty())
    {
        return false;
    }
    // Taken off the queue before the call, so a nested GetNext or Send inside the procedure cannot
    // serve it twice.
    const std::shared_ptr<PendingSend> send = queue->sends.front();
    queue->sends.pop_front();
    const WindowRecord* record = FindLocked(send->message.window);
    if (record == nullptr)
    {
        FinishSendLocked(*send, 0, false);
        return true;
    }
    const WindowProcedure procedure = record->procedure;
    const Message& message = send->message;
    lock.unlock();
    LResult result = 0;
    try
    {
        result = procedure(message.window, message.id, message.wParam, message.lParam);
    }
    catch (...)
    {
        // Never leave the sender waiting, even on a procedure that breaks its
        // contract.
        lock.lock();
        FinishSendLocked(*send, 0, false);
        throw;
    }
    lock.lock();
    FinishSendLocked(*send, result, true);
    return true;
}

// The one way to end a send. Code that drops an entry calls it with 0 and false, so the sender
// wakes and learns that nothing was delivered.
void WindowSystem::FinishSendLocked(PendingSend& send, LResult result, bool delivered)
{
    send.result = result;
    send.delivered = delivered;
    send.finished = true;
    send.sender->Notify();
}

// ---- The caller's queue ----

bool WindowSystem::GetNext(Message& message)
{
    Lock lock(m_mutex);
    // Held as a shared pointer, so the queue object survives if a procedure run from this loop
    // ends the queue.
    const QueuePtr queue = QueueOfCallerLocked();
    // Cleared before the queue is examined, so that whatever arrives later signals the descriptor
    // afresh.
    queue->ClearWakeDescriptor();
    for (;;)
    {
        // Sends and pointer input are used up before any message is taken. Both can run
        // procedures, which is why the queue's state is looked at only afterwards.
        while (HandleOneSendLocked(lock, queue) || CookPointerInput(lock, queue))
        {
        }
        // A procedure may have closed the queue. Reporting WM_QUIT ends the caller's loop instead
        // of letting it wait on a queue that nothing posts to any more.
        if (!queue->open)
        {
            message = Message{WindowHandle(), WM_QUIT, 0, 0};
            return false;
        }
        if (TakeNextLocked(*queue, message, PeekMode::Remove))
        {
            return message.id != WM_QUIT;
        }
        // Taking keys can bring pointer input to the front. It has to be routed on another turn,
        // not slept on.
        if (PointerInputNextLocked(*queue))
        {
            continue;
        }
        Clock::time_point due;
        const bool timed = EarliestDueLocked(*queue, due);
        if (PollDescriptorsLocked(lock, queue, timed ? &due : nullptr, true))
        {
            continue;
        }
        // Timers and hovering are not queued and wake nobody, so the wait itself must end at the
        // earliest due time.
        if (timed)
        {
            queue->wake.wait_until(lock, due);
        }
        else
        {
            queue->wake.wait(lock);
        }
    }
}

bool WindowSystem::Peek(Message& message, PeekMode mode)
{
    Lock lock(m_mutex);
    const QueuePtr queue = QueueOfCallerLocked();
    queue->ClearWakeDescriptor();
    for (;;)
    {
        while (HandleOneSendLocked(lock, queue) || CookPointerInput(lock, queue))
        {
        }
        PollDescriptorsLocked(lock, queue, nullptr, false);
        // Unlike GetNext, a closed queue gives no WM_QUIT here, just false.
        if (!queue->open)
        {
            return false;
        }
        if (TakeNextLocked(*queue, message, mode))
        {
            return true;
        }
        if (!PointerInputNextLocked(*queue))
        {
            return false;
        }
    }
}

// Each marker in posted stands for an entry in input and keeps its place among the posted
// messages. The front of input is read unchecked, so the two lists must stay in step.
bool WindowSystem::PointerInputNextLocked(const ThreadQueue& queue)
{
    return !queue.posted.empty() && queue.posted.front().id == kRawInputMarker &&
           queue.input.front().kind != RawInput::Kind::Key;
}

// Sets the priority between sources: posted messages and keys in their order of arrival, then
// paints, then whichever of timer and hover was due first, then descriptors. With a mode other
// than Remove, posted messages, timers and hovers stay in place and are found again next time.
bool WindowSystem::TakeNextLocked(ThreadQueue& queue, Message& message, PeekMode mode)
{
    while (!queue.posted.empty() && queue.posted.front().id == kRawInputMarker)
    {
        // Pointer input was routed before this call, up to the first key;
        // pointer input behind a key that no window took is routed by the
        // caller's next turn (PointerInputNextLocked).
        if (queue.input.front().kind != RawInput::Kind::Key)
        {
            return false;
        }
        // False means that no window took the key. The loop then goes on and relies on the key and
        // its marker having been removed.
        if (TakeKeyInputLocked(queue, message, mode))
        {
            return true;
        }
    }
    if (!queue.posted.empty())
    {
        message = queue.posted.front();
        if (mode == PeekMode::Remove)
        {
            queue.posted.pop_front();
        }
        return true;
    }

    if (TakePaintLocked(queue, message))
    {
        return true;
    }

    // A timer is generated when taken rather than queued, so it can never be
    // pending twice and stopping it withdraws a due tick.
    const auto now = Clock::now();
    QueueTimer* due = nullptr;
    for (QueueTimer& timer : queue.timers)
    {
        // Picks the timer that has been due longest, so a short-period timer cannot starve the
        // others. On a tie the one earlier in the list wins.
        if (timer.due <= now && (due == nullptr || timer.due < due->due))
        {
            due = &timer;
        }
    }
    MouseTracking& tracking = queue.tracking;
    const bool hoverDue = tracking.hoverArmed && tracking.hoverDue <= now;
    // On equal due times the hover goes before the timer.
    if (hoverDue && (due == nullptr || tracking.hoverDue <= due->due))
    {
        message = Message{tracking.window, WM_MOUSEHOVER, m_buttons, PointToParam(tracking.hoverPoint)};
        if (mode == PeekMode::Remove)
        {
            // A hover is reported once and then disarmed, unlike a timer, which goes on.
            tracking.hoverArmed = false;
            tracking.flags &= ~TME_HOVER;
        }
        return true;
    }
    if (due == nullptr)
    {
        return TakeDescriptorLocked(queue, message, mode);
    }
    message = Message{due->window, WM_TIMER, due->id, 0};
    if (mode == PeekMode::Remove)
    {
        // Counted from now and not from the missed time, so a slow loop gets no burst: with a 10
        // ms period, a tick due at 100 and taken at 135 is next due at 145.
        due->due = now + due->period;
    }
    return true;
}

LResult WindowSystem::Dispatch(const Message& message)
{
    Lock lock(m_mutex);
    // Messages for windows of other threads, or for windows destroyed since the message was taken,
    // are dropped with a result of 0.
    const WindowRecord* record = FindOwnLocked(message.window);
    if (record == nullptr)
    {
        return 0;
    }
    const WindowProcedure procedure = record->procedure;
    lock.unlock();
    if (message.id == kScrollBarRedrawNotice)
    {
        NotifyBackend(message.window, kWindowNonClientChanged);
        return 0;
    }
    // Scroll bar repeats share the window's timers, so this id is reserved: a timer that a window
    // starts under it never reaches the window's procedure.
    if (message.id == WM_TIMER && message.wParam == kScrollRepeatTimer)
    {
        RepeatScrollBarPress(message.window);
        return 0;
    }
    if (message.id == kForeignDropNotice)
    {
        // The layer's own notice: window procedures never see it.
        if (IForeignDrag* foreign = m_backend ? m_backend->ForeignDrag() : nullptr)
        {
            foreign->HandleIncoming(message.window);
        }
        return 0;
    }
    return procedure(message.window, message.id, message.wParam, message.lParam);
}

// Finds the earliest of the timers and an armed hover. When there is none it returns false and
// leaves due untouched.
bool WindowSystem::EarliestDueLocked(const ThreadQueue& queue, std::chrono::steady_clock::time_point& due)
{
    bool any = false;
    for (const QueueTimer& timer : queue.timers)
    {
        if (!any || timer.due < due)
        {
            due = timer.due;
            any = true;
        }
    }
    if (queue.tracking.hoverArmed && (!any || queue.tracking.hoverDue < due))
    {
        due = queue.tracking.hoverDue;
        any = true;
    }
    return any;
}

bool WindowSystem::NextDueTime(std::chrono::steady_clock::time_point& due) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A plain lookup, so asking for the due time does not create a queue.
    const auto found = m_queues.find(std::this_thread::get_id());
    return found != m_queues.end() && EarliestDueLocked(*found->second, due);
}

int WindowSystem::WakeDescriptor()
{
    Lock lock(m_mutex);
    const QueuePtr queue = QueueOfCallerLocked();
    // Made on first request and then kept, so a thread gets the same descriptor each time. If
    // eventfd fails, the negative value is returned and the next call tries again.
    if (queue->wakeDescriptor < 0)
    {
        queue->wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (queue->wakeDescriptor >= 0 && queue->HasPending())
        {
            // What came before the descriptor was made wakes the loop too.
            queue->Notify();
        }
    }
    return queue->wakeDescriptor;
}

// ---- Timers ----

bool WindowSystem::StartTimer(WindowHandle window, WParam timerId, std::chrono::milliseconds period)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    StartTimerLocked(*record->queue, window, timerId, period);
    return true;
}

void WindowSystem::StartTimerLocked(ThreadQueue& queue, WindowHandle window, WParam timerId,
                                    std::chrono::milliseconds period)
{
    // A period of 0 or less becomes 1 ms.
    period = std::max(period, kShortestTimerPeriod);
    auto& timers = queue.timers;
    const auto due = Clock::now() + period;
    // Window and id together identify a timer, so starting an existing one resets its period and
    // due time and does not add a second.
    const auto existing = std::find_if(timers.begin(), timers.end(), [&](const QueueTimer& timer) {
        return timer.window == window && timer.id == timerId;
    });
    if (existing != timers.end())
    {
        existing->period = period;
        existing->due = due;
    }
    else
    {
        timers.push_back(QueueTimer{window, timerId, period, due});
    }
}

bool WindowSystem::StopTimer(WindowHandle window, WParam timerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    return record != nullptr && StopTimerLocked(*record->queue, window, timerId);
}

bool WindowSystem::StopTimerLocked(ThreadQueue& queue, WindowHandle window, WParam timerId)
{
    auto& timers = queue.timers;
    const auto existing = std::find_if(timers.begin(), timers.end(), [&](const QueueTimer& timer) {
        return timer.window == window && timer.id == timerId;
    });
    if (existing == timers.end())
    {
        return false;
    }
    // Since ticks are not queued, erasing the timer also takes back one that is due but not yet
    // taken.
    timers.erase(existing);
    return true;
}

// ---- Ending a queue ----

void WindowSystem::EndQueue()
{
    const std::thread::id self = std::this_thread::get_id();
    for (;;)
    {
        // The lock is taken anew for each tree and the table searched from the start, because
        // DestroyTree lets procedures change it.
        Lock lock(m_mutex);
        // Oldest top-level window first; procedures may make new windows
        // while being destroyed, so look again after each tree.
        WindowHandle root;
        for (const auto& [handle, record] : m_windows)
        {
            // Only windows without a parent are picked, as children go with their tree. Windows
            // already being destroyed are skipped; DestroyTree would ignore them and the loop
            // would never end.
            if (record->owner == self && !record->destroying && !record->parent && (!root || handle < root))
            {
                root = handle;
            }
        }
        if (!root)
        {
            break;
        }
        DestroyTree(lock, root);
    }
    CloseCallerQueue();
}

// Removes whatever the thread still owns without running procedures, so those windows get no
// WM_DESTROY. EndQueue calls it after the orderly destruction, the exit guard when there was none.
// A thread without a queue returns at once.
void WindowSystem::CloseCallerQueue()
{
    const std::thread::id self = std::this_thread::get_id();
    std::vector<WindowHandle> detached;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_queues.find(self);
        if (found == m_queues.end())
        {
            return;
        }
        const QueuePtr queue = found->second;
        m_queues.erase(found);
        // Code further up this thread's stack may still hold the queue; the flag tells GetNext and
        // Peek to stop.
        queue->open = false;

        // Handles are gathered first, because RemoveRecordLocked erases from m_windows and would
        // invalidate the iteration.
        std::vector<WindowHandle> owned;
        for (const auto& [handle, record] : m_windows)
        {
            if (record->owner == self)
            {
                owned.push_back(handle);
            }
        }
        for (const WindowHandle handle : owned)
        {
            if (RemoveRecordLocked(handle))
            {
                detached.push_back(handle);
            }
        }
        // Messages sent or posted to the thread itself.
        for (const auto& send : queue->sends)
        {
            // Sends to the removed windows were finished with them. The rest are finished here,
            // before the list is cleared, so that no sender stays blocked.
            FinishSendLocked(*send, 0, false);
        }
        queue->sends.clear();
        queue->posted.clear();
        queue->timers.clear();
        queue->input.clear();
        queue->paints.clear();
    }
    // Told only after the lock is released, as in DestroyTree, and only for windows the back end
    // had accepted.
    for (const WindowHandle handle : detached)
    {
        if (m_backend != nullptr)
            m_backend->OnWindowDestroyed(handle);
    }
}

// ---- Message boxes ----

int WindowSystem::ShowMessageBox(const MessageBoxRequest& request)
{
    // Without a back end there is nothing to show the box on.
    return m_backend != nullptr ? m_backend->MessageBoxes().Show(request) : 0;
}

IClipboardStore& WindowSystem::Clipboard()
{
    if (m_backend != nullptr)
        return m_backend->Clipboard();
    // The in-process store is made on first use, and call_once keeps threads that arrive together
    // from making two.
    std::call_once(m_ownClipboardOnce, [this] { m_ownClipboard = std::make_unique<HeadlessClipboardStore>(); });
    return *m_ownClipboard;
}

// ---- Lookups (m_mutex held) ----

WindowRecord* WindowSystem::FindLocked(WindowHandle window)
{
    // An unknown handle gives null. The pointer is good only while the lock is held, since the
    // owner thread may remove the window as soon as it is released.
    const auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.get() : nullptr;
}

const WindowRecord* WindowSystem::FindLocked(WindowHandle window) const
{
    const auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.get() : nullptr;
}

// Gives null for another thread's window just as for a missing one, which is how the methods using
// it stay limited to the owner.
WindowRecord* WindowSystem::FindOwnLocked(WindowHandle window)
{
    WindowRecord* record = FindLocked(window);
    return record != nullptr && record->owner == std::this_thread::get_id() ? record : nullptr;
}

const WindowRecord* WindowSystem::FindOwnLocked(WindowHandle window) const
{
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && record->owner == std::this_thread::get_id() ? record : nullptr;
}

WindowSystem::QueuePtr WindowSystem::QueueOfCallerLocked()
{
    const std::thread::id self = std::this_thread::get_id();
    // operator[] adds an empty pointer for a new thread and the branch below fills it. The guard
    // is armed along with it, so a thread that gets a queue also gets it closed at its end.
    QueuePtr& queue = m_queues[self];
    if (!queue)
    {
        queue = std::make_shared<ThreadQueue>();
        ArmQueueExitGuard();
    }
    return queue;
}

} // namespace Platform::Windowing
