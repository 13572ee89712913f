#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/CFileMessageLog.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace PluginsFilters
{

// The scripting filter's log file, "dsplog-<n>.txt" in the user folder's
// "Logs", n being milliseconds of a monotonic clock since the process started
// (raised until a new file could be created, so two filters never share one).
//
// Three threads use it: the thread that applies properties, the worker that
// loads and runs scripts, and the audio thread. LogMessage and the file work
// take the file lock; the status texts (the last message, the section's
// first error) are kept apart under a lock of their own that is never held
// over file work, so that a refresh reading them does not miss a flush the
// worker runs meanwhile. The audio thread uses LogFromAudioThread, which
// never locks, allocates or touches the file: its messages wait in
// preallocated room until the worker drains them (DrainAudioMessages), and
// messages that find the room full are counted as dropped.
class CHalvaneFilterLog : public Orvex::Core::IMessageLog
{
public:
    // Characters of one audio-thread message kept (longer ones are cut) and
    // messages that may wait at once.
    static constexpr std::size_t kAudioMessageLength = 256;
    static constexpr std::size_t kAudioMessageSlots = 32;

    CHalvaneFilterLog() = default;
    CHalvaneFilterLog(const CHalvaneFilterLog&) = delete;
    CHalvaneFilterLog& operator=(const CHalvaneFilterLog&) = delete;
    // Closes the file and deletes it.
    ~CHalvaneFilterLog() override;

    // Creates {logsFolder}/dsplog-<n>.txt exclusively (the folder is created
    // when missing) and opens it. False leaves the log without a file: the
    // last message and the seen types still work.
    bool Open(const char* logsFolder);
    // The full path of the file; "" without one.
    const char* GetFilePath() const { return m_path.GetString(); }

    // Any thread but the audio thread; takes the lock.
    void LogMessage(int type, const char* text, unsigned level) override;
    // Starts a new section (every script load): when lines were written since
    // the last one the file is emptied and the last message cleared; the seen
    // types are cleared.
    void Restart();
    void Flush();
    // Any thread, the audio thread among them: no lock, no wait (the answers
    // are kept in atomics by the writers, under the lock).
    bool HasMessages(int type) const;
    bool HasUnflushedOutput() const { return m_unflushed.load(std::memory_order_acquire); }
    // Any thread, no lock: whether Housekeep has work (audio-thread messages
    // waiting, drops not yet reported, lines not yet flushed).
    bool NeedsHousekeeping() const;
    // Drains the audio-thread messages, then flushes the file. Off the audio
    // thread (it writes the file): the filter posts it to its worker.
    void Housekeep();
    // Copies, taken under the status lock. The first error is the section's
    // first error line ("" when it has none): the cause, where the lines
    // after it (as "Error: failed to initialize script") only follow from it.
    Orvex::Core::CCharString GetLastMessage() const;
    Orvex::Core::CCharString GetFirstError() const;
    // Calls read(text) with the status line under the status lock when that
    // lock is free: the section's first error when it has one, else the last
    // message. False, without calling it, while a writer updates them. File
    // work never holds that lock. No copy and no wait: the way in for the
    // audio thread's output pass.
    template <typename TRead>
    bool TryReadStatus(TRead read) const
    {
        std::unique_lock<std::mutex> guard(m_statusLock, std::try_to_lock);
        if (!guard.owns_lock())
            return false;
        read(m_firstError.IsEmpty() ? m_lastMessage.GetString() : m_firstError.GetString());
        return true;
    }
    // Any thread, no lock: moves on whenever the status line may have
    // changed, so a reader that saw this version can leave the line alone.
    std::uint32_t GetStatusVersion() const { return m_statusVersion.load(std::memory_order_acquire); }
    // Holds the file lock until the guard ends: nothing is logged, written or
    // flushed meanwhile (a caller that reads the file whole holds it).
    [[nodiscard]] std::unique_lock<std::mutex> HoldFile() const { return std::unique_lock<std::mutex>(m_lock); }

    // Audio thread only (one producer): queues the message without locking,
    // allocating or blocking. False when the room was full (counted).
    bool LogFromAudioThread(int type, const char* text);
    // Writes the queued audio-thread messages to the log, in order, and a
    // warning line when some were dropped since the last drain. Any thread but
    // the audio thread (one consumer at a time).
    void DrainAudioMessages();
    std::uint64_t GetDroppedAudioMessages() const { return m_dropped.load(std::memory_order_relaxed); }
    // LogFromAudioThread behind the message log interface, for code that
    // reports to a log while it runs on the audio path.
    Orvex::Core::IMessageLog& GetRealTimeLog() { return m_realTimeLog; }

private:
    class CRealTimeLog : public Orvex::Core::IMessageLog
    {
    public:
        explicit CRealTimeLog(CHalvaneFilterLog& log) : m_owner(log) {}
        void LogMessage(int type, const char* text, unsigned) override { m_owner.LogFromAudioThread(type, text); }

    private:
        CHalvaneFilterLog& m_owner;
    };

    struct AudioMessage
    {
        int type = 0;
        char text[kAudioMessageLength] = {};
    };

    // Under the file lock, after each change of the file log: the seen types
    // and the unflushed flag in the atomics that the lock-free queries read.
    void PublishState();
    // Under the file lock: the status texts after a message or a restart.
    void PublishStatus(int type, bool restarted);

    // Order: the file lock, then the status lock.
    mutable std::mutex m_lock;
    Orvex::CoreUtilities::CFileMessageLog m_log;
    mutable std::mutex m_statusLock;
    Orvex::Core::CCharString m_lastMessage;
    Orvex::Core::CCharString m_firstError;
    // Never 0, so a reader can start from 0 ("nothing seen").
    std::atomic<std::uint32_t> m_statusVersion{1};
    Orvex::Core::CCharString m_path;

    std::array<AudioMessage, kAudioMessageSlots> m_audioMessages;
    std::atomic<std::size_t> m_audioWrite{0};
    std::atomic<std::size_t> m_audioRead{0};
    std::atomic<std::uint64_t> m_dropped{0};
    // Written by the one consumer; read by NeedsHousekeeping on any thread.
    std::atomic<std::uint64_t> m_droppedReported{0};
    std::atomic<std::uint32_t> m_seenTypes{0};
    std::atomic<bool> m_unflushed{false};
    CRealTimeLog m_realTimeLog{*this};
};

} // namespace PluginsFilters
