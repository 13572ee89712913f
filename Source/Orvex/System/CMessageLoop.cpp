#include "Orvex/System/CMessageLoop.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CPausePoints.h"
#include "Orvex/System/CServingWait.h"
#include "Orvex/System/CThread.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex::System
{

using Lock = Core::TScopedLock<CCriticalSection>;

// Lives on the stack of a thread blocked in Invoke.
struct CMessageLoop::SCompletion
{
    CEvent done{false};
    bool ran = false;
};

struct CMessageLoop::SQueueItem
{
    SQueueItem(Core::ICommand* command, bool owned, SCompletion* completion)
        : command(command, owned ? 1 : 0), completion(completion)
    {
    }

    Core::TOwnership<Core::ICommand> command;
    SCompletion* completion;
};

struct CMessageLoop::STimerRecord
{
    // Watch and period are guarded by the timer lock.
    CPreciseCPUWatch watch;
    std::int64_t period = 0;
    Core::ICommand* command = nullptr;
    // Guards the fields below; never held while the command runs, since the
    // command may call a thread that is stopping this timer.
    CCriticalSection lock;
    bool stopped = false;
    bool running = false;
    bool deleteCommandAfterRun = false;
    // Set while the command does not run.
    CEvent idle{true};
};

namespace
{

// The distinct periods of the due timers looked at for keeping in step.
constexpr std::size_t kStepPeriods = 8;

std::int64_t PeriodTicks(std::int32_t periodMs)
{
    return CPreciseCPUWatch::GetCounterFrequency() * static_cast<std::int64_t>(periodMs) / 1000;
}

} // namespace

CMessageLoop::CMessageLoop()
    : m_wake(false), m_startedEvent(false),
      m_thread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::Body), true, false), m_waitTime(-1),
      m_serializer(this, true)
{
    m_timers.max_load_factor(1.0f);
    m_timers.rehash(16);
}

CMessageLoop::~CMessageLoop()
{
    StopThread();

    std::deque<std::unique_ptr<SQueueItem>> dropped;
    {
        Lock guard(m_commandLock);
        dropped.swap(m_queue);
    }
    for (std::unique_ptr<SQueueItem>& item : dropped)
    {
        SCompletion* completion = item->completion;
        item.reset();
        // A caller blocked in Invoke would otherwise wait forever.
        if (completion != nullptr)
            completion->done.Set();
    }

    Lock guard(m_timerLock);
    m_due.clear();
    m_timers.clear();
}

bool CMessageLoop::Start(float priority)
{
    if (m_running.load() && m_started.load())
        return true;
    // Stopped from its own thread and restarted there: the body has not left
    // and goes on.
    if (m_thread.IsCurrentThread() && m_started.load())
    {
        m_running.store(true);
        return true;
    }
    // A body stopped from its own thread may still be finishing. The flag is
    // set only once it has ended: seen earlier, it would keep that body going
    // and this wait would never end.
    CPausePoints::Reach(EPausePoint::LoopStartWaitsForBody);
    m_thread.Wait(-1);
    m_running.store(true);
    // Only this thread resets the event and the body only sets it, so a body
    // that ends at once (its first command stops it) still leaves it set.
    m_startedEvent.Reset();
    m_waitTime = -1;
    // Work queued while stopped is looked at on the first pass.
    m_wake.Set();
    if (!m_thread.Start(priority))
    {
        m_running.store(false);
        return false;
    }
    CPausePoints::Reach(EPausePoint::LoopStartWaitsForBegin);
    m_startedEvent.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    if (!m_started.load())
        return;
    m_running.store(false);
    m_wake.Set();
    WaitForThreadEnd();
}

void CMessageLoop::StopThread()
{
    m_running.store(false);
    m_wake.Set();
    // Also when the body already reported its end: the thread may not have
    // left yet, and it uses this object until it does.
    WaitForThreadEnd();
}

void CMessageLoop::WaitForThreadEnd()
{
    // The command in progress may be calling this thread synchronously: it
    // is served meanwhile, or neither thread would ever go on.
    while (m_thread.Wait(CServingWait::kServePollMs) == CThread::kWaitTimeout)
        CServingWait::ServeCurrentThread();
}

bool CMessageLoop::IsCurrentThread()
{
    return m_thread.IsCurrentThread();
}

