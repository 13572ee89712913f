#pragma once

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/WindowHandle.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Platform::Windowing
{

class IClipboardStore;
class IMessageBoxSink;
class IWindowBackend;
struct CapturedImage;
struct MessageBoxRequest;
struct PaintInfo;
struct RawInput;
struct WindowCreateInfo;
struct ThreadQueue;
struct WindowRecord;
struct PendingSend;

enum class PeekMode
{
    Keep,
    Remove,
};

// The process's windows, window classes and per-thread message queues.
//
// Threads. A window belongs to the thread that created it (its owner); its
// procedure only ever runs on that thread. Each thread that uses windowing gets
// one message queue, made on first use. Post, PostToThread, Send, IsWindow,
// OwnerThread, Parent, IsMessageOnly, the class registry and ShowMessageBox
// may be called from any thread. Everything else that names a window acts only
// on the caller's own windows: called for another thread's window it fails
// (false, null, 0) without touching it. The queue calls (GetNext, Peek,
// Dispatch, PostQuit, EndQueue) act on the caller's own queue.
//
// Queue order. Messages sent from other threads come first: they are handled
// inside GetNext, Peek and Send and never returned. Then posted messages, in
// the order they were posted (the quit message among them). Then due timers.
//
// Destruction. DestroyWindow gives WM_DESTROY to the window, then to its
// children (parents before children, children in creation order), then
// WM_NCDESTROY in the reverse order (children first, the window last). From
// the moment destruction starts, the window accepts no posts, no sends from
// other threads and no timers; its timers stop. When its WM_NCDESTROY returns
// its handle is stale, messages still posted to it are discarded, and senders
// still waiting on it get 0 back.
//
// Thread end. EndQueue destroys the caller's remaining windows as above, then
// closes its queue: posted messages are discarded and waiting senders get 0.
// A thread that ends without calling it has its queue closed at thread exit
// the same way, except that its windows are removed without any message
// (their procedures' objects may already be gone by then).
//
// Window procedures are never called with an internal lock held, so they may
// call anything here, including nested sends and message loops.
//
// State, geometry and update areas are kept here as numbers and rectangles;
// pixels live in the back end. The getters of a window's state answer on any
// thread; changing it is for the owner thread, unless said otherwise.
//
// Input. A back end (or a test) brings input in through the Input... calls
// from any thread. Each lands in the queue of the thread that owns the window
// it goes to, in order with posted messages; when it reaches the front, the
// owner thread routes it: the pointer to the capture, else to the topmost
// window under it whose WM_NCHITTEST does not answer HTTRANSPARENT (a
// disabled window and its children get nothing), with WM_SETCURSOR first;
// keys to the focus window, else the active one. Posted messages come first,
// then WM_PAINT for windows with an update area, then due timers.
class WindowSystem
{
public:
    // The process-wide instance; made on first use, never destroyed.
    static WindowSystem& Instance();

    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Window classes. Any thread.
    // False for an empty name, a null procedure, or a name already registered.
    bool RegisterWindowClass(const WindowClass& windowClass);
    // False when no class has the name, or windows of the class still exist.
    bool UnregisterWindowClass(const std::string& name);
    bool IsWindowClassRegistered(const std::string& name) const;

    // Makes a window owned by the calling thread and delivers WM_CREATE to it
    // before returning. Null when the class is unknown, the parent is not a
    // live window of the calling thread, the back end refuses it, or the
    // procedure answers -1 to WM_CREATE (the window then receives WM_DESTROY
    // and WM_NCDESTROY before this returns).
    WindowHandle CreateWindow(const WindowCreateInfo& info);
    // Owner thread. False when the handle is not a window of the calling
    // thread, or its destruction has already started.
    bool DestroyWindow(WindowHandle window);

    // Any thread. True from creation until WM_NCDESTROY has returned.
    bool IsWindow(WindowHandle window) const;
    // Any thread. A default-constructed id when the handle is not a window.
    std::thread::id OwnerThread(WindowHandle window) const;
    // Any thread. Null for a top-level window or a handle that is not a window.
    WindowHandle Parent(WindowHandle window) const;
    // Any thread.
    bool IsMessageOnly(WindowHandle window) const;

    // Owner thread. One pointer-sized slot per window, null at creation,
    // typically set on WM_CREATE from the create parameter. SetUserData
    // returns the previous value; both answer null for a handle that is not a
    // window of the calling thread.
    void* UserData(WindowHandle window) const;
    void* SetUserData(WindowHandle window, void* data);

    // Owner thread. The colour WM_ERASEBKGND's default fills this window's
    // update area with (0x00BBGGRR, or kNoBackground), in place of its
    // class's; a change repaints the window. False for a handle that is not a
    // window of the calling thread.
    bool SetBackground(WindowHandle window, std::uint32_t colour);

    // Owner thread. Replaces the window's procedure (to wrap it) and returns
    // the previous one; null and no change when the handle is not a window of
    // the calling thread or the procedure is null.
    WindowProcedure Procedure(WindowHandle window) const;
    WindowProcedure SetProcedure(WindowHandle window, WindowProcedure procedure);

    // What a procedure calls for messages it does not handle: WM_CLOSE
    // destroys the window; every other message answers 0.
    static LResult DefaultProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

    // Moves a device context's origin by (dx, dy); false when it cannot. The
    // default WM_PRINT with PRF_CHILDREN prints each visible child, bottom
    // first, into its parent's context moved to the child's place. The layer
    // that owns device contexts installs it; without one, children are not
    // printed (they would land at the parent's origin).
    using PrintOriginShift = bool (*)(WParam context, std::int32_t dx, std::int32_t dy);
    static void SetPrintOriginShift(PrintOriginShift shift);
    // Fills a rectangle (the context's logical coordinates) of a device
    // context with a colour (0x00BBGGRR) inside its clip; false when it
    // cannot. WM_ERASEBKGND's default erases a context other than its own
    // paint's (a child erasing through its parent, WM_PRINT) with the class
    // background through it, and WM_PRINT's PRF_NONCLIENT draws the scroll
    // bars with it; without one neither is drawn. Installed by the layer
    // that owns device contexts.
    using ContextFill = bool (*)(WParam context, const Rect& rect, std::uint32_t colour);
    static void SetContextFill(ContextFill fill);

    // Any thread; never blocks. Appends the message to the queue of the
    // window's owner. False when the handle is not a window or its
    // destruction has started.
    bool Post(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
    // Any thread; never blocks. Appends a message without window to the
    // thread's queue. False when that thread has no open queue.
    bool PostToThread(std::thread::id thread, MessageId id, WParam wParam, LParam lParam);
    // Posts WM_QUIT with the exit code to the calling thread's own queue.
    void PostQuit(int exitCode);

    // Any thread. Runs the window's procedure and returns its answer. On the
    // owner thread it calls the procedure at once. From another thread it
    // blocks until the owner handles the message in GetNext, Peek or a Send
    // of its own; while blocked it still handles messages sent to the calling
    // thread, so threads sending to each other never deadlock. Answers 0 at
    // once when the handle is not a window or its destruction has started,
    // and 0 as soon as the window or its owner's queue goes away while the
    // sender waits. `delivered`, when given, tells whether the procedure ran.
    LResult Send(WindowHandle window, MessageId id, WParam wParam, LParam lParam, bool* delivered = nullptr);

    // Caller's queue. Blocks until a message is available and takes it;
    // handles sent messages meanwhile. False when the message is WM_QUIT (its
    // wParam holds the exit code) or the queue was ended by a procedure
    // called from inside this call.
    bool GetNext(Message& message);
    // Caller's queue; never blocks, but handles waiting sent messages first.
    // True when a message was available; PeekMode::Keep leaves it queued.
    bool Peek(Message& message, PeekMode mode);
    // Caller's queue. Hands a message taken by GetNext or Peek to its window's
    // procedure and returns the answer; 0 without a call for a thread message
    // or a window that is gone.
    LResult Dispatch(const Message& message);

    // Owner thread. From now on the window receives WM_TIMER with wParam =
    // timerId about every `period` (at least 1 ms), counted from when the
    // last WM_TIMER of the timer was taken from the queue. A late timer is
    // pending once, never queued twice. Starting a timer id again restarts it
    // with the new period. False when the handle is not a live window of the
    // calling thread.
    bool StartTimer(WindowHandle window, WParam timerId, std::chrono::milliseconds period);
    // Owner thread. Stops the timer; a WM_TIMER that was due and not yet taken
    // is not delivered. False when the window has no such timer.
    bool StopTimer(WindowHandle window, WParam timerId);

    // Owner thread. From now on, whenever `descriptor` is readable (or hung
    // up, or in error) when the thread looks at its queue, the window
    // receives message `id` with wParam = the descriptor. GetNext waits on
    // the descriptor too; Peek looks at it without waiting. Like a timer the
    // message is made when taken, pending at most once, and level-triggered:
    // a descriptor still readable after the handler ran is delivered again.
    // Watching a descriptor again changes its id. The watch ends with
    // UnwatchDescriptor or the window; a message not yet taken is then not
    // delivered. The descriptor stays the caller's. False when the handle is
    // not a live window of the calling thread or the descriptor is negative.
    bool WatchDescriptor(WindowHandle window, int descriptor, MessageId id);
    // Owner thread. False when the window does not watch the descriptor.
    bool UnwatchDescriptor(WindowHandle window, int descriptor);

    // Ends the caller's queue (see Thread end above). A later use of
    // windowing on this thread starts a new queue.
    void EndQueue();

    // Any thread; blocks until the box is closed. See IMessageBoxSink::Show.
    // Without a back end no box is shown and the answer is 0.
    int ShowMessageBox(const MessageBoxRequest& request);

    // Any thread. The back end chosen at first use (see InstallWindowBackend),
    // or null when none was: windows, queues and timers work all the same.
    // Lives as long as the process.
    IWindowBackend* Backend() { return m_backend.get(); }
    // Any thread. The system clipboard: the back end's, else the process's
    // own. Lives as long as the process.
    IClipboardStore& Clipboard();


    // ---- Window state (getters any thread, setters owner thread) ----

    std::string ClassName(WindowHandle window) const;
    // The class's CS_ bits; 0 for a handle that is not a window.
    std::uint32_t ClassStyle(WindowHandle window) const;
    // WS_ and WS_EX_ bits. Setting WS_VISIBLE or WS_DISABLED this way only
    // changes the bits; ShowWindow and EnableWindow send their messages.
    std::uint32_t GetStyle(WindowHandle window) const;
    bool SetStyle(WindowHandle window, std::uint32_t style);
    std::uint32_t GetExStyle(WindowHandle window) const;
    bool SetExStyle(WindowHandle window, std::uint32_t exStyle);

    // The window rectangle in screen coordinates.
    bool GetWindowRect(WindowHandle window, Rect& rect) const;
    // The client rectangle: (0, 0) to the client size. The client area is
    // the window rectangle less the menu bar, 1 pixel of WS_BORDER and 2 of
    // WS_EX_CLIENTEDGE on each side; a window manager's frame counts 0.
    bool GetClientRect(WindowHandle window, Rect& rect) const;
    bool ClientToScreen(WindowHandle window, Point& point) const;
    // Any thread. The deepest visible window whose rectangle holds the
    // screen point (children above their parent, siblings topmost first,
    // message-only and dying windows never); null over none of ours.
    WindowHandle WindowFromPoint(Point screen) const;
    bool ScreenToClient(WindowHandle window, Point& point) const;
    // Owner thread. Gives a top-level window's menu-bar strip to its menu
    // bar (or back to the client area): the window rectangle stays, the
    // client area shrinks or grows (WM_SIZE) and is repainted. False for a
    // child or a handle that is not a window of the calling thread.
    bool SetMenuBar(WindowHandle window, bool hasMenu);
    bool HasMenuBar(WindowHandle window) const;
    // The window rectangle that gives the client rectangle `rect`.
    Rect AdjustWindowRectEx(const Rect& rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle) const;
    // Moves, sizes, orders, shows or hides the window as the SWP_ flags say;
    // the position is in the parent's client coordinates (screen for a
    // top-level window). Sends WM_MOVE, then WM_SIZE, for what changed, and
    // invalidates the window when its size changed (unless SWP_NOREDRAW).
    bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t x, std::int32_t y,
                      std::int32_t width, std::int32_t height, unsigned flags);
    bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    bool repaint);
    // Any thread; never blocks or locks. A count that grows whenever any
    // window's place on the screen may have changed: a window made or
    // destroyed, moved or sized (by the program, by scrolling its parent or
    // from outside through InputNativeGeometry), reparented, moved in the
    // z-order, or given another frame (styles, menu bar). A client origin computed while it read G
    // still holds while it reads G: callers keep ClientToScreen answers
    // that way instead of asking on every pointer move.
    std::uint64_t GeometryGeneration() const { return m_geometryGeneration.load(std::memory_order_acquire); }

    // GW_ relations in the z-order (siblings topmost first; top-level
    // windows among themselves), the owner and the topmost child.
    WindowHandle GetWindow(WindowHandle window, unsigned relation) const;
    WindowHandle GetOwner(WindowHandle window) const;
    // Owner thread. The owner must be a live top-level window (or null).
    bool SetOwner(WindowHandle window, WindowHandle owner);
    // Owner thread. Moves a child under another window of the same thread
    // (or makes it top-level with null); answers the previous parent, null on
    // failure (a cycle, another thread's window).
    WindowHandle SetParent(WindowHandle window, WindowHandle parent);

    // Answers whether the window was visible before. Sends WM_SHOWWINDOW.
    bool ShowWindow(WindowHandle window, bool show);
    // The window and all its ancestors are shown.
    bool IsWindowVisible(WindowHandle window) const;
    // Answers whether the window was disabled before. Sends WM_ENABLE; a
    // window disabled while it has the focus or capture loses them.
    bool EnableWindow(WindowHandle window, bool enable);
    // The window and all its ancestors are enabled.
    bool IsWindowEnabled(WindowHandle window) const;

    // The keyboard focus: one window in the process. SetFocus sends
    // WM_KILLFOCUS to the window losing it (wParam: the new one), then
    // WM_SETFOCUS (wParam: the old one), activating the new one's top-level
    // window first; null takes the focus away. Answers the previous focus.
    WindowHandle SetFocus(WindowHandle window);
    // The focus when the calling thread owns it, else null.
    WindowHandle GetFocus() const;
    // The active top-level window: WM_ACTIVATE (WA_INACTIVE) to the one left,
    // then WM_ACTIVATE (WA_ACTIVE) to the new one. Answers the previous one.
    WindowHandle SetActiveWindow(WindowHandle window);
    WindowHandle GetActiveWindow() const;
    // The pointer capture: WM_CAPTURECHANGED (lParam: the new window) to the
    // window losing it. Null and no change when the back end refuses it.
    // Answers the previous capture.
    WindowHandle SetCapture(WindowHandle window);
    bool ReleaseCapture();
    WindowHandle GetCapture() const;

    // Named properties: a pointer each, null for none. SetProp with null
    // removes the name. Any thread.
    bool SetProp(WindowHandle window, const std::string& name, void* value);
    void* GetProp(WindowHandle window, const std::string& name) const;
    void* RemoveProp(WindowHandle window, const std::string& name);

    // The window's text, UTF-8.
    bool SetWindowText(WindowHandle window, const std::string& text);
    std::string GetWindowText(WindowHandle window) const;
    // The opacity of a WS_EX_LAYERED window, 0 to 255.
    bool SetLayeredAlpha(WindowHandle window, std::uint8_t alpha);
    std::uint8_t GetLayeredAlpha(WindowHandle window) const;

    // ---- Painting ----

    // Any thread. Adds the rectangle (client coordinates; null: the whole
    // client area) to the update area; `erase` asks for WM_ERASEBKGND first.
    bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
    // Removes the rectangle (null: everything) from the update area.
    bool ValidateRect(WindowHandle window, const Rect* rect);
    // The bounding rectangle of the update area; false when it is empty.
    bool GetUpdateRect(WindowHandle window, Rect& rect) const;
    // Sends WM_PAINT now when the window has an update area and is visible.
    bool UpdateWindow(WindowHandle window);
    // Owner thread, on WM_PAINT. Takes the update area (clearing it), sends
    // WM_ERASEBKGND when asked for, and hands out the back end's surface.
    bool BeginPaint(WindowHandle window, PaintInfo& paint);
    void EndPaint(WindowHandle window, const PaintInfo& paint);
    // Owner thread. See IWindowBackend::SetOpaqueImage; false for a handle
    // that is not a window of the calling thread, or without a back end.
    bool SetOpaqueImage(WindowHandle window, bool opaque);
    // Any thread. See IWindowBackend::CaptureWindow.
    bool CaptureWindow(WindowHandle window, CapturedImage& image);

    // ---- Scroll bars and scrolling (WindowSystemScroll.cpp) ----

    // Owner thread. Sets what `info.mask` names of bar SB_HORZ or SB_VERT
    // (ScrollBars.h), then clamps the page to the range and the position to
    // [min, max - page + 1]; answers the position (0 for a handle that is not
    // a window of the calling thread). The state is kept whether or not the
    // style shows the bar; a shown bar is redrawn when `redraw` is set.
    std::int32_t SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw);
    // Owner thread. Fills what `info.mask` names; false when nothing is named
    // or the handle is not a window of the calling thread.
    bool GetScrollInfo(WindowHandle window, int bar, ScrollInfo& info) const;
    // Where a shown bar lies in client coordinates (beside the client area);
    // false when the style shows no such bar.
    bool GetScrollBarRect(WindowHandle window, int bar, Rect& rect) const;
    // Any thread. The strips that draw the window's frame (with `withFrame`)
    // and its shown scroll bars, for its client area placed at `client` (any
    // coordinates; the strips come in the same ones): what the back ends
    // compose around the client area, so both show the same bars.
    std::vector<FrameBand> NonClientBands(WindowHandle window, const Rect& client, bool withFrame) const;
    // Owner thread. Moves the client pixels of `area` (null: the whole
    // client area) by (dx, dy), moves the child windows with them, and
    // invalidates the strip the move uncovered (everything in `area` when the
    // back end cannot move pixels). The caller paints it with UpdateWindow or
    // at the next WM_PAINT.
    bool ScrollWindow(WindowHandle window, std::int32_t dx, std::int32_t dy, const Rect* area);

    // ---- Cursor, pointer and keys ----

    // The cursor shown over our windows; answers the previous one.
    CursorHandle SetCursor(CursorHandle cursor);
    CursorHandle GetCursor() const;
    // Where the pointer was last reported, screen coordinates.
    Point GetCursorPos() const;
    // Owner thread. TME_HOVER: one WM_MOUSEHOVER once the pointer rests
    // `hoverMs` in the window (HOVER_DEFAULT: 400 ms); TME_LEAVE: one
    // WM_MOUSELEAVE when it goes elsewhere (at once when it is not over the
    // window); TME_CANCEL with them ends those. Each request is used up by
    // its message.
    bool TrackMouseEvent(WindowHandle window, unsigned flags, unsigned hoverMs);
    // Caller's queue. For WM_KEYDOWN and WM_SYSKEYDOWN taken from it: posts
    // the text the key types as WM_CHAR (WM_SYSCHAR) messages, one per
    // UTF-16 unit, to be taken next. False for other messages or no text.
    bool TranslateMessage(const Message& message);
    // The calling thread's key state as of the last key message it took,
    // its buttons' as of the last pointer input it took: 0x8000 down,
    // 0x0001 toggled.
    short GetKeyState(int virtualKey) const;
    // The live key state (what input has reported so far). Any thread.
    short GetAsyncKeyState(int virtualKey) const;
    // Any thread. The back end's value, else the layer's default (a
    // 1920 x 1080 screen, 4-pixel double-click box, 20-pixel menu bar).
    int GetSystemMetrics(int index) const;
    // Two presses within this time and double-click box make a double click.
    static constexpr std::uint32_t kDoubleClickTimeMs = 500;

    // ---- Input entry points (any thread; false when no window takes it) ----

    // Positions in screen coordinates; times in milliseconds of any one clock.
    // `source`, when known, is the window the display gave a button or wheel
    // to: its owner takes the input when no window lies at `screen` as the
    // layer knows them yet (a move of it still queued), and routes it then.
    bool InputPointerMove(Point screen, std::uint32_t timeMs);
    bool InputPointerButton(Point screen, PointerButton button, bool down, std::uint32_t timeMs,
                            WindowHandle source = {});
    // `delta` in WHEEL_DELTA units of 120 a notch, positive away from the user
    // (or to the right for `horizontal`).
    bool InputPointerWheel(Point screen, int delta, bool horizontal, std::uint32_t timeMs, WindowHandle source = {});
    // The pointer left all of our windows.
    bool InputPointerLeave();
    bool InputKey(const KeyInput& key);
    // The window manager's close button: WM_SYSCOMMAND (SC_CLOSE), whose
    // default sends WM_CLOSE.
    bool InputCloseRequest(WindowHandle window);
    // The display moved its keyboard focus to the window (`focused`) or away
    // from it. The owner thread makes it the focus unless it already is (and
    // takes the focus away when it leaves the focus window); keys that come
    // meanwhile go to its owner.
    bool InputDisplayFocus(WindowHandle window, bool focused);
    // The window's native window was destroyed by someone else (the host it
    // was embedded in went away): the owner thread destroys the window.
    bool InputNativeWindowGone(WindowHandle window);
    // Someone else (a window manager, another client) moved or sized the
    // top-level window's native window to `rect` (screen coordinates): the
    // owner thread takes it as the window's new rectangle, with the
    // WM_MOVE, WM_SIZE and repaint that any such change brings.
    bool InputNativeGeometry(WindowHandle window, const Rect& rect);
    // Another program made a native window inside the window's (a plug-in's
    // editor in a window we host): the owner thread imports it as a visible
    // child at `rect` (client coordinates) of the built-in class
    // kImportedWindowClass, standing for that native window, which the back
    // end never destroys. Gone behind our back, it is destroyed as
    // InputNativeWindowGone says.
    bool InputForeignChild(WindowHandle parent, const Rect& rect, std::uint64_t nativeWindow);
    static constexpr const char* kImportedWindowClass = "HalvaneImportedWindow";

    // Caller's queue. When its earliest timer (or hover) falls due; false
    // when it has none. For a host's run loop that drives this thread.
    bool NextDueTime(std::chrono::steady_clock::time_point& due) const;
    // Caller's queue. A descriptor a host's run loop can poll in place of
    // GetNext: readable while posted or sent messages, input (X events the
    // back end's reader brought in) or paints wait, until the thread takes
    // them with Peek or GetNext. Timers are not signalled: wait until
    // NextDueTime. Owned by the queue (closed with it, never by the caller);
    // -1 when none could be made.
    int WakeDescriptor();

