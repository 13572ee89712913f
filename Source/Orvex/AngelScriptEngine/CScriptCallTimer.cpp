#include "Orvex/AngelScriptEngine/CScriptCallTimer.h"

#include "Orvex/System/CPausePoints.h"
#include "Platform/OS/Futex.h"
#include "Platform/OS/ThreadId.h"

#include <angelscript.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvex::AngelScriptEngine
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kNever = INT64_MAX;
// How often the watchdog aborts again a call that goes on past its deadline.
constexpr std::int64_t kAbortAgainNanoseconds = 10'000'000;
// How long a thread's CPU clock reading stands in for a fresh one.
constexpr std::int64_t kCpuReadingLifetimeNanoseconds = 10'000'000;

std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

enum SlotState : std::uint64_t
{
    kFree,
    kIdle,
    kRunning,
    kAborting
};

// A slot's state word: the state in the low bits, the number of the call
// (counted by Start) above them. The watchdog takes over the very call it
// found overdue, not one started since that call ended.
constexpr unsigned kCallShift = 2;
constexpr std::uint64_t kStateMask = (std::uint64_t{1} << kCallShift) - 1;

constexpr std::uint64_t StateOf(std::uint64_t word)
{
    return word & kStateMask;
}

constexpr std::uint64_t WithState(std::uint64_t word, SlotState state)
{
    return (word & ~kStateMask) | state;
}

} // namespace

// One timer's place in the watchdog's table. The owner writes the deadline
// and the context only while the slot is not running; the watchdog aborts
// only a running slot, after taking that call over (running to aborting,
// the call's number unchanged).
//
// The limit counts the CPU time of the thread that set it, so time spent
// waiting for a processor on a busy machine is not held against the script.
// CPU time never runs faster than real time: before `deadline` (real time)
// the budget cannot be spent, and only past it is the CPU clock read, which
// then moves `deadline` on by what is left of the budget.
struct CScriptCallTimer::Slot
{
    std::atomic<std::uint64_t> state{kFree};
    std::atomic<std::int64_t> deadline{kNever};
    std::atomic<std::int64_t> cpuDeadline{kNever};
    std::atomic<Platform::OS::ThreadCpuClock> cpuClock{0};
    std::atomic<AngelScript::asIScriptContext*> context{nullptr};
    std::atomic<bool> fired{false};
    // The watchdog's own: when it last aborted this call.
    std::int64_t lastAbort = 0;
};

namespace
{

using Slot = CScriptCallTimer::Slot;

// Whether the slot's CPU budget is spent, as seen at real time `now` past
// its deadline; if not, the deadline moves to when it could first be (unless
// the owner set a new one meanwhile).
bool SlotBudgetSpent(Slot& slot, std::int64_t now, std::int64_t deadline)
{
    const std::int64_t used = Platform::OS::ReadThreadCpuNanoseconds(slot.cpuClock.load());
    // A clock that cannot be read leaves the real-time deadline standing.
    if (used < 0)
        return true;
    const std::int64_t left = slot.cpuDeadline.load() - used;
    if (left <= 0)
        return true;
    slot.deadline.compare_exchange_strong(deadline, now + left);
    return false;
}

// Slots come in blocks that are never freed while the watchdog runs, so its
// scan needs no lock; a released slot is reused.
struct SlotBlock
{
    static constexpr std::size_t kSlots = 64;
    std::array<Slot, kSlots> slots;
    std::atomic<SlotBlock*> next{nullptr};
};

class CWatchdog
{
public:
    static CWatchdog& Instance()
    {
        static CWatchdog watchdog;
        return watchdog;
    }

    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