bool CMessageLoop::Invoke(Core::ICommand* command, bool deleteAfter)
{
    if (command == nullptr)
        return false;
    if (IsCurrentThread())
    {
        command->Execute();
        if (deleteAfter)
            delete command;
        return true;
    }
    SCompletion completion;
    {
        // The wake-up is set under the lock: once it is released the
        // destructor may drop the item, release this caller and free the
        // loop, so nothing of the loop may be touched after it.
        Lock guard(m_commandLock);
        m_queue.push_back(std::make_unique<SQueueItem>(command, deleteAfter, &completion));
        m_wake.Set();
    }
    CPausePoints::Reach(EPausePoint::LoopInvokeQueued);
    CPausePoints::Reach(EPausePoint::LoopInvokeWaiting);
    // The loop's command may call this thread synchronously in turn.
    CServingWait::Wait(completion.done);
    return completion.ran;
}

bool CMessageLoop::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    if (command == nullptr)
        return false;
    {
        Lock guard(m_commandLock);
        m_queue.push_back(std::make_unique<SQueueItem>(command, deleteAfter, nullptr));
        m_wake.Set();
    }
    return true;
}

void CMessageLoop::StartTimer(std::int32_t periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    auto record = std::make_shared<STimerRecord>();
    record->watch.Start();
    record->period = PeriodTicks(periodMs);
    record->command = command;
    {
        Lock guard(m_timerLock);
        const auto inserted = m_timers.emplace(command, record);
        if (!inserted.second)
        {
            STimerRecord& existing = *inserted.first->second;
            existing.period = record->period;
            existing.watch.Start();
            RemoveFromDue(&existing);
        }
    }
    m_wake.Set();
}

void CMessageLoop::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    TimerRecordPtr record;
    {
        Lock guard(m_timerLock);
        const auto found = m_timers.find(command);
        if (found != m_timers.end())
        {
            record = found->second;
            m_timers.erase(found);
            RemoveFromDue(record.get());
        }
    }
    bool deleteNow = deleteCommand && command != nullptr;
    bool waitForRun = false;
    if (record != nullptr)
    {
        Lock guard(record->lock);
        record->stopped = true;
        if (record->running)
        {
            // Timers run on the loop thread only: a run seen from there is
            // our caller, and the command must outlive its own run.
            if (!IsCurrentThread())
                waitForRun = true;
            else if (deleteNow)
            {
                record->deleteCommandAfterRun = true;
                deleteNow = false;
            }
        }
    }
    // The run may be calling this very thread synchronously: it is served
    // while we wait.
    if (waitForRun)
        CServingWait::Wait(record->idle);
    if (deleteNow)
        delete command;
}

void CMessageLoop::RemoveFromDue(const STimerRecord* record)
{
    const auto found =
        std::find_if(m_due.begin(), m_due.end(), [record](const TimerRecordPtr& due) { return due.get() == record; });
    if (found != m_due.end())
        m_due.erase(found);
}

void CMessageLoop::Body()
{
    // A command of this loop that waits for another thread's command keeps
    // running the synchronous calls made to this loop meanwhile.
    const CServingWait::CScope serving(&CMessageLoop::ServeWaitingCaller, this);
    m_loopThreadId.store(CThread::GetCurrentThreadId());
    m_started.store(true);
    m_startedEvent.Set();
    while (m_running.load())
    {
        m_wake.Wait(m_waitTime);
        while (m_running.load())
        {
            const bool ranCommand = RunQueuedCommand(false);
            if (ranCommand)
                CPausePoints::Reach(EPausePoint::LoopBodyAfterCommand);
            const bool ranTimer = RunDueTimer();
            if (!ranCommand && !ranTimer)
                break;
        }
        if (!m_running.load())
            break;
        m_waitTime = ScheduleTimers();
    }
    m_started.store(false);
}

bool CMessageLoop::ServeWaitingCaller(void* self)
{
    return static_cast<CMessageLoop*>(self)->RunQueuedCommand(true);
}

