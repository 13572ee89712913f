/*
 * Shares one log file among threads. Writers are serialised by m_lock and then publish flags
 * through atomics, so HasMessages and NeedsHousekeeping answer without locking. The last message
 * and first error have their own m_statusLock, taken inside m_lock, so readers of them don't wait
 * for file work. The audio thread only copies text into a ring of fixed slots, which Housekeep
 * later drains into the normal log.
 */
#include "Filters/CHalvaneFilterLog.h"

#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace PluginsFilters
{

namespace
{

// Taken when the library's statics start, i.e. at process start.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

std::int64_t MillisecondsSinceStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

} // namespace

CHalvaneFilterLog::~CHalvaneFilterLog()
{
    // The log lets go of the file before it is deleted, as some systems refuse to delete an open
    // file.
    m_log.SetFilePath(nullptr);
    if (!m_path.IsEmpty())
        Orvex::System::DeleteFile(m_path.GetString());
}

bool CHalvaneFilterLog::Open(const char* logsFolder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (logsFolder == nullptr || logsFolder[0] == '\0')
        return false;
    Orvex::System::CreateFolder(logsFolder);
    // Two filters made within one millisecond would pick the same name: the
    // name that can be created exclusively wins, the other moves on.
    std::int64_t n = MillisecondsSinceStart();
    // If dsplog-1500.txt is taken, dsplog-1501.txt is tried next.
    for (int attempt = 0; attempt < 10000; ++attempt, ++n)
    {
        Orvex::Core::CCharString path(logsFolder);
        Orvex::CoreUtilities::AppendPathComponent(path, ("dsplog-" + std::to_string(n) + ".txt").c_str());
        // Mode "wx" fails if the file exists, so checking and creating are one step.
        std::FILE* file = std::fopen(path.GetString(), "wx");
        if (file == nullptr)
        {
            // An existing file means the name is taken; another failure, such as a missing folder,
            // would repeat for each name.
            if (Orvex::System::FileExists(path.GetString()))
                continue;
            return false;
        }
        std::fclose(file);
        // Stored before the log opens it, so the destructor deletes the file even if that fails.
        m_path = path;
        const bool opened = m_log.SetFilePath(m_path.GetString());
        PublishState();
        return opened;
    }
    return false;
}

void CHalvaneFilterLog::LogMessage(int type, const char* text, unsigned level)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.LogMessage(type, text, level);
    PublishState();
    PublishStatus(type, false);
}

void CHalvaneFilterLog::Restart()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.Restart();
    PublishState();
    // -1 matches no message type; the restart flag clears the first error.
    PublishStatus(-1, true);
}

// Called with m_lock held. After errors A and B the last message is B, but the first error stays A
// until Restart.
void CHalvaneFilterLog::PublishStatus(int type, bool restarted)
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    m_lastMessage.Assign(m_log.GetLastMessage());
    if (restarted)
        m_firstError.Assign("");
    else if (type == kError && m_firstError.IsEmpty())
        m_firstError.Assign(m_log.GetLastMessage());
    std::uint32_t next = m_statusVersion.load(std::memory_order_relaxed) + 1;
    // On wrap-around 0 is skipped, so a published version is never 0.
    if (next == 0)
        next = 1;
    m_statusVersion.store(next, std::memory_order_release);
}

void CHalvaneFilterLog::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.Flush();
    PublishState();
}

// Call with m_lock held. Bit n stands for type n: types 0 and 2 seen give 5.
void CHalvaneFilterLog::PublishState()
{
    std::uint32_t seen = 0;
    for (int type = 0; type < 3; ++type)
    {
        if (m_log.HasMessages(type))
            seen |= 1U << type;
    }
    m_seenTypes.store(seen, std::memory_order_release);
    m_unflushed.store(m_log.HasUnflushedOutput(), std::memory_order_release);
}

[[gnu::hot]] bool CHalvaneFilterLog::HasMessages(int type) const
{
    // Also keeps the shift below within range.
    if (type < 0 || type >= 3)
        return false;
    return (m_seenTypes.load(std::memory_order_acquire) & (1U << type)) != 0;
}

[[gnu::hot]] bool CHalvaneFilterLog::NeedsHousekeeping() const
{
    return m_audioWrite.load(std::memory_order_acquire) != m_audioRead.load(std::memory_order_acquire) ||
           m_dropped.load(std::memory_order_relaxed) != m_droppedReported.load(std::memory_order_relaxed) ||
           HasUnflushedOutput();
}

void CHalvaneFilterLog::Housekeep()
{
    // Drained first, so the flush covers these messages too.
    DrainAudioMessages();
    if (HasUnflushedOutput())
        Flush();
}

Orvex::Core::CCharString CHalvaneFilterLog::GetLastMessage() const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    // The copy is made before the guard releases the lock.
    return m_lastMessage;
}

Orvex::Core::CCharString CHalvaneFilterLog::GetFirstError() const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    return m_firstError;
}

// Meant for one producing thread: it takes no lock and drops the message when the ring is full.
bool CHalvaneFilterLog::LogFromAudioThread(int type, const char* text)
{
    const std::size_t write = m_audioWrite.load(std::memory_order_relaxed);
    const std::size_t read = m_audioRead.load(std::memory_order_acquire);
    // Both counters only grow; write 10 and read 7 mean three waiting messages.
    if (write - read >= kAudioMessageSlots)
    {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    AudioMessage& slot = m_audioMessages[write % kAudioMessageSlots];
    slot.type = type;
    const char* source = text != nullptr ? text : "";
    std::size_t i = 0;
    // Longer text is cut, leaving room for the terminator.
    for (; i + 1 < kAudioMessageLength && source[i] != '\0'; ++i)
        slot.text[i] = source[i];
    slot.text[i] = '\0';
    // Published only after the slot is filled; the release pairs with the acquire in
    // DrainAudioMessages.
    m_audioWrite.store(write + 1, std::memory_order_release);
    return true;
}

// Needs a single consumer, not holding m_lock, which LogMessage takes.
void CHalvaneFilterLog::DrainAudioMessages()
{
    const std::size_t write = m_audioWrite.load(std::memory_order_acquire);
    std::size_t read = m_audioRead.load(std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        const AudioMessage& slot = m_audioMessages[read % kAudioMessageSlots];
        LogMessage(slot.type, slot.text, 0);
        // Frees the slot only after its text is logged; earlier, the producer could overwrite it.
        m_audioRead.store(read + 1, std::memory_order_release);
    }
    const std::uint64_t dropped = m_dropped.load(std::memory_order_relaxed);
    const std::uint64_t reported = m_droppedReported.load(std::memory_order_relaxed);
    if (dropped != reported)
    {
        const std::string line =
            "Warning: " + std::to_string(dropped - reported) + " messages of the audio thread were dropped";
        // Stores the value read above, so drops arriving meanwhile are reported next time. With 7
        // dropped and 5 reported, the line says 2.
        m_droppedReported.store(dropped, std::memory_order_relaxed);
        LogMessage(1, line.c_str(), 0);
    }
}

} // namespace PluginsFilters
