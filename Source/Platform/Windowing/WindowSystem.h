#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowHandle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace Platform::Windowing
{

class IClipboardStore;
class IMessageBoxSink;
class IWindowBackend;
struct MessageBoxRequest;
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

    // Owner thread. Replaces the window's procedure (to wrap it) and returns
    // the previous one; null and no change when the handle is not a window of
    // the calling thread or the procedure is null.
    WindowProcedure Procedure(WindowHandle window) const;
    WindowProcedure SetProcedure(WindowHandle window, WindowProcedure procedure);

    // What a procedure calls for messages it does not handle: WM_CLOSE
    // destroys the window; every other message answers 0.
    static LResult DefaultProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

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

    // ---- Key state: a stand-in until the input layer lands ----
    // Win32 semantics: bit 0x8000 down, bit 0x0001 toggled (flips on each
    // press). GetKeyState is the calling thread's state as of the last key
    // message it took from its queue; GetAsyncKeyState is the latest state
    // any thread took. Any thread. Codes outside 0..255 read 0.
    short GetKeyState(int virtualKey) const;
    short GetAsyncKeyState(int virtualKey) const;

private:
    // Key messages change the key state when taken from the queue.
    static void NoteKeyMessageTaken(const Message& message);

    WindowSystem();
    ~WindowSystem();

    using Lock = std::unique_lock<std::mutex>;
    using QueuePtr = std::shared_ptr<ThreadQueue>;

    struct ClassEntry
    {
        WindowProcedure procedure = nullptr;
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
    // Closes the caller's queue; windows are removed without messages.
    void CloseCallerQueue();

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, ClassEntry> m_classes;
    std::unordered_map<WindowHandle, std::unique_ptr<WindowRecord>> m_windows;
    std::unordered_map<std::thread::id, QueuePtr> m_queues;
    std::uint64_t m_lastHandle = 0;
    std::unique_ptr<IWindowBackend> m_backend;
    // The clipboard when there is no back end; made on first use.
    std::unique_ptr<IClipboardStore> m_ownClipboard;
    std::once_flag m_ownClipboardOnce;
};

} // namespace Platform::Windowing
