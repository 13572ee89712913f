/*
 * Exercises a message log that remembers its last text and the types seen, and also writes each
 * text as a line to a file when it has one. Output may wait until a flush, a restart, a change of
 * path or destruction, so the tests force one of these before they compare file content. Without a
 * usable file, the log goes on working in memory.
 */
#include "Orvex/CoreUtilities/CFileMessageLog.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Orvex::CoreUtilities
{
namespace
{

using Halvane::Testing::ReadWholeFile;
using Halvane::Testing::ScopedTempFolder;

TEST(CFileMessageLogTest, WritesOneLinePerMessageAndTruncatesAtOpening)
{
    ScopedTempFolder temp;
    const std::string path = temp.WriteFile("log.txt", "previous run\n");
    {
        CFileMessageLog log(path.c_str());
        EXPECT_TRUE(log.IsFileOpen());
        EXPECT_EQ(ReadWholeFile(path), "") << "the file is truncated when opened";
        // The text holds format specifiers on purpose: it must reach the file unexpanded.
        log.LogMessage(0, "first %s %d", 0);
        log.LogMessage(2, "second", 7);
        // A null text still counts as a message and writes an empty line.
        log.LogMessage(1, nullptr, 0);
        EXPECT_TRUE(log.HasUnflushedOutput());
        log.Flush();
        EXPECT_FALSE(log.HasUnflushedOutput());
        EXPECT_EQ(ReadWholeFile(path), "first %s %d\nsecond\n\n") << "texts are written as they are";
        // Left unflushed, so only the destructor at the end of this scope can bring it to the
        // file.
        log.LogMessage(2, "after flush", 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "first %s %d\nsecond\n\nafter flush\n") << "closing writes the rest";
}

TEST(CFileMessageLogTest, RemembersTheLastMessageAndTheTypesSeen)
{
    CFileMessageLog log(nullptr);
    EXPECT_STREQ(log.GetLastMessage(), "");
    // Runs one past each end of the known types 0 to 2, so out-of-range queries must answer false
    // too.
    for (int type = -1; type <= 3; ++type)
        EXPECT_FALSE(log.HasMessages(type));
    log.LogMessage(1, "warning", 0);
    // An unknown type replaces the last message but sets no flag, so HasMessages(3) stays false
    // below.
    log.LogMessage(3, "unknown type", 0);
    EXPECT_STREQ(log.GetLastMessage(), "unknown type");
    EXPECT_FALSE(log.HasMessages(0));
    EXPECT_TRUE(log.HasMessages(1));
    EXPECT_FALSE(log.HasMessages(2));
    EXPECT_FALSE(log.HasMessages(3));
    log.LogMessage(0, "error", 0);
    log.LogMessage(2, "information", 0);
    EXPECT_TRUE(log.HasMessages(0));
    EXPECT_TRUE(log.HasMessages(2));
    EXPECT_FALSE(log.IsFileOpen());
    EXPECT_FALSE(log.HasUnflushedOutput()) << "nothing written without a file";
}

// Follows the file through a series of restarts. The order matters, because whether a restart
// truncates depends on whether a message came since the one before.
TEST(CFileMessageLogTest, RestartTruncatesOnlyAfterAMessage)
{
    ScopedTempFolder temp;
    const std::string path = temp / "log.txt";
    CFileMessageLog log(path.c_str());
    log.LogMessage(0, "old", 0);
    log.Restart();
    EXPECT_STREQ(log.GetLastMessage(), "");
    EXPECT_FALSE(log.HasMessages(0));
    EXPECT_EQ(ReadWholeFile(path), "");

    log.LogMessage(2, "kept", 0);
    log.Flush();
    log.Restart();
    EXPECT_EQ(ReadWholeFile(path), "");
    log.LogMessage(2, "new", 0);
    log.Flush();
    EXPECT_EQ(ReadWholeFile(path), "new\n");

    // A restart after a message truncates; one without a message since the
    // last restart leaves the file as it is, but clears the seen types.
    EXPECT_TRUE(log.HasMessages(2));
    log.Restart();
    EXPECT_EQ(ReadWholeFile(path), "");
    log.LogMessage(2, "seen", 0);
    log.Restart();
    // Content from outside shows what the next restart does: it vanishes if the log truncates and
    // survives if it doesn't.
    temp.WriteFile("log.txt", "written by someone else\n");
    log.LogMessage(2, "", 0);
    log.Restart();
    EXPECT_EQ(ReadWholeFile(path), "") << "a message since the restart, even an empty one";
    temp.WriteFile("log.txt", "written by someone else\n");
    log.Restart();
    EXPECT_EQ(ReadWholeFile(path), "written by someone else\n");
    EXPECT_FALSE(log.HasMessages(2));

    // A file removed meanwhile is made again.
    log.LogMessage(2, "before removal", 0);
    std::filesystem::remove(path);
    log.Restart();
    log.LogMessage(2, "after removal", 0);
    log.Flush();
    EXPECT_EQ(ReadWholeFile(path), "after removal\n");
}

TEST(CFileMessageLogTest, SetFilePathSwitchesFilesAndAnEmptyPathStopsWriting)
{
    ScopedTempFolder temp;
    const std::string first = temp / "first.txt";
    const std::string second = temp / "second.txt";
    CFileMessageLog log(first.c_str());
    log.LogMessage(2, "one", 0);
    // The result tells whether the log now has an open file, so an empty path gives false although
    // it is a valid way to stop writing.
    EXPECT_TRUE(log.SetFilePath(second.c_str()));
    EXPECT_EQ(ReadWholeFile(first), "one\n") << "the first file is closed with its content";
    log.LogMessage(2, "two", 0);
    EXPECT_FALSE(log.SetFilePath(""));
    EXPECT_EQ(ReadWholeFile(second), "two\n");
    log.LogMessage(2, "memory only", 0);
    EXPECT_FALSE(log.HasUnflushedOutput());
    EXPECT_STREQ(log.GetLastMessage(), "memory only");

    // The stored path survived the empty one: a restart writes there again.
    log.Restart();
    EXPECT_TRUE(log.IsFileOpen());
    log.LogMessage(2, "three", 0);
    log.Flush();
    EXPECT_EQ(ReadWholeFile(second), "three\n");
}

TEST(CFileMessageLogTest, AFileThatCannotBeOpenedLeavesAMemoryLog)
{
    ScopedTempFolder temp;
    // The "missing" folder doesn't exist and the log doesn't create it, so opening fails.
    CFileMessageLog log((temp / "missing/log.txt").c_str());
    EXPECT_FALSE(log.IsFileOpen());
    log.LogMessage(0, "still remembered", 0);
    EXPECT_STREQ(log.GetLastMessage(), "still remembered");
    EXPECT_TRUE(log.HasMessages(0));
    log.Flush();
}

} // namespace
} // namespace Orvex::CoreUtilities
