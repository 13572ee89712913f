#pragma once

#include <cstdint>

namespace AngelScript
{
class asIScriptContext;
}

namespace Orvex::AngelScriptEngine
{

// A time limit for the calls run on one script context, kept by the
// process's one script watchdog: a thread, started with the first timer,
// that sleeps until the earliest deadline of a running call (and no longer
// than a few milliseconds while calls under a call limit keep coming) and
// then calls the context's Abort. The virtual machine and the script JIT both see the
// abort at the next loop turn or function entry, so a runaway call ends as
// an aborted run (asEXECUTION_ABORTED) instead of hanging its caller.
//
// Construction and destruction take the watchdog's registration lock and
// may allocate: do them where the owner loads or unloads. SetDeadline,
// SetCallLimit, HasExpired, Start and Stop never allocate and take no lock;
// they are called by whichever thread runs the context's calls, one at a
// time.
class CScriptCallTimer
{
public:
    CScriptCallTimer();
    CScriptCallTimer(const CScriptCallTimer&) = delete;
    CScriptCallTimer& operator=(const CScriptCallTimer&) = delete;
    // Stops guarding; the timer must not be running.
    ~CScriptCallTimer();

    // The context that the watchdog aborts; null guards nothing. Only
    // between calls (not between Start and Stop).
    void SetContext(AngelScript::asIScriptContext* context);

    // The deadline comes once the calling thread has used `milliseconds` of
    // CPU time from now: waiting for a processor on a busy machine does not
    // count. It holds for every call started until the next SetDeadline, so
    // consecutive calls can share it; they run on the thread that set it.
    // The CPU clock is read again only when the thread's last reading is
    // older than a few milliseconds; the deadline then comes later by at
    // most that age, never earlier. While deadlines come faster than that
    // (one per audio block), the watchdog reads the thread's clock every few
    // milliseconds, and SetDeadline takes its reading instead of making a
    // system call of its own.
    void SetDeadline(std::int32_t milliseconds);
    // A limit of `milliseconds` of the calling thread's CPU time for the
    // next call alone, with no clock read here: the watchdog counts it from
    // when it first sees the call running, so it is never shorter than
    // SetDeadline's. Calls come one at a time on a thread, so while they
    // keep coming the watchdog looks at the timer every few milliseconds
    // (kWatchMilliseconds); after a pause, the next call's Start wakes it.
    // A runaway call is then stopped that much later at most. Until the
    // next SetDeadline or SetCallLimit every call has the limit of its own.
    void SetCallLimit(std::int32_t milliseconds);
    static constexpr std::int32_t kWatchMilliseconds = 10;
    // Whether the deadline of SetDeadline has passed (false under
    // SetCallLimit). Cheap until at least `milliseconds` of real time have
    // passed; only then is the CPU clock read.
    bool HasExpired() const;

    // Brackets one call on the context: from Start until Stop, the watchdog
    // aborts the context once the deadline has passed (and again every few
    // milliseconds until Stop, so that an abort landing between the nested
    // runs of one call is not lost). Stop returns true when it did; the
    // context may then still hold the abort request, and the caller clears
    // it (Unprepare) before the next call. Stop waits only while the
    // watchdog is inside Abort, which happens only past the deadline. Each
    // Start begins a call with a number of its own, and the watchdog aborts
    // only the call it found overdue: never one started after that one
    // stopped.
    void Start();
    bool Stop();

    // The timer's place in the watchdog's table, defined with the watchdog.
    struct Slot;

private:
    // Takes the watchdog's last reading of `clock` when it is younger than
    // the owner's own of the same clock; false when there is none.
    bool TakeWatchdogReading(std::int32_t clock);
    // Whether the owner's reading is of `clock` and young enough at `now`.
    bool IsReadingFresh(std::int32_t clock, std::int64_t now) const;
    // A reading young enough: the watchdog's when it has one, else the
    // owner's own. Rare (every few milliseconds at most), so out of line.
    [[gnu::cold, gnu::noinline]] void RenewCpuReading(std::int32_t clock, std::int64_t now);

    Slot* m_slot;
    // The last reading of a thread's CPU clock, owned by the calling thread:
    // reading that clock is a system call, too dear for every audio block.
    std::int64_t m_cpuReading = 0;
    std::int64_t m_cpuReadingTime = 0;
    std::int64_t m_cpuReadingClock = -1;
    std::int64_t m_lastSet = INT64_MIN / 2;
    bool m_readingWanted = false;
    // Under SetCallLimit: Start makes sure that the watchdog looks.
    bool m_callLimit = false;
};

} // namespace Orvex::AngelScriptEngine
