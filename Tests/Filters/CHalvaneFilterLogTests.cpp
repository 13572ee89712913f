/*
 * Checks a filter log that keeps a text file on disk and, beside it, the state of the current
 * section: its messages by level, the first error and the last message. Lines logged directly
 * change that state at once and are read from the file after Flush, while lines from the audio
 * thread wait in a fixed number of slots until DrainAudioMessages or Housekeep takes them over.
 * Restart begins a new section in both places. The last test lets three threads use one log while
 * a filter loads scripts and runs commands on it.
 */
#include "Filters/CHalvaneFilterLog.h"

#include "Filters/CHalvaneFilter.h"
#include "Filters/FilterTestFolders.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Halvane::Testing::ReadWholeFile;
using PluginsFilters::CHalvaneFilterLog;
namespace fs = std::filesystem;

class CHalvaneFilterLogTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    std::string Logs() const { return Temp() / "Logs"; }
};

TEST_F(CHalvaneFilterLogTest, SectionsEmptyTheFileOnlyAfterWrittenLines)
{
    std::string path;
    {
        CHalvaneFilterLog log;
        ASSERT_TRUE(log.Open(Logs().c_str()));
        // Copied out of the scope, because the last check needs the path after the log is
        // destroyed.
        path = log.GetFilePath();
        log.LogMessage(1, "Warning: slow", 0);
        EXPECT_TRUE(log.HasMessages(1));
        EXPECT_STREQ("Warning: slow", log.GetLastMessage().GetString());
        log.Flush();
        EXPECT_EQ("Warning: slow\n", ReadWholeFile(path));

        // A new section forgets the messages held in memory and also empties the file, here
        // without a further Flush.
        log.Restart();
        EXPECT_FALSE(log.HasMessages(1));
        EXPECT_STREQ("", log.GetLastMessage().GetString());
        EXPECT_EQ("", ReadWholeFile(path));
        log.LogMessage(0, "Error: x", 0);
        log.Flush();
        log.Restart();
        // This second Restart has no line before it. The file must still take the next line from
        // its start: comparing the whole content with "kept\n" would show both leftovers of
        // "Error: x" and a gap before the new text.
        log.Restart();
        log.LogMessage(2, "kept", 0);
        log.Flush();
        EXPECT_EQ("kept\n", ReadWholeFile(path));
    }
    // The file lives no longer than its log: the destructor removes it.
    EXPECT_FALSE(fs::exists(path));
}

// The status line is the section's first error, which names the cause, or,
// without an error, the last message; a new section forgets the error.
TEST_F(CHalvaneFilterLogTest, TheStatusIsTheSectionsFirstErrorElseItsLastMessage)
{
    CHalvaneFilterLog log;
    ASSERT_TRUE(log.Open(Logs().c_str()));
    // Expects the read itself to succeed, so that the empty text after Restart means an empty
    // status and not a read that failed.
    const auto status = [&log] {
        std::string text;
        EXPECT_TRUE(log.TryReadStatus([&text](const char* line) { text = line; }));
        return text;
    };
    log.LogMessage(2, "Loading", 0);
    log.LogMessage(1, "Warning: w", 0);
    EXPECT_EQ("Warning: w", status());
    log.LogMessage(0, "Error: cause in x.cxx(3:4)", 0);
    log.LogMessage(0, "Error: failed to initialize script", 0);
    log.LogMessage(2, "after", 0);
    EXPECT_EQ("Error: cause in x.cxx(3:4)", status());
    EXPECT_STREQ("Error: cause in x.cxx(3:4)", log.GetFirstError().GetString());
    EXPECT_STREQ("after", log.GetLastMessage().GetString());
    log.Restart();
    EXPECT_EQ("", status());
    log.LogMessage(2, "Script successfully loaded", 0);
    EXPECT_EQ("Script successfully loaded", status());
    EXPECT_STREQ("", log.GetFirstError().GetString());
}

TEST_F(CHalvaneFilterLogTest, LogsMadeInOneMillisecondGetTheirOwnFiles)
{
    // Keeps the five logs open together. A log removes its file when it ends, so logs made one
    // after another could share a name without any clash.
    std::vector<std::unique_ptr<CHalvaneFilterLog>> logs;
    for (int i = 0; i < 5; ++i)
    {
        logs.push_back(std::make_unique<CHalvaneFilterLog>());
        ASSERT_TRUE(logs.back()->Open(Logs().c_str()));
    }
    std::set<std::string> paths;
    for (const auto& log : logs)
        paths.insert(log->GetFilePath());
    EXPECT_EQ(5u, paths.size());
}

TEST_F(CHalvaneFilterLogTest, LogWithoutAFileStillKeepsStatus)
{
    CHalvaneFilterLog log;
    // A plain file stands where the path needs a folder, so "file/Logs" cannot be created and Open
    // has to fail.
    const std::string blocked = Temp().WriteFile("file", "x");
    EXPECT_FALSE(log.Open((blocked + "/Logs").c_str()));
    log.LogMessage(0, "Error: no file", 0);
    EXPECT_TRUE(log.HasMessages(0));
    EXPECT_STREQ("Error: no file", log.GetLastMessage().GetString());
}

