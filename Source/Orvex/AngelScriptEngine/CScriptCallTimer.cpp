#include "Orvex/AngelScriptEngine/CScriptCallTimer.h"

#include "Orvex/System/CPausePoints.h"
#include "Platform/OS/Futex.h"
#include "Platform/OS/ThreadId.h"

#include <angelscript.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include <time.h>

namespace Orvex::AngelScriptEngine
{

namespace
{

constexpr std::int64_t kNever = INT64_MAX;
// How often the watchdog aborts again a call that goes on past its deadline.
constexpr std::int64_t kAbortAgainNanoseconds = 10'000'000;
// How long a thread's CPU clock reading stands in for a fresh one.
constexpr std::int64_t kCpuReadingLifetimeNanoseconds = 10'000'000;
// How often the watchdog reads the CPU clock of a timer whose owner keeps
// setting deadlines: often enough that the owner finds a reading younger
// than its lifetime, with room for the watchdog's own wake-up delay.
constexpr std::int64_t kReadingRefreshNanoseconds = 7'000'000;
constexpr std::int64_t kNoReading = INT64_MIN;
// How often the watchdog looks at a timer under a call limit whose calls
// keep coming, and for how long after the last call it came.
constexpr std::int64_t kWatchNanoseconds = std::int64_t{CScriptCallTimer::kWatchMilliseconds} * 1'000'000;
constexpr std::int64_t kWatchWindowNanoseconds = 1'000'000'000;

// The clock steady_clock reads, asked directly: a block's deadline then
// costs no trip through the C++ library on the way to the C library's.
inline std::int64_t NowNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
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
//
// A call limit (SetCallLimit) has no deadline from the owner: the watchdog
// starts the call's clock when it first sees the call running, under the
// call's number, and keeps that deadline of its own.
//
// What every call of the owner touches shares one cache line; the
// watchdog's readings and its own bookkeeping, which it writes every few
// milliseconds, sit on the next, so the owner's line is not taken away from
// it between blocks.
struct alignas(64) CScriptCallTimer::Slot
{
    // What the watchdog announces to the owners' Start: when it wakes next,
    // and whether it looks at the timers under a call limit every
    // kWatchNanoseconds meanwhile.
    struct Announcement
    {
        std::atomic<std::int64_t> sleepUntil{kNever};
        std::atomic<bool> watching{false};
    };

    std::atomic<std::uint64_t> state{kFree};
    std::atomic<std::int64_t> deadline{kNever};
    std::atomic<std::int64_t> cpuDeadline{kNever};
    // When the owner last set a deadline: while deadlines keep coming, the
    // watchdog keeps a fresh reading of the owner's CPU clock in the slot,
    // so that the owner's calls need no system call of their own.
    std::atomic<std::int64_t> lastSet{kNoReading};
    std::atomic<AngelScript::asIScriptContext*> context{nullptr};
    // Reached from here, the watchdog's own object is not looked up.
    const Announcement* watchdog = nullptr;
    std::atomic<Platform::OS::ThreadCpuClock> cpuClock{0};
    // The call limit in milliseconds; 0 under a deadline.
    std::atomic<std::int32_t> callLimit{0};
    std::atomic<bool> fired{false};
    // The watchdog's last reading, under a sequence count that is odd while
    // the watchdog writes it; its time was read before the clock.
    alignas(64) std::atomic<std::uint32_t> readingSequence{0};
    std::atomic<std::int64_t> readingCpu{-1};
    std::atomic<std::int64_t> readingTime{kNoReading};
    std::atomic<Platform::OS::ThreadCpuClock> readingClock{0};
    // The watchdog's own: when it last aborted this call, when it last read
    // the slot's CPU clock.
    std::int64_t lastAbort = 0;
    std::int64_t lastReading = kNoReading;
    // Under a call limit: the number of the call last seen running, its
    // deadline in real and in CPU time (negative: no CPU clock), the call
    // count when the watchdog last looked and when it last saw it change.
    // Left as they are for the slot's next owner, whose calls go on
    // counting: none is taken for one the last owner ran.
    std::uint64_t seenCall = ~std::uint64_t{0};
    std::int64_t seenDeadline = kNever;
    std::int64_t seenCpuDeadline = -1;
    std::uint64_t lookedCall = 0;
    std::int64_t lastCame = kNoReading;
};

static_assert(offsetof(CScriptCallTimer::Slot, readingSequence) == 64, "the owner's fields share one cache line");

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
                    slot.callLimit.store(0);
                    slot.watchdog = &m_announcement;
                    // The call count goes on: no call of the slot's next
                    // owner has the number of one of the last owner's.
                    slot.state.store(WithState(word, kIdle));
                    return &slot;
                }
        }
        auto* added = new SlotBlock;
        Slot& slot = added->slots[0];
        slot.watchdog = &m_announcement;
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

    void Wake()
    {
        m_wakeWord.fetch_add(1);
        Platform::OS::FutexWakeOne(m_wakeWord);
    }

