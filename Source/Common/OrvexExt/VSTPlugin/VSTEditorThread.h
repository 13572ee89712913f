#pragma once

#include "Platform/Windowing/Message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace OrvexExt::VSTPlugin
{

// The thread that owns a VST 2 editor's windows while they sit in another X
// client's window (a foreign host's). A host turns an editor only inside its
// calls (effEditIdle every 10 to 50 ms); this thread runs the windows'
// message loop instead, so input, exposures, timers and paints are handled
// as the window layer's reader brings them in, between host calls.
//
// Shape: whatever touches those windows or the skin on them runs here. A
// host call queues its work, posts one wake-up to a message-only window of
// this thread and waits: the loop (or a dialog's modal loop nested in it)
// runs the queue in order, one piece of work between two messages, so work
// never meets a paint half done. The wait for the work to start is bounded
// (a thread held by a message box, which waits without turning its queue,
// does not hang the host); the wait for started work to end is not, since
// work is short. Work that did not start in time is withdrawn, or, with
// Late::kKeep, left to run when the thread is free (an editor's close).
//
// Threads: Run, Stop and Join from any thread but this one (Run from this
// one runs the work at once); IsRunning and IsCurrentThread from any.
class CVSTEditorThread
{
public:
    // How long a host call waits for its work to start.
    static constexpr std::chrono::milliseconds kPatience{2000};
    enum class Late
    {
        kWithdraw,
        kKeep,
    };

    // Starts the thread and waits until it can take work.
    CVSTEditorThread();
    // Stops the thread and waits for it without bound: it touches what its
    // owner is about to destroy.
    ~CVSTEditorThread();
    CVSTEditorThread(const CVSTEditorThread&) = delete;
    CVSTEditorThread& operator=(const CVSTEditorThread&) = delete;

    // False when the thread could not start or was stopped.
    bool IsRunning() const;
    bool IsCurrentThread() const { return std::this_thread::get_id() == m_id.load(); }
    // Runs the work on the thread and returns once it ran (true). False when
    // the thread is stopped or the work did not start within the patience.
    // Work kept past the patience must own what it uses: the caller has
    // returned when it runs.
    bool Run(std::function<void()> work, Late late = Late::kWithdraw);
    // The loop ends after the work queued so far; the thread then ends its
    // queue, destroying the windows still left on it.
    void Stop();
    // Waits until the thread has ended, at most `patience`; true when it has.
    bool Join(std::chrono::milliseconds patience);

private:
    struct Work;
    static Platform::Windowing::LResult Procedure(Platform::Windowing::WindowHandle window,
                                                  Platform::Windowing::MessageId id, Platform::Windowing::WParam wParam,
                                                  Platform::Windowing::LParam lParam);
    void Main();
    void RunQueued();
    bool StopAsked();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Work>> m_queue;
    Platform::Windowing::WindowHandle m_window;
    bool m_started = false;
    bool m_open = false;
    bool m_stopping = false;
    bool m_finished = false;
    std::atomic<std::thread::id> m_id{};
    std::thread m_thread;
};

} // namespace OrvexExt::VSTPlugin
