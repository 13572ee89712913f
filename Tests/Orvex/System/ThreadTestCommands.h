#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace OrvexTest
{

// Long enough never to expire on a loaded machine; a wait that hits it means
// the awaited thing never happened.
constexpr std::int32_t kLongWaitMs = 20000;

// A command running a function; counts its runs and, when given a counter, its
// deletion.
class CFunctionCommand : public Orvex::Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> action = {}, std::atomic<int>* deletions = nullptr)
        : m_action(std::move(action)), m_deletions(deletions)
    {
    }
    ~CFunctionCommand() override
    {
        if (m_deletions != nullptr)
            ++*m_deletions;
    }

    void Execute() override
    {
        ++runs;
        if (m_action)
            m_action();
    }

    std::atomic<int> runs{0};

private:
    std::function<void()> m_action;
    std::atomic<int>* m_deletions;
};

// A manual-reset gate that a command waits on, so a test decides when a run
// may proceed.
class CGate
{
public:
    void Open() { m_event.Set(); }
    bool Pass() { return m_event.Wait(kLongWaitMs); }

private:
    Orvex::System::CEvent m_event{false};
};

// A command that, on its first run, says that it started and then calls
// another thread synchronously through that thread's invoker: it returns only
// once that thread served the call. Stopping or destroying what runs this
// command from the called thread must therefore keep serving calls.
class CCallBackCommand : public Orvex::Core::ICommand
{
public:
    explicit CCallBackCommand(Orvex::System::IThreadInvoker& callee) : m_callee(callee) {}

    void Execute() override
    {
        if (++runs != 1)
            return;
        started.Set();
        CFunctionCommand call;
        m_callee.Invoke(&call, false);
        finished.Set();
    }

    std::atomic<int> runs{0};
    Orvex::System::CEvent started{false};
    Orvex::System::CEvent finished{false};

private:
    Orvex::System::IThreadInvoker& m_callee;
};

} // namespace OrvexTest