private:
    CWatchdog() = default;

    // The earliest time the slot needs the watchdog, aborting it when due.
    static std::int64_t Check(Slot& slot, std::int64_t now, bool& watch)
    {
        const std::uint64_t word = slot.state.load();
        // Written by the owner before its call's state: as read after it,
        // the call's own.
        if (StateOf(word) != kFree && slot.callLimit.load(std::memory_order_relaxed) > 0)
            return CheckCallLimit(slot, now, word, watch);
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
        return Abort(slot, now, word);
    }

    // A slot under a call limit: its calls' deadlines are the watchdog's
    // own, from the first sight of each running call. `watch` is set while
    // calls keep coming (one came within kWatchWindowNanoseconds), which
    // the watchdog then looks for every kWatchNanoseconds.
    static std::int64_t CheckCallLimit(Slot& slot, std::int64_t now, std::uint64_t word, bool& watch)
    {
        const std::uint64_t call = word >> kCallShift;
        if (call != slot.lookedCall || slot.lastCame == kNoReading)
        {
            slot.lookedCall = call;
            slot.lastCame = now;
        }
        if (StateOf(word) == kIdle)
        {
            watch = watch || now - slot.lastCame < kWatchWindowNanoseconds;
            return kNever;
        }
        if (StateOf(word) != kRunning)
            return kNever;
        watch = true;
        if (call != slot.seenCall)
        {
            // The call started at most kWatchNanoseconds ago (or when it
            // woke the watchdog): its limit counts from now.
            const std::int64_t limit = std::int64_t{slot.callLimit.load(std::memory_order_relaxed)} * 1'000'000;
            const std::int64_t cpu = Platform::OS::ReadThreadCpuNanoseconds(slot.cpuClock.load());
            slot.seenCall = call;
            slot.seenDeadline = now + limit;
            slot.seenCpuDeadline = cpu < 0 ? -1 : cpu + limit;
            return slot.seenDeadline;
        }
        const bool fired = slot.fired.load();
        const std::int64_t due = fired ? slot.lastAbort + kAbortAgainNanoseconds : slot.seenDeadline;
        if (due > now)
            return due;
        if (!fired && slot.seenCpuDeadline >= 0)
        {
            // As for a deadline: the CPU budget decides, real time bounds it.
            const std::int64_t used = Platform::OS::ReadThreadCpuNanoseconds(slot.cpuClock.load());
            const std::int64_t left = used < 0 ? 0 : slot.seenCpuDeadline - used;
            if (left > 0)
            {
                slot.seenDeadline = now + left;
                return slot.seenDeadline;
            }
        }
        return Abort(slot, now, word);
    }

    // Aborts the call that the slot's word `word` names, if it still runs.
    static std::int64_t Abort(Slot& slot, std::int64_t now, std::uint64_t word)
    {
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

    // Reads the CPU clock of a slot whose owner set a deadline since the
    // last reading, once the last reading is old enough; the earliest time
    // the slot needs this again.
    static std::int64_t Refresh(Slot& slot, std::int64_t now)
    {
        if (StateOf(slot.state.load(std::memory_order_relaxed)) == kFree ||
            slot.lastSet.load(std::memory_order_relaxed) <= slot.lastReading)
            return kNever;
        if (slot.lastReading != kNoReading && slot.lastReading + kReadingRefreshNanoseconds > now)
            return slot.lastReading + kReadingRefreshNanoseconds;
        const Platform::OS::ThreadCpuClock clock = slot.cpuClock.load(std::memory_order_relaxed);
        // The time before the clock: the reading was taken no earlier.
        const std::int64_t time = NowNanoseconds();
        const std::int64_t cpu = Platform::OS::ReadThreadCpuNanoseconds(clock);
        const std::uint32_t sequence = slot.readingSequence.load(std::memory_order_relaxed);
        // Release stores after the odd count: a reader that sees any of them
        // sees the count changed. No fence, which ThreadSanitizer cannot
        // follow.
        slot.readingSequence.store(sequence + 1, std::memory_order_relaxed);
        slot.readingCpu.store(cpu, std::memory_order_release);
        slot.readingTime.store(time, std::memory_order_release);
        slot.readingClock.store(clock, std::memory_order_release);
        slot.readingSequence.store(sequence + 2, std::memory_order_release);
        slot.lastReading = time;
        return time + kReadingRefreshNanoseconds;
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
            // Announce a sleep without end, and no watch, before looking: a
            // call that starts during the scan then wakes the watchdog, and
            // a wake-up after the word was read ends the wait below at once.
            m_announcement.sleepUntil.store(kNever);
            m_announcement.watching.store(false);
            const std::uint32_t word = m_wakeWord.load();
            const std::int64_t now = NowNanoseconds();
            std::int64_t earliest = kNever;
            bool watch = false;
            for (SlotBlock* block = &m_first; block != nullptr; block = block->next.load())
                for (Slot& slot : block->slots)
                    earliest = std::min({earliest, Check(slot, now, watch), Refresh(slot, now)});
            if (watch)
                earliest = std::min(earliest, now + kWatchNanoseconds);
            m_announcement.watching.store(watch);
            m_announcement.sleepUntil.store(earliest);
            if (m_stop.load())
                break;
            if (earliest == kNever)
                Platform::OS::FutexWait(m_wakeWord, word);
            else
                Platform::OS::FutexWaitFor(m_wakeWord, word, earliest - NowNanoseconds());
        }
    }

    // What every call's Start reads first, beside the first slots: a call
    // after a pause then finds its slot and the announcement on one page.
    alignas(64) Slot::Announcement m_announcement;
    std::mutex m_registration;
    SlotBlock m_first;
    std::atomic<std::uint32_t> m_wakeWord{0};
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
    // Between calls: the next Start's store publishes it, as the deadline.
    m_slot->context.store(context, std::memory_order_release);
}

