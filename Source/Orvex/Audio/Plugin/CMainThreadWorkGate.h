#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::Audio::Plugin
{

// The way into an instance for the work it hands its main thread. Every run
// passes the gate; Close turns later runs away and waits for the runs in
// progress, so the instance may go once Close returns.
//
// Any thread. A run in progress on the closing thread itself (Close called
// from inside the work) is not waited for: it is further up the caller's own
// stack. Runs must not wait for the thread that closes, or Close deadlocks.
class CMainThreadWorkGate
{
public:
    CMainThreadWorkGate();
    ~CMainThreadWorkGate();
    CMainThreadWorkGate(const CMainThreadWorkGate&) = delete;
    CMainThreadWorkGate& operator=(const CMainThreadWorkGate&) = delete;

    // A new command, for an invoker to own and delete, that runs work through
    // the gate. It holds the gate's state, not the gate: run or dropped after
    // the gate and the work's owner went, it touches neither.
    Core::ICommand* Wrap(Core::ICommand& work) const;
    // Runs work on the calling thread, unless the gate is closed (false).
    bool Run(Core::ICommand& work) const;
    // Turns every later run away, then waits for the runs in progress on
    // other threads. Idempotent.
    void Close();
    bool IsClosed() const;

private:
    struct SState
    {
        std::mutex mutex;
        std::condition_variable left;
        bool closed = false;
        // One entry per run in progress (a thread may nest runs).
        std::vector<std::thread::id> runners;

        bool Enter();
        void Leave();
    };
    class CGatedCommand;

    static bool RunThrough(SState& state, Core::ICommand& work);

    std::shared_ptr<SState> m_state;
};

} // namespace Orvex::Audio::Plugin