bool CMessageLoop::RunQueuedCommand(bool onlyWaitingCallers)
{
    std::unique_ptr<SQueueItem> item;
    {
        Lock guard(m_commandLock);
        auto found = m_queue.begin();
        if (onlyWaitingCallers)
            found = std::find_if(m_queue.begin(), m_queue.end(), [](const std::unique_ptr<SQueueItem>& queued) {
                return queued->completion != nullptr;
            });
        if (found == m_queue.end())
            return false;
        item = std::move(*found);
        m_queue.erase(found);
    }
    if (item->command.Get() != nullptr)
        item->command.Get()->Execute();
    // The command is deleted before a waiting Invoke returns, so the caller
    // finds the hand-over complete.
    SCompletion* completion = item->completion;
    item.reset();
    if (completion != nullptr)
    {
        completion->ran = true;
        completion->done.Set();
    }
    return true;
}

bool CMessageLoop::RunDueTimer()
{
    TimerRecordPtr record;
    {
        Lock guard(m_timerLock);
        if (m_due.empty())
            return false;
        record = std::move(m_due.front());
        m_due.pop_front();
        record->watch.Start();
    }
    {
        Lock guard(record->lock);
        if (record->stopped)
            return true;
        record->running = true;
        record->idle.Reset();
    }
    record->command->Execute();
    Lock guard(record->lock);
    record->running = false;
    if (record->deleteCommandAfterRun)
    {
        record->deleteCommandAfterRun = false;
        delete record->command;
    }
    record->idle.Set();
    return true;
}

std::int32_t CMessageLoop::ScheduleTimers()
{
    CPreciseCPUWatch scan;
    scan.Start();
    bool hasBest = false;
    std::int64_t best = 0;
    {
        Lock guard(m_timerLock);
        // A timer whose period is a multiple or a divisor of a due timer's
        // runs with it when it is less than half a period away, once: the two
        // then stay in step, and timers of one period started apart (or of
        // 50 and 100 ms) wake the thread once per period, not once each.
        // Every timer read at one instant: a timer coming due during the scan
        // would otherwise be queued without pulling the ones due with it.
        const std::int64_t now = CPreciseCPUWatch::ReadCounter();
        std::int64_t duePeriods[kStepPeriods] = {};
        std::size_t dueCount = 0;
        for (auto& entry : m_timers)
        {
            // A timer of period 0 runs on every pass and pulls nothing along.
            const STimerRecord& record = *entry.second;
            if (record.period == 0 || record.period - record.watch.GetElapsedTicksAt(now) > 0)
                continue;
            if (dueCount < kStepPeriods &&
                std::find(duePeriods, duePeriods + dueCount, record.period) == duePeriods + dueCount)
                duePeriods[dueCount++] = record.period;
        }
        // Less than half the shorter period away: a timer of twice a due
        // one's period is pulled to the nearest of its runs only.
        const auto inStep = [&](const STimerRecord& record, std::int64_t remaining) {
            return record.period != 0 &&
                   std::any_of(duePeriods, duePeriods + dueCount, [&record, remaining](std::int64_t period) {
                       return (record.period % period == 0 || period % record.period == 0) &&
                              2 * remaining < std::min(period, record.period);
                   });
        };
        for (auto& entry : m_timers)
        {
            STimerRecord& record = *entry.second;
            std::int64_t remaining = record.period - record.watch.GetElapsedTicksAt(now);
            if (remaining <= 0 || inStep(record, remaining))
            {
                // Stopped at zero until it runs, so it is queued only once.
                record.watch.StopAtZero();
                m_due.push_back(entry.second);
                remaining = 0;
            }
            const std::int64_t candidate = remaining + scan.GetElapsedTicks();
            best = hasBest ? std::min(best, candidate) : candidate;
            best = std::max<std::int64_t>(best, 0);
            hasBest = true;
        }
        if (!m_due.empty())
        {
            best = 0;
            hasBest = true;
        }
    }
    if (!hasBest)
        return -1;
    const std::int64_t ticks = std::max<std::int64_t>(best - scan.GetElapsedTicks(), 0);
    // Multiplied in double: ticks of the longest periods times 1000 overflow
    // 64 bits. Rounded up: a wait that ends before the timer is due only
    // spins through passes that find nothing to run.
    const double milliseconds =
        std::ceil(static_cast<double>(ticks) * 1000.0 / static_cast<double>(scan.GetFrequency()));
    if (milliseconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::max(static_cast<std::int32_t>(milliseconds), 0);
}

} // namespace Orvex::System
