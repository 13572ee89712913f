#pragma once

#include "Orvex/Core/ICommand.h"

#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Orvex::Testing
{

// What a family of test commands did, from whichever threads they ran on.
class CCommandLog
{
public:
    struct SEvent
    {
        int id;
        bool finished;
        std::thread::id thread;
    };

    void Record(int id, bool finished)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(SEvent{id, finished, std::this_thread::get_id()});
    }

    void CountDeletion() { ++m_deleted; }

    std::vector<SEvent> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // The ids of the commands that ran, in the order they started.
    std::vector<int> Started() const
    {
        std::vector<int> ids;
        for (const SEvent& event : Events())
            if (!event.finished)
                ids.push_back(event.id);
        return ids;
    }

    std::thread::id ThreadOf(int id) const
    {
        for (const SEvent& event : Events())
            if (event.id == id)
                return event.thread;
        return std::thread::id();
    }

    int Runs() const { return static_cast<int>(Started().size()); }
    int Deleted() const { return m_deleted.load(); }

private:
    mutable std::mutex m_mutex;
    std::vector<SEvent> m_events;
    std::atomic<int> m_deleted{0};
};

// Records its start and end (and its deletion) in a log; runs an optional
// body in between.
class CLoggedCommand : public virtual Core::ICommand
{
public:
    CLoggedCommand(CCommandLog& log, int id, std::function<void()> body = {})
        : m_log(log), m_id(id), m_body(std::move(body))
    {
    }
    ~CLoggedCommand() override { m_log.CountDeletion(); }

    void Execute() override
    {
        m_log.Record(m_id, false);
        if (m_body)
            m_body();
        m_log.Record(m_id, true);
    }

private:
    CCommandLog& m_log;
    int m_id;
    std::function<void()> m_body;
};

using CSignal = HalvaneTests::CSignal;

using CWatchdog = HalvaneTests::CWatchdog;

} // namespace Orvex::Testing
