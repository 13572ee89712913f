#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/IThreadInvoker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace OrvexTest
{

// An invoker whose posted commands wait, from any thread, until the test
// (playing the model's thread) runs them.
class CLockedQueueInvoker : public Orvex::System::IThreadInvoker
{
public:
    ~CLockedQueueInvoker() override { DropAll(); }

    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        command->Execute();
        if (deleteAfter)
            delete command;
        return true;
    }

    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        // Notified under the lock, which the destructor takes: a poster still
        // inside the notification keeps the invoker alive until it returns.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(command, deleteAfter);
        ++m_posts;
        m_posted.notify_all();
        return true;
    }

    bool IsCurrentThread() override { return true; }

    int GetPosts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posts;
    }

    // False when that many posts did not arrive within a minute.
    bool WaitForPosts(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_posted.wait_for(lock, std::chrono::minutes(1), [&] { return m_posts >= count; });
    }

    // Runs the queued commands in order, on the caller's thread.
    int RunAll()
    {
        int run = 0;
        for (;;)
        {
            std::pair<Orvex::Core::ICommand*, bool> item;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return run;
                item = m_queue.front();
                m_queue.pop_front();
            }
            item.first->Execute();
            if (item.second)
                delete item.first;
            ++run;
        }
    }

    void DropAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& item : m_queue)
        {
            if (item.second)
                delete item.first;
        }
        m_queue.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::pair<Orvex::Core::ICommand*, bool>> m_queue;
    int m_posts = 0;
};

} // namespace OrvexTest