TEST_F(CHalvaneFilterLogTest, AudioThreadMessagesQueueWithoutAllocatingAndDropWhenFull)
{
    CHalvaneFilterLog log;
    ASSERT_TRUE(log.Open(Logs().c_str()));
    // Longer than a slot, to show that an oversized message is cut and not refused.
    const std::string longText(1000, 'y');
    {
        // Counts over the filling of all slots and the two refused calls, since neither may
        // allocate on the audio thread.
        OrvexTest::CScopedAllocationCounter counter;
        for (std::size_t i = 0; i < CHalvaneFilterLog::kAudioMessageSlots; ++i)
            EXPECT_TRUE(log.LogFromAudioThread(1, i == 0 ? longText.c_str() : "Warning: late"));
        EXPECT_FALSE(log.LogFromAudioThread(1, "lost"));
        EXPECT_FALSE(log.LogFromAudioThread(1, "lost"));
        counter.Stop();
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(0, counter.Count());
        }
    }
    EXPECT_FALSE(log.HasMessages(1)) << "nothing reaches the log before the drain";
    EXPECT_EQ(2u, log.GetDroppedAudioMessages());
    // The drain writes the waiting lines first and the report of the two drops last, which makes
    // that report the last message.
    log.DrainAudioMessages();
    log.Flush();
    const std::string content = ReadWholeFile(log.GetFilePath());
    // Position 0 with the line end right behind it proves two things: the first message queued is
    // the first written, and kAudioMessageLength - 1 characters of it are kept.
    EXPECT_EQ(0u, content.find(std::string(CHalvaneFilterLog::kAudioMessageLength - 1, 'y') + "\n"));
    EXPECT_NE(std::string::npos, content.find("Warning: 2 messages of the audio thread were dropped"));
    EXPECT_STREQ("Warning: 2 messages of the audio thread were dropped", log.GetLastMessage().GetString());
    // The room is free again.
    EXPECT_TRUE(log.LogFromAudioThread(2, "again"));
    log.DrainAudioMessages();
    EXPECT_STREQ("again", log.GetLastMessage().GetString());
}

// The property thread, the worker and the audio thread use one filter at
// once (run under ThreadSanitizer by make tsan).
// What an output pass asks on the audio thread before it posts the log's
// file work: each kind of pending work is seen, and Housekeep clears it.
TEST_F(CHalvaneFilterLogTest, HousekeepingIsNeededForWaitingDroppedOrUnflushedLines)
{
    CHalvaneFilterLog log;
    ASSERT_TRUE(log.Open(Logs().c_str()));
    EXPECT_FALSE(log.NeedsHousekeeping());
    // One entry for each kind of pending work: a written line not yet flushed, a line waiting in a
    // slot, and a report of dropped lines.
    const std::function<void()> pending[] = {
        [&log] { log.LogMessage(2, "written", 0); },
        [&log] { log.LogFromAudioThread(1, "Warning: waiting"); },
        [&log] {
            // Full room: the last one is dropped, its report is pending.
            for (std::size_t i = 0; i <= CHalvaneFilterLog::kAudioMessageSlots; ++i)
                log.LogFromAudioThread(2, "many");
        },
    };
    for (std::size_t i = 0; i < std::size(pending); ++i)
    {
        SCOPED_TRACE(i);
        pending[i]();
        EXPECT_TRUE(log.NeedsHousekeeping());
        // Has to leave nothing pending, otherwise the next round's check could pass on work left
        // by this one.
        log.Housekeep();
        EXPECT_FALSE(log.NeedsHousekeeping());
        EXPECT_FALSE(log.HasUnflushedOutput());
    }
    EXPECT_TRUE(log.HasMessages(1));
    EXPECT_FALSE(log.HasMessages(0));
    EXPECT_NE(std::string::npos, ReadWholeFile(log.GetFilePath()).find("Warning: waiting\n"));
}

TEST_F(CHalvaneFilterLogTest, ThreeThreadsShareTheFilterLogAndWorker)
{
    CHalvaneFilterLog log;
    ASSERT_TRUE(log.Open(Logs().c_str()));
    PluginsFilters::CHalvaneFilter::FilterSetup setup;
    setup.defaultScriptName = "default.cxx";
    PluginsFilters::CHalvaneFilter filter(setup, 2, 2);

    // Runs on the filter through RunGuarded, writing to the log and draining it while the other
    // two threads add lines. It holds a reference, so the log must outlive it.
    class CLogCommand : public Orvex::Core::ICommand
    {
    public:
        explicit CLogCommand(CHalvaneFilterLog& log) : m_log(log) {}
        void Execute() override
        {
            m_log.LogMessage(2, "worker", 0);
            m_log.DrainAudioMessages();
        }

    private:
        CHalvaneFilterLog& m_log;
    };

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load())
        {
            log.LogFromAudioThread(1, "audio");
            std::this_thread::yield();
        }
    });
    std::thread properties([&] {
        for (int i = 0; i < 50; ++i)
        {
            filter.RequestLoad("/scripts/x.cxx", i % 2 == 0);
            log.LogMessage(0, "properties", 0);
            (void)log.GetLastMessage();
        }
    });
    CLogCommand command(log);
    for (int i = 0; i < 50; ++i)
    {
        // The test's own thread is the third one: it restarts sections while the others write.
        // What the log then holds depends on timing, so no text is compared.
        filter.RunGuarded(command);
        log.Restart();
        (void)log.HasMessages(0);
    }
    // The audio thread is stopped last, so it keeps queueing for as long as the properties thread
    // runs. Both are joined before the final drain.
    properties.join();
    stop.store(true);
    audio.join();
    log.DrainAudioMessages();
    // The last load may not have waited: the next hand-over is behind it.
    filter.RunGuarded(command);
    EXPECT_FALSE(filter.IsLoading());
    // The path names no file: the failed script stays, and does not run.
    EXPECT_TRUE(filter.HasScriptImpl());
    EXPECT_FALSE(filter.IsScriptOk());
}

} // namespace
