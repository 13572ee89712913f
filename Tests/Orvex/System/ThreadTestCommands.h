#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CEvent.h"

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

} // namespace OrvexTest