namespace
{

// The calling thread's CPU clock, looked up once per thread. Constant
// initialised, so that reading it costs no initialisation check of the
// thread's variables; 0, the real-time clock, is never a thread's CPU clock
// nor the stand-in when that clock is missing.
thread_local Platform::OS::ThreadCpuClock t_callingThreadCpuClock = 0;

[[gnu::cold, gnu::noinline]] Platform::OS::ThreadCpuClock LookUpCallingThreadCpuClock()
{
    t_callingThreadCpuClock = Platform::OS::GetCurrentThreadCpuClock();
    return t_callingThreadCpuClock;
}

inline Platform::OS::ThreadCpuClock CallingThreadCpuClock()
{
    const Platform::OS::ThreadCpuClock clock = t_callingThreadCpuClock;
    return __builtin_expect(clock != 0, 1) ? clock : LookUpCallingThreadCpuClock();
}

[[gnu::cold, gnu::noinline]] void WakeWatchdog()
{
    CWatchdog::Instance().Wake();
}

} // namespace

static_assert(std::is_same_v<Platform::OS::ThreadCpuClock, std::int32_t>, "the header names the clock type");

bool CScriptCallTimer::TakeWatchdogReading(std::int32_t clock)
{
    const std::uint32_t before = m_slot->readingSequence.load(std::memory_order_acquire);
    // Acquire loads: the count's second load cannot come before them.
    const std::int64_t cpu = m_slot->readingCpu.load(std::memory_order_acquire);
    const std::int64_t time = m_slot->readingTime.load(std::memory_order_acquire);
    const Platform::OS::ThreadCpuClock readingClock = m_slot->readingClock.load(std::memory_order_acquire);
    const std::uint32_t after = m_slot->readingSequence.load(std::memory_order_relaxed);
    // Only a reading of the clock that the owner read itself before, and
    // younger than that reading, replaces it: a timer's first deadline on a
    // thread comes from a reading of its own, exact to the moment.
    if (before != after || (before & 1u) != 0 || readingClock != clock || cpu < 0 ||
        static_cast<std::int64_t>(clock) != m_cpuReadingClock || time <= m_cpuReadingTime)
        return false;
    m_cpuReading = cpu;
    m_cpuReadingTime = time;
    m_cpuReadingClock = static_cast<std::int64_t>(clock);
    return true;
}

inline bool CScriptCallTimer::IsReadingFresh(std::int32_t clock, std::int64_t now) const
{
    return static_cast<std::int64_t>(clock) == m_cpuReadingClock &&
           now - m_cpuReadingTime < kCpuReadingLifetimeNanoseconds;
}

void CScriptCallTimer::RenewCpuReading(std::int32_t clock, std::int64_t now)
{
    if (TakeWatchdogReading(clock) && IsReadingFresh(clock, now))
        return;
    m_cpuReading = Platform::OS::ReadThreadCpuNanoseconds(clock);
    m_cpuReadingTime = now;
    m_cpuReadingClock = static_cast<std::int64_t>(clock);
    // Deadlines that come faster than a reading lives: the watchdog is
    // asked to take the readings over from the next Start on.
    if (now - m_lastSet < kCpuReadingLifetimeNanoseconds)
        m_readingWanted = true;
}