    // Stops the thread cooperatively: a plug-in's watchdog ends before its
    // code is unloaded.
    ~CWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_registration);
            m_stop.store(true);
        }
        Wake();
        if (m_thread.joinable())
            m_thread.join();
        for (SlotBlock* block = m_first.next.load(); block != nullptr;)
        {
            SlotBlock* next = block->next.load();
            delete block;
            block = next;
        }
    }

    Slot* Acquire()
    {
        const std::lock_guard<std::mutex> lock(m_registration);
        if (!m_thread.joinable() && !m_stop.load())
        {
            m_thread = std::thread([this] { Run(); });
            // Whatever starting a thread costs is paid here, where the owner
            // loads, not later inside someone's audio block.
            std::unique_lock<std::mutex> started(m_startMutex);
            m_started.wait(started, [this] { return m_running; });
        }
        SlotBlock* last = &m_first;
        for (SlotBlock* block = &m_first; block != nullptr; block = block->next.load())
        {
            last = block;
            for (Slot& slot : block->slots)
                if (const std::uint64_t word = slot.state.load(); StateOf(word) == kFree)
                {
                    slot.deadline.store(kNever);
                    slot.context.store(nullptr);
                    slot.fired.store(false);
                    // The call count goes on: no call of the slot's next
                    // owner has the number of one of the last owner's.
                    slot.state.store(WithState(word, kIdle));
                    return &slot;
                }
        }
        auto* added = new SlotBlock;
        Slot& slot = added->slots[0];
        slot.state.store(kIdle);
        last->next.store(added);
        return &slot;
    }

    void Release(Slot* slot)
    {
        const std::lock_guard<std::mutex> lock(m_registration);
        slot->context.store(nullptr);
        slot->state.store(WithState(slot->state.load(), kFree));
    }

    // A call starts with this deadline: wake the watchdog when it would
    // sleep past it.
    void Started(std::int64_t deadline)
    {
        if (deadline < m_sleepUntil.load())
            Wake();
    }

private:
    CWatchdog() = default;

    void Wake()
    {
        m_wakeWord.fetch_add(1);
        Platform::OS::FutexWakeOne(m_wakeWord);
    }

    // The earliest time the slot needs the watchdog, aborting it when due.
    static std::int64_t Check(Slot& slot, std::int64_t now)
    {
        const std::uint64_t word = slot.state.load();
        const std::int64_t deadline = slot.deadline.load();
        if (StateOf(word) == kIdle)
            // A later call sharing the deadline will not need a wake-up.
            return deadline > now ? deadline : kNever;
        if (StateOf(word) != kRunning)
            return kNever;
        const bool fired = slot.fired.load();
        const std::int64_t due = fired ? slot.lastAbort + kAbortAgainNanoseconds : deadline;
        if (due > now)
            return due;
        if (!fired && !SlotBudgetSpent(slot, now, deadline))
            return slot.deadline.load();
        System::CPausePoints::Reach(System::EPausePoint::ScriptWatchdogAborts);
        // What was read above belongs to this call only if it still runs:
        // one that ended meanwhile is left alone, and the slot looked at
        // again at once, for whatever call runs in it now.
        std::uint64_t running = word;
        if (!slot.state.compare_exchange_strong(running, WithState(word, kAborting)))
            return now;
        if (AngelScript::asIScriptContext* context = slot.context.load())
            context->Abort();
        slot.lastAbort = now;
        slot.fired.store(true);
        slot.state.store(word);
        return now + kAbortAgainNanoseconds;
    }

    void Run()
    {
        {
            const std::lock_guard<std::mutex> lock(m_startMutex);
            m_running = true;
        }
        m_started.notify_all();
        while (!m_stop.load())
        {
            // Announce a sleep without end before looking: a call that
            // starts during the scan then wakes the watchdog, and a wake-up
            // after the word was read ends the wait below at once.
            m_sleepUntil.store(kNever);
            const std::uint32_t word = m_wakeWord.load();
            const std::int64_t now = NowNanoseconds();
            std::int64_t earliest = kNever;
            for (SlotBlock* block = &m_first; block != nullptr; block = block->next.load())
                for (Slot& slot : block->slots)
                    earliest = std::min(earliest, Check(slot, now));
            m_sleepUntil.store(earliest);
            if (m_stop.load())
                break;
            if (earliest == kNever)
                Platform::OS::FutexWait(m_wakeWord, word);
            else
                Platform::OS::FutexWaitFor(m_wakeWord, word, earliest - NowNanoseconds());
        }
    }

    std::mutex m_registration;
    SlotBlock m_first;
    std::atomic<std::uint32_t> m_wakeWord{0};
    std::atomic<std::int64_t> m_sleepUntil{kNever};
    std::atomic<bool> m_stop{false};
    std::mutex m_startMutex;
    std::condition_variable m_started;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace

CScriptCallTimer::CScriptCallTimer() : m_slot(CWatchdog::Instance().Acquire()) {}

CScriptCallTimer::~CScriptCallTimer()
{
    CWatchdog::Instance().Release(m_slot);
}

void CScriptCallTimer::SetContext(AngelScript::asIScriptContext* context)
{
    m_slot->context.store(context);
}

// The calling thread's CPU clock, looked up once per thread.
Platform::OS::ThreadCpuClock CallingThreadCpuClock()
{
    thread_local const Platform::OS::ThreadCpuClock clock = Platform::OS::GetCurrentThreadCpuClock();
    return clock;
}

void CScriptCallTimer::SetDeadline(std::int32_t milliseconds)
{
    const std::int64_t limit = static_cast<std::int64_t>(milliseconds) * 1'000'000;
    const std::int64_t now = NowNanoseconds();
    const Platform::OS::ThreadCpuClock clock = CallingThreadCpuClock();
    if (static_cast<std::int64_t>(clock) != m_cpuReadingClock ||
        now - m_cpuReadingTime >= kCpuReadingLifetimeNanoseconds)
    {
        m_cpuReading = Platform::OS::ReadThreadCpuNanoseconds(clock);
        m_cpuReadingTime = now;
        m_cpuReadingClock = static_cast<std::int64_t>(clock);
    }
    // Since the reading the thread has used at most the real time that
    // passed: counting all of it never moves the deadline earlier.
    const std::int64_t cpuNow = m_cpuReading < 0 ? m_cpuReading : m_cpuReading + (now - m_cpuReadingTime);
    // Plain stores: the slot is not running, and Start's store of its state
    // publishes them to the watchdog. The watchdog may see an idle slot's
    // old deadline meanwhile, which only wakes it early.
    m_slot->cpuClock.store(clock, std::memory_order_relaxed);
    m_slot->cpuDeadline.store(cpuNow + limit, std::memory_order_relaxed);
    m_slot->deadline.store(now + limit, std::memory_order_relaxed);
}

bool CScriptCallTimer::HasExpired() const
{
    const std::int64_t deadline = m_slot->deadline.load();
    // Asked before every frame of a per-sample script: the kernel's coarse
    // clock first, which costs a few loads, and the precise one only once
    // the deadline is within two of the coarse clock's steps.
    const std::int64_t margin = 2 * std::min<std::int64_t>(Platform::OS::CoarseMonotonicTick(), INT64_MAX / 4);
    if (Platform::OS::ReadCoarseMonotonicNanoseconds() < deadline - margin)
        return false;
    const std::int64_t now = NowNanoseconds();
    return now >= deadline && SlotBudgetSpent(*m_slot, now, deadline);
}

void CScriptCallTimer::Start()
{
    // Published by the state's store below, which the watchdog reads first.
    m_slot->fired.store(false, std::memory_order_relaxed);
    // Only the owner changes an idle slot's word, so this is the next call.
    const std::uint64_t word = m_slot->state.load(std::memory_order_relaxed);
    // Sequentially consistent, the one full barrier of a call: the
    // watchdog announces its sleep before it scans, and this store comes
    // before the read of that announcement in Started, so either the scan
    // sees the call running or the call sees the watchdog's sleep and wakes
    // it.
    m_slot->state.store(WithState(word + (std::uint64_t{1} << kCallShift), kRunning));
    CWatchdog::Instance().Started(m_slot->deadline.load(std::memory_order_relaxed));
}

bool CScriptCallTimer::Stop()
{
    for (;;)
    {
        std::uint64_t word = m_slot->state.load();
        if (StateOf(word) == kRunning && m_slot->state.compare_exchange_weak(word, WithState(word, kIdle)))
            break;
        if (StateOf(word) == kIdle)
            break;
        // Aborting: the watchdog is between its two stores.
        Platform::OS::SpinPause();
    }
    return m_slot->fired.load();
}

} // namespace Orvex::AngelScriptEngine
