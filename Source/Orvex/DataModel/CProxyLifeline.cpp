/*
 * Lets commands outlive the proxy they act on. Run counts a command in under the mutex only while
 * the proxy lives, and Cut closes that gate, then waits for the count to fall. Handler commands
 * are afterwards deleted or parked, depending on whether they were detached.
 */
#include "Orvex/DataModel/CProxyLifeline.h"

#include <algorithm>
#include <vector>

namespace Orvex::DataModel
{

namespace
{

// The lifelines whose commands run on this thread, innermost last.
thread_local std::vector<const CProxyLifeline*> t_running;

} // namespace

void CProxyLifeline::Run(Core::ICommand& command)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_alive)
            return;
        ++m_running;
    }
    t_running.push_back(this);
    // A destructor does the uncounting, so a throwing command cannot leave Cut waiting forever.
    struct Leave
    {
        CProxyLifeline& lifeline;
        ~Leave()
        {
            t_running.pop_back();
            std::lock_guard<std::mutex> guard(lifeline.m_mutex);
            --lifeline.m_running;
            lifeline.m_idle.notify_all();
        }
    } leave{*this};
    command.Execute();
}

void CProxyLifeline::Cut()
{
    // Counts nested runs on this thread: with two here and one elsewhere, m_running is 3 and the
    // wait ends at 2.
    const auto own = static_cast<int>(std::count(t_running.begin(), t_running.end(), this));
    std::unique_lock<std::mutex> guard(m_mutex);
    m_alive = false;
    m_idle.wait(guard, [&] { return m_running <= own; });
}

void ParkOrphanedCommand(Core::ICommand* command)
{
    static std::mutex parkingLock;
    // Never destroyed: the target may still call the commands at exit.
    static auto* parked = new std::vector<std::unique_ptr<Core::ICommand>>();
    std::lock_guard<std::mutex> guard(parkingLock);
    parked->emplace_back(command);
}

void ReleaseTargetCommands(bool detached, Core::ICommand* const* commands, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (detached)
            delete commands[i];
        else
            ParkOrphanedCommand(commands[i]);
    }
}

} // namespace Orvex::DataModel