[[gnu::hot]] void CScriptCallTimer::SetDeadline(std::int32_t milliseconds)
{
    const std::int64_t limit = static_cast<std::int64_t>(milliseconds) * 1'000'000;
    const std::int64_t now = NowNanoseconds();
    const Platform::OS::ThreadCpuClock clock = CallingThreadCpuClock();
    // A block's reading is mostly fresh: renewing it is out of line.
    if (__builtin_expect(!IsReadingFresh(clock, now), 0))
        RenewCpuReading(clock, now);
    m_lastSet = now;
    // Since the reading the thread has used at most the real time that
    // passed: counting all of it never moves the deadline earlier. A
    // watchdog's reading may be younger than `now`; it then bounds the
    // thread's CPU time at `now` as it stands.
    const std::int64_t cpuNow =
        m_cpuReading < 0 ? m_cpuReading : m_cpuReading + std::max<std::int64_t>(0, now - m_cpuReadingTime);
    // Plain stores: the slot is not running, and Start's store of its state
    // publishes them to the watchdog. The watchdog may see an idle slot's
    // old deadline meanwhile, which only wakes it early.
    m_slot->cpuClock.store(clock, std::memory_order_relaxed);
    m_slot->cpuDeadline.store(cpuNow + limit, std::memory_order_relaxed);
    m_slot->deadline.store(now + limit, std::memory_order_relaxed);
    m_slot->lastSet.store(now, std::memory_order_relaxed);
    m_slot->callLimit.store(0, std::memory_order_relaxed);
    m_callLimit = false;
}

[[gnu::hot]] void CScriptCallTimer::SetCallLimit(std::int32_t milliseconds)
{
    // Plain stores, published by Start's as SetDeadline's are. No deadline:
    // one left from SetDeadline would only wake the watchdog early.
    m_slot->cpuClock.store(CallingThreadCpuClock(), std::memory_order_relaxed);
    m_slot->callLimit.store(std::max<std::int32_t>(milliseconds, 1), std::memory_order_relaxed);
    m_slot->deadline.store(kNever, std::memory_order_relaxed);
    m_callLimit = true;
}

bool CScriptCallTimer::HasExpired() const
{
    if (m_callLimit)
        return false;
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

[[gnu::hot]] void CScriptCallTimer::Start()
{
    // Published by the state's store below, which the watchdog reads first.
    m_slot->fired.store(false, std::memory_order_relaxed);
    // Only the owner changes an idle slot's word, so this is the next call.
    const std::uint64_t word = m_slot->state.load(std::memory_order_relaxed);
    // Sequentially consistent, the one full barrier of a call: the
    // watchdog announces its sleep before it scans, and this store comes
    // before the read of that announcement below, so either the scan sees
    // the call running or the call sees the watchdog's sleep and wakes it.
    m_slot->state.store(WithState(word + (std::uint64_t{1} << kCallShift), kRunning));
    // Under a call limit the watchdog is woken unless it watches anyway.
    if (m_callLimit)
    {
        if (__builtin_expect(!m_slot->watchdog->watching.load(), 0))
            WakeWatchdog();
        return;
    }
    // Asked to take over the readings, the watchdog is woken now unless it
    // wakes before the deadline anyway.
    const std::int64_t deadline = m_slot->deadline.load(std::memory_order_relaxed);
    const std::int64_t wakeBy = m_readingWanted ? std::min(deadline, m_lastSet) : deadline;
    m_readingWanted = false;
    if (__builtin_expect(wakeBy < m_slot->watchdog->sleepUntil.load(), 0))
        WakeWatchdog();
}

[[gnu::hot]] bool CScriptCallTimer::Stop()
{
    for (;;)
    {
        // Acquire: a call the watchdog aborted is seen with its flag set.
        // No other thread needs this call's end in a total order.
        std::uint64_t word = m_slot->state.load(std::memory_order_acquire);
        if (StateOf(word) == kRunning &&
            m_slot->state.compare_exchange_weak(word, WithState(word, kIdle), std::memory_order_acq_rel,
                                                std::memory_order_acquire))
            break;
        if (StateOf(word) == kIdle)
            break;
        // Aborting: the watchdog is between its two stores.
        Platform::OS::SpinPause();
    }
    return m_slot->fired.load(std::memory_order_acquire);
}

} // namespace Orvex::AngelScriptEngine