private:
    WindowSystem();
    ~WindowSystem();

    // WM_PRINT's PRF_NONCLIENT: the scroll bars beside the client area,
    // which prints at the context's origin (the frame is not printed).
    static void PrintScrollBars(WindowHandle window, WParam context);
    // WM_PRINT's PRF_CHILDREN: each visible child printed in place.
    static void PrintChildren(WindowHandle window, WParam context, LParam flags);

    using Lock = std::unique_lock<std::mutex>;
    using QueuePtr = std::shared_ptr<ThreadQueue>;

    struct ClassEntry
    {
        WindowClass windowClass;
        std::size_t windowCount = 0;
    };

    friend struct QueueExitGuard;

    WindowRecord* FindLocked(WindowHandle window);
    const WindowRecord* FindLocked(WindowHandle window) const;
    WindowRecord* FindOwnLocked(WindowHandle window);
    const WindowRecord* FindOwnLocked(WindowHandle window) const;
    QueuePtr QueueOfCallerLocked();

    // Destroys one subtree: WM_DESTROY down, WM_NCDESTROY up.
    void DestroyTree(Lock& lock, WindowHandle root);
    // Drops the record after its last message, with what was queued for it.
    // True when the back end must now hear of the window's end.
    bool RemoveRecordLocked(WindowHandle window);
    // Handles the first send waiting in the caller's queue; false when none.
    bool HandleOneSendLocked(Lock& lock, const QueuePtr& queue);
    static void FinishSendLocked(PendingSend& send, LResult result, bool delivered);
    // Takes (or, with Keep, copies) the first posted message or due timer.
    bool TakeNextLocked(ThreadQueue& queue, Message& message, PeekMode mode);
    // Pointer input waits at the front, to be routed before anything is taken.
    static bool PointerInputNextLocked(const ThreadQueue& queue);
    static bool EarliestDueLocked(const ThreadQueue& queue, std::chrono::steady_clock::time_point& due);
    // Marks the watched descriptors found readable; waits at most until
    // `until` (none: not at all) or a notice of the queue. Unlocks while it
    // waits. False when the queue watches nothing.
    bool PollDescriptorsLocked(Lock& lock, const QueuePtr& queue, const std::chrono::steady_clock::time_point* until,
                               bool wait);
    // Takes (or copies) the message of the first ready watched descriptor.
    static bool TakeDescriptorLocked(ThreadQueue& queue, Message& message, PeekMode mode);
    // Closes the caller's queue; windows are removed without messages.
    void CloseCallerQueue();


    // ---- State, painting and input helpers (m_mutex held unless Lock given) ----
    Rect ClientRectLocked(const WindowRecord& record) const;
    Rect ClientInsetsLocked(std::uint32_t style, std::uint32_t exStyle, bool hasMenu) const;
    // A press, drag or release on a scroll bar of the window at the front of
    // the input, turned into WM_HSCROLL and WM_VSCROLL; false when the input
    // is not the bars'.
    bool CookScrollBarInputLocked(WindowHandle window, WindowRecord& record, const RawInput& input, Point client,
                                  std::vector<Message>& cooked);
    // Where a shown bar lies in the window's client coordinates.
    bool BarRectLocked(const WindowRecord& record, int bar, Rect& rect) const;
    // kScrollRepeatTimer: the held arrow or track scrolls again while the
    // pointer stays on it; the press ends when the button is up.
    void RepeatScrollBarPress(WindowHandle window);
    static void StartTimerLocked(ThreadQueue& queue, WindowHandle window, WParam timerId,
                                 std::chrono::milliseconds period);
    static bool StopTimerLocked(ThreadQueue& queue, WindowHandle window, WParam timerId);
    // Client origin in screen coordinates.
    Point ClientOriginLocked(const WindowRecord& record) const;
    bool IsVisibleLocked(const WindowRecord& record) const;
    bool IsEnabledLocked(const WindowRecord& record) const;
    std::vector<WindowHandle>& SiblingsLocked(const WindowRecord& record);
    void PlaceInZOrderLocked(WindowHandle window, WindowRecord& record, WindowHandle insertAfter);
    // Adds the part of `rect` (null: the client area) that the window's
    // ancestors leave in view to its update area.
    void InvalidateLocked(WindowHandle window, WindowRecord& record, const Rect* rect, bool erase);
    // The part of the client area inside every ancestor's client area, in
    // client coordinates: all that painting can show.
    Rect VisibleRectLocked(const WindowRecord& record) const;
    // The visible part of every window of a subtree, taken before a change of
    // geometry; ExposeLocked then invalidates what the change brought into view.
    using VisibleAreas = std::vector<std::pair<WindowHandle, Rect>>;
    void CollectVisibleLocked(WindowHandle root, VisibleAreas& areas) const;
    void ExposeLocked(const VisibleAreas& before);
    // A WS_CLIPCHILDREN window's erase leaves out the client areas of its
    // visible children with opaque images, which hide it there.
    void ExcludeOpaqueChildrenLocked(const WindowRecord& record, RectList& area) const;
    // A visible child with an opaque image leaves its place (hidden, moved,
    // made transparent, destroyed): the parent's area it uncovers (its client
    // area less what stays covered), never erased, is erased and painted.
    void UncoverOpaqueLocked(const WindowRecord& record, const Rect* stillCovered = nullptr);
    // A child's client area in its parent's client coordinates, with the
    // window at `rect` (parent's client coordinates).
    Rect ClientInParentLocked(const WindowRecord& record, const Rect& rect) const;
    // Sends without the lock (the caller's own window); 0 when it is gone.
    LResult SendOwnUnlocked(Lock& lock, WindowHandle window, MessageId id, WParam wParam, LParam lParam);
    // Forgets focus, capture, activation and tracking of a window that goes.
    void ForgetWindowLocked(WindowHandle window, WindowRecord& record);
    // Queues input for the owner of `target`.
    bool QueueInputLocked(WindowHandle target, RawInput&& input);
    WindowHandle TopLevelAtLocked(Point screen) const;
    // Where pointer input goes first: the capture, else the window at `screen`,
    // else `source`.
    WindowHandle PointerTargetLocked(Point screen, WindowHandle source) const;
    // Routes the pointer input at the front of the caller's queue into
    // posted messages; false when none waits.
    bool CookPointerInput(Lock& lock, const QueuePtr& queue);
    // Takes (or copies) the key input at the front of the queue.
    bool TakeKeyInputLocked(ThreadQueue& queue, Message& message, PeekMode mode);
    void ApplyWindowInput(const RawInput& input);
    bool TakePaintLocked(ThreadQueue& queue, Message& message);
    void NotifyBackend(WindowHandle window, unsigned changes);
    int MetricOrDefault(int index) const;
    // `moveParam` goes with WM_MOVE (kMovedByScroll from ScrollWindow).
    bool ResizeAndMoveLocked(Lock& lock, WindowHandle window, const Rect& rect, bool redraw, WParam moveParam = 0);
    // After any change that may move a client area on the screen.
    void GeometryChangedLocked() { m_geometryGeneration.fetch_add(1, std::memory_order_acq_rel); }

    std::vector<WindowHandle> m_topLevels; // topmost first
    WindowHandle m_focus;
    WindowHandle m_active;
    WindowHandle m_capture;
    // The window the pointer was last routed to.
    WindowHandle m_pointerWindow;
    // The window the display last gave the keyboard focus: keys reaching us
    // before the owner took that focus go to its queue.
    WindowHandle m_displayFocus;
    Point m_cursorPos;
    CursorHandle m_cursor = nullptr;
    std::array<std::uint8_t, 256> m_asyncKeys{};
    unsigned m_buttons = 0; // MK_ bits of the physical buttons down

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, ClassEntry> m_classes;
    std::unordered_map<WindowHandle, std::unique_ptr<WindowRecord>> m_windows;
    std::unordered_map<std::thread::id, QueuePtr> m_queues;
    std::uint64_t m_lastHandle = 0;
    std::atomic<std::uint64_t> m_geometryGeneration{0};
    std::unique_ptr<IWindowBackend> m_backend;
    // The clipboard when there is no back end; made on first use.
    std::unique_ptr<IClipboardStore> m_ownClipboard;
    std::once_flag m_ownClipboardOnce;
};

} // namespace Platform::Windowing
