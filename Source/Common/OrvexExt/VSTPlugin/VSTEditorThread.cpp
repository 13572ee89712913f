/*
 * Runs queued tasks on a thread that also pumps window messages. Run puts a task in the queue and
 * posts a message carrying the object's address; the loop in Main dispatches it to Procedure,
 * which calls RunQueued. The queue, the state of each task and the life-cycle flags are guarded by
 * m_mutex, and one condition variable, m_changed, announces every change, so each waiter tests its
 * own predicate. Stop closes the queue to new tasks, and Main leaves its loop only when the queue
 * is empty.
 */
#include "Common/OrvexExt/VSTPlugin/VSTEditorThread.h"

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace OrvexExt::VSTPlugin
{

namespace W = Platform::Windowing;

namespace
{

// The wake-up that makes the thread run its queued work; lParam: the thread.
constexpr W::MessageId kRunQueuedMessage = W::WM_APP + 0x56;

// Every player module links a window layer of its own, so the name is the
// module's alone.
constexpr const char* kClassName = "HalvaneVSTEditorThread";

} // namespace

// Shared by the queue and the waiting caller, so it stays valid whichever lets go first. The state
// only moves forward and changes under m_mutex.
struct CVSTEditorThread::Work
{
    enum State
    {
        kQueued,
        kRunning,
        kDone,
    };
    std::function<void()> task;
    State state = kQueued;
};

// Main sets m_started even when it gets no window, so this wait ends in that case too; IsRunning
// then tells the difference.
CVSTEditorThread::CVSTEditorThread()
{
    m_thread = std::thread([this] { Main(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

CVSTEditorThread::~CVSTEditorThread()
{
    Stop();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished; });
    }
    // An earlier successful Join has already joined the thread, and joining twice is an error.
    if (m_thread.joinable())
        m_thread.join();
}

bool CVSTEditorThread::IsRunning() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

void CVSTEditorThread::Main()
{
    // Stored before m_started is announced, so IsCurrentThread is right from the moment the
    // constructor returns.
    m_id.store(std::this_thread::get_id());
    W::WindowSystem& windows = W::WindowSystem::Instance();
    if (!windows.IsWindowClassRegistered(kClassName))
        windows.RegisterWindowClass(W::WindowClass{kClassName, &CVSTEditorThread::Procedure});
    W::WindowCreateInfo info;
    info.className = kClassName;
    info.messageOnly = true;
    const W::WindowHandle window = windows.CreateWindow(info);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_window = window;
        m_open = !window.IsNull();
        m_started = true;
    }
    m_changed.notify_all();
    W::Message message;
    // The stop is tested before each GetNext, which may block; the message posted by Stop brings
    // the loop back to this test.
    while (!window.IsNull() && !StopAsked() && windows.GetNext(message))
    {
        windows.TranslateMessage(message);
        windows.Dispatch(message);
    }
    // Work queued before the stop whose wake-up the loop did not reach.
    RunQueued();
    windows.EndQueue();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

// A stop counts only once the queue is empty. Run adds nothing after m_open is cleared, so the
// queue cannot fill again after that.
bool CVSTEditorThread::StopAsked()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping && m_queue.empty();
}

W::LResult CVSTEditorThread::Procedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id != kRunQueuedMessage)
        return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    // The thread object outlives its window: the window goes with the queue
    // at the end of Main.
    reinterpret_cast<CVSTEditorThread*>(lParam)->RunQueued();
    return 0;
}

// Takes one task at a time and runs it without the lock, so other threads can go on queueing
// meanwhile. One wake-up may drain several tasks; the wake-ups left over find an empty queue and
// do nothing.
void CVSTEditorThread::RunQueued()
{
    for (;;)
    {
        std::shared_ptr<Work> work;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
            work->state = Work::kRunning;
        }
        m_changed.notify_all();
        work->task();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            work->state = Work::kDone;
            // What the task holds goes here, on this thread, not with the
            // waiter's last reference.
            work->task = nullptr;
        }
        m_changed.notify_all();
    }
}

bool CVSTEditorThread::Run(std::function<void()> task, Late late)
{
    // Waiting here for the loop would deadlock, since this thread is the one that runs it.
    if (IsCurrentThread())
    {
        task();
        return true;
    }
    auto work = std::make_shared<Work>();
    work->task = std::move(task);
    W::WindowHandle window;
    {
        // The open test and the push share one lock, so no task slips in after Stop has closed the
        // queue.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return false;
        m_queue.push_back(work);
        window = m_window;
    }
    W::WindowSystem::Instance().Post(window, kRunQueuedMessage, 0, reinterpret_cast<W::LParam>(this));
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for anything but kQueued, not for kRunning: a short task may already be done when the
    // waiter wakes.
    const bool started = m_changed.wait_for(lock, kPatience, [&] { return work->state != Work::kQueued; });
    if (!started)
    {
        // The lock is held again after the wait, so the task is still queued and cannot start
        // during the removal. Once withdrawn it never runs, and it may refer to the caller's
        // locals.
        if (late == Late::kWithdraw)
            m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), work), m_queue.end());
        return false;
    }
    // Once started, the task may be using the caller's locals, so the caller must not return
    // before it is done.
    m_changed.wait(lock, [&] { return work->state == Work::kDone; });
    return true;
}

// Does nothing the second time or when the window was never made. It does not wait for the end;
// Join and the destructor do.
void CVSTEditorThread::Stop()
{
    W::WindowHandle window;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || !m_open)
            return;
        m_stopping = true;
        m_open = false;
        window = m_window;
    }
    // The wake-up that lets the loop see the stop.
    W::WindowSystem::Instance().Post(window, kRunQueuedMessage, 0, reinterpret_cast<W::LParam>(this));
}

// On false the thread is still running and the call can be repeated. Join does not ask for the
// stop itself, so Stop has to come first.
bool CVSTEditorThread::Join(std::chrono::milliseconds patience)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, patience, [this] { return m_finished; }))
            return false;
    }
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

} // namespace OrvexExt::VSTPlugin
