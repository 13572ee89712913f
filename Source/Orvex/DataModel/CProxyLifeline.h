#pragma once

#include "Orvex/Core/ICommand.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace Orvex::DataModel
{

// Whether a proxy still lives, shared with the commands that may outlive it:
// commands posted to the consumer's invoker (which cannot withdraw them) and
// handlers left on a target whose detach could not run.
//
// Run and Cut may be called from any thread. No lock is held while a command
// runs, so commands on several threads may wait for one another (a handler
// on the target's thread sending an update to the consumer's thread). Cut
// waits until the commands running on other threads have returned; those
// running further up its own thread's stack (a command that destroys its
// proxy) are not waited for.
class CProxyLifeline
{
public:
    // Runs the command when the proxy has not been cut off.
    void Run(Core::ICommand& command);
    // From the proxy's destructor, before its members go: no command starts
    // through the lifeline afterwards.
    void Cut();

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_alive = true;
    int m_running = 0;
};

// A command that runs a member command of a proxy through the proxy's
// lifeline. Posted with delete-after set, so an invoker that drops it unrun
// still frees it.
class CLifelineCommand : public Core::ICommand
{
public:
    CLifelineCommand(std::shared_ptr<CProxyLifeline> lifeline, Core::ICommand& command)
        : m_lifeline(std::move(lifeline)), m_command(&command)
    {
    }

    void Execute() override { m_lifeline->Run(*m_command); }

private:
    std::shared_ptr<CProxyLifeline> m_lifeline;
    Core::ICommand* m_command;
};

// Keeps, until the program ends, a handler command that stays connected to a
// target because its detach could not run there (the target's invoker lost
// its thread or window). Disconnecting it from this thread could race with
// the target's own thread; once its lifeline is cut it does nothing.
void ParkOrphanedCommand(Core::ICommand* command);

// After a proxy's detach: deletes its handler commands when the detach ran
// (they are disconnected), parks them otherwise.
void ReleaseTargetCommands(bool detached, Core::ICommand* const* commands, std::size_t count);

} // namespace Orvex::DataModel
