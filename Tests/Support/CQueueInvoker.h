/*
 * Queues asynchronous commands with their delete flags until a test runs or drops them, while a
 * synchronous one executes at once, ahead of anything still queued. Nothing here locks, so posting
 * and running belong on one thread.
 */
#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/IThreadInvoker.h"

#include <cstddef>
#include <deque>
#include <utility>

namespace OrvexTest
{

// An invoker whose asynchronous commands wait until the test runs them. The
// test plays its thread: IsCurrentThread answers onInvokerThread.
class CQueueInvoker : public Orvex::System::IThreadInvoker
{
public:
    explicit CQueueInvoker(bool onThread = true) : onInvokerThread(onThread) {}
    ~CQueueInvoker() override { DropAll(); }

    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        command->Execute();
        if (deleteAfter)
            delete command;
        return true;
    }

    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        ++posts;
        m_queue.emplace_back(command, deleteAfter);
        return true;
    }

    bool IsCurrentThread() override { return onInvokerThread; }

    std::size_t GetQueued() const { return m_queue.size(); }

    void RunAll()
    {
        while (!m_queue.empty())
        {
            // Copied and popped before it runs, so a command may post more: those join the back
            // and run in this same call. One queued command that posts another gives two runs.
            const auto item = m_queue.front();
            m_queue.pop_front();
            item.first->Execute();
            if (item.second)
                delete item.first;
        }
    }

    // Dropped commands are not executed; those posted without deleteAfter are not deleted either.
    void DropAll()
    {
        for (const auto& item : m_queue)
        {
            if (item.second)
                delete item.first;
        }
        m_queue.clear();
    }

    int posts = 0;
    bool onInvokerThread;

private:
    std::deque<std::pair<Orvex::Core::ICommand*, bool>> m_queue;
};

} // namespace OrvexTest
