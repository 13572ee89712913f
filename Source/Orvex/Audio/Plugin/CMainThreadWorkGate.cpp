/*
 * Counts the runs in progress by thread, so that closing can refuse new ones and wait out the
 * rest. Run and the commands made by Wrap both go through RunThrough, which registers the thread,
 * executes the work and unregisters it. The state is shared between the gate and its wrapped
 * commands, so a command that outlives the gate still finds it closed.
 */
#include "Orvex/Audio/Plugin/CMainThreadWorkGate.h"

#include "Orvex/Core/ICommand.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

class CMainThreadWorkGate::CGatedCommand : public Core::ICommand
{
public:
    CGatedCommand(std::shared_ptr<SState> state, Core::ICommand& work) : m_state(std::move(state)), m_work(work) {}

    // The work is touched only after the gate let the run in: while it is
    // open the work's owner is alive.
    void Execute() override { RunThrough(*m_state, m_work); }

private:
    std::shared_ptr<SState> m_state;
    // Not owned: deleting the command leaves the work alone.
    Core::ICommand& m_work;
};

bool CMainThreadWorkGate::SState::Enter()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Checked under the mutex Close holds when it sets the flag, so a run is either listed before
    // Close looks or refused.
    if (closed)
        return false;
    runners.push_back(std::this_thread::get_id());
    return true;
}

void CMainThreadWorkGate::SState::Leave()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Removes one entry only, so when a nested run ends, its outer run on the same thread
        // stays listed.
        const auto found = std::find(runners.begin(), runners.end(), std::this_thread::get_id());
        if (found != runners.end())
            runners.erase(found);
    }
    left.notify_all();
}

CMainThreadWorkGate::CMainThreadWorkGate() : m_state(std::make_shared<SState>()) {}

CMainThreadWorkGate::~CMainThreadWorkGate()
{
    Close();
}

bool CMainThreadWorkGate::RunThrough(SState& state, Core::ICommand& work)
{
    if (!state.Enter())
        return false;
    // Leaves even when the work throws (the invokers swallow what it throws).
    struct SLeave
    {
        SState& state;
        ~SLeave() { state.Leave(); }
    } leave{state};
    work.Execute();
    return true;
}

Core::ICommand* CMainThreadWorkGate::Wrap(Core::ICommand& work) const
{
    return new CGatedCommand(m_state, work);
}

bool CMainThreadWorkGate::Run(Core::ICommand& work) const
{
    return RunThrough(*m_state, work);
}

void CMainThreadWorkGate::Close()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // Set before the wait and never cleared, so from here on the list can only shrink.
    m_state->closed = true;
    const std::thread::id self = std::this_thread::get_id();
    // With runners {A, B} and Close called on A, this waits until B has left and returns with A
    // still listed.
    m_state->left.wait(lock, [this, self] {
        const auto& runners = m_state->runners;
        return std::all_of(runners.begin(), runners.end(), [self](std::thread::id id) { return id == self; });
    });
}

bool CMainThreadWorkGate::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->closed;
}

} // namespace Orvex::Audio::Plugin
