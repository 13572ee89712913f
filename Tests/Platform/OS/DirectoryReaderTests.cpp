/*
 * Checks the directory reader against real temporary folders holding files, folders, links and a
 * pipe. Each test builds its folder, opens it with Open or OpenNoFollow, and usually drains the
 * reader into a map to compare names and kinds. The reader keeps its position between reads, so a
 * second walk needs a new open.
 */
#include "Platform/OS/DirectoryReader.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace Platform::OS
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedTempFolder;

// Reads to the end, leaving the reader exhausted. The map sorts by name, so the order in which the
// file system returns entries does not matter.
std::map<std::string, EntryKind> ReadAll(DirectoryReader& reader)
{
    std::map<std::string, EntryKind> entries;
    DirectoryEntry entry;
    while (reader.Read(entry))
        entries[entry.name] = entry.kind;
    return entries;
}

TEST(DirectoryReaderTest, ListsEveryEntryWithItsOwnKind)
{
    ScopedTempFolder temp;
    temp.WriteFile("file", "x");
    fs::create_directory(temp / "folder");
    fs::create_directory_symlink(temp / "folder", temp / "folderLink");
    fs::create_symlink(temp / "file", temp / "fileLink");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);

    DirectoryReader reader;
    ASSERT_TRUE(reader.Open(temp.Text().c_str()));
    // The two links are reported as links, not as the folder and file they point to. The dot
    // entries are part of the listing too.
    const std::map<std::string, EntryKind> expected = {
        {".", EntryKind::Folder},
        {"..", EntryKind::Folder},
        {"file", EntryKind::File},
        {"folder", EntryKind::Folder},
        {"folderLink", EntryKind::SymbolicLink},
        {"fileLink", EntryKind::SymbolicLink},
        {"pipe", EntryKind::Other},
    };
    EXPECT_EQ(ReadAll(reader), expected);

    DirectoryEntry entry;
    // A read past the end must fail without touching the caller's entry, which this name shows.
    entry.name = "kept";
    EXPECT_FALSE(reader.Read(entry));
    EXPECT_EQ(entry.name, "kept");
}

TEST(DirectoryReaderTest, FailsForWhatIsNotAReadableFolder)
{
    ScopedTempFolder temp;
    const std::string file = temp.WriteFile("file", "x");
    DirectoryReader reader;
    EXPECT_FALSE(reader.Open((temp / "missing").c_str()));
    EXPECT_FALSE(reader.Open(file.c_str()));
    EXPECT_FALSE(reader.Open(""));
    EXPECT_FALSE(reader.Open(nullptr));
    // None of the four failed opens may leave the reader open, and reading from it then simply
    // returns false.
    EXPECT_FALSE(reader.IsOpen());
    DirectoryEntry entry;
    EXPECT_FALSE(reader.Read(entry));
}

TEST(DirectoryReaderTest, OpenNoFollowRefusesALinkButOpenFollowsIt)
{
    ScopedTempFolder temp;
    fs::create_directory(temp / "folder");
    temp.WriteFile("folder/inside", "");
    fs::create_directory_symlink(temp / "folder", temp / "link");

    DirectoryReader reader;
    EXPECT_FALSE(reader.OpenNoFollow((temp / "link").c_str()));
    ASSERT_TRUE(reader.Open((temp / "link").c_str()));
    EXPECT_EQ(ReadAll(reader).count("inside"), 1u);
    // Opened again without a Close: the reader replaces the folder it held, and OpenNoFollow
    // accepts a real folder.
    ASSERT_TRUE(reader.OpenNoFollow((temp / "folder").c_str()));
    EXPECT_EQ(ReadAll(reader).count("inside"), 1u);
}

TEST(DirectoryReaderTest, ReopeningRestartsTheWalk)
{
    ScopedTempFolder temp;
    temp.WriteFile("only", "");
    DirectoryReader reader;
    ASSERT_TRUE(reader.Open(temp.Text().c_str()));
    // The three entries are the file and the two dot entries.
    EXPECT_EQ(ReadAll(reader).size(), 3u);
    // The first walk ended at the last entry, so a second count of 3 shows that opening again
    // starts from the beginning.
    ASSERT_TRUE(reader.Open(temp.Text().c_str()));
    EXPECT_EQ(ReadAll(reader).size(), 3u);
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

} // namespace
} // namespace Platform::OS
