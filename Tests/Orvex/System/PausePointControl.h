#pragma once

#include "Orvex/System/CPausePoints.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace Orvex::Testing
{

// Takes over the runtime's pause points for one test: the first thread to
// reach a point after HoldAt waits there until the test releases it, and an
// action given for a point runs on the first thread that reaches it after
// OnReach. Other passes are free. One control at a time.
class CPausePointControl
{
public:
    CPausePointControl()
    {
        s_active = this;
        System::CPausePoints::SetHook(&Hook);
    }

    // Releases every held thread and waits until none is left in the hook.
    ~CPausePointControl()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (auto& entry : m_points)
                entry.second.released = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_inside == 0; });
        }
        System::CPausePoints::SetHook(nullptr);
        s_active = nullptr;
    }

    CPausePointControl(const CPausePointControl&) = delete;
    CPausePointControl& operator=(const CPausePointControl&) = delete;

    void HoldAt(System::EPausePoint point)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SPoint& state = m_points[point];
        state.hold = true;
        state.reached = false;
        state.released = false;
    }

    void OnReach(System::EPausePoint point, std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_points[point].action = std::move(action);
    }

    // True once a thread reached the point since HoldAt; false when none did
    // within the limit (the awaited interleaving never came).
    bool WaitReached(System::EPausePoint point, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_points[point].reached; });
    }

    void Release(System::EPausePoint point)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_points[point].released = true;
        m_changed.notify_all();
    }

private:
    struct SPoint
    {
        bool hold = false;
        bool reached = false;
        bool released = false;
        std::function<void()> action;
    };

    static void Hook(System::EPausePoint point)
    {
        if (CPausePointControl* control = s_active.load())
            control->Reach(point);
    }

    void Reach(System::EPausePoint point)
    {
        std::function<void()> action;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            SPoint& state = m_points[point];
            state.reached = true;
            m_changed.notify_all();
            const bool hold = state.hold;
            state.hold = false;
            action = std::move(state.action);
            state.action = nullptr;
            if (!hold && !action)
                return;
            ++m_inside;
            if (hold)
                m_changed.wait(lock, [&state] { return state.released; });
        }
        if (action)
            action();
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_inside;
        m_changed.notify_all();
    }

    static inline std::atomic<CPausePointControl*> s_active{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<System::EPausePoint, SPoint> m_points;
    int m_inside = 0;
};

} // namespace Orvex::Testing
