/*
 * Tests two walkers over the entries of a folder: one that lists them in the system's order and
 * one that sorts them by a mode. Both are driven by First, IsDone and Next, which Walk does for
 * either type, collecting the name and kind of each entry for comparison. A fixture provides a
 * small folder with files, a folder and a link to it. The sort order is also tested on its own
 * through the static Precedes, without any files.
 */
#include "Orvex/System/CDirectoryWalker.h"
#include "Orvex/System/CSortedDirectoryWalker.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Orvex::System
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedTempFolder;

struct Listed
{
    std::string name;
    bool isFolder;
    bool isLink;
};

template <typename TWalker>
std::vector<Listed> Walk(TWalker& walker)
{
    std::vector<Listed> listed;
    // Every walk begins with First, so the same walker can be walked again. The name is copied
    // into a string, and the result stays valid after the walker has moved on.
    for (walker.First(); !walker.IsDone(); walker.Next())
        listed.push_back({walker.GetValue(), walker.IsFolder(), walker.IsSymbolicLink()});
    return listed;
}

std::vector<std::string> Names(const std::vector<Listed>& listed)
{
    std::vector<std::string> names;
    for (const Listed& entry : listed)
        names.push_back(entry.name);
    return names;
}

class DirectoryWalkerTest : public ::testing::Test
{
protected:
    // Seven files, a folder and a link make nine entries; with . and .. a walk returns 11. a.x and
    // a.y differ only after the dot, and B is there because its byte value is below that of a.
    void SetUp() override
    {
        for (const char* name : {"b.txt", "a.txt", "ab.txt", "B", "a", "a.y", "a.x"})
            m_temp.WriteFile(name, "");
        fs::create_directory(m_temp / "folder");
        fs::create_directory_symlink(m_temp / "folder", m_temp / "link");
    }

    ScopedTempFolder m_temp;
};

TEST_F(DirectoryWalkerTest, UnsortedWalkListsEveryEntryOnceWithDotsAndKinds)
{
    CDirectoryWalker walker(m_temp.Text().c_str());
    EXPECT_TRUE(walker.IsDone()) << "nothing is read before First";
    const std::vector<Listed> listed = Walk(walker);

    // The map keeps one entry per name, so a name listed twice would make it smaller than the
    // list. The link to a folder is expected as a link and not as a folder.
    std::map<std::string, std::pair<bool, bool>> kinds;
    for (const Listed& entry : listed)
        kinds[entry.name] = {entry.isFolder, entry.isLink};
    EXPECT_EQ(listed.size(), kinds.size()) << "no entry twice";
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {".", {true, false}},      {"..", {true, false}},     {"B", {false, false}},   {"a", {false, false}},
        {"a.txt", {false, false}}, {"a.x", {false, false}},   {"a.y", {false, false}}, {"ab.txt", {false, false}},
        {"b.txt", {false, false}}, {"folder", {true, false}}, {"link", {false, true}},
    };
    EXPECT_EQ(kinds, expected);
    EXPECT_FALSE(walker.IsFolder());
    EXPECT_FALSE(walker.IsSymbolicLink());
}

TEST_F(DirectoryWalkerTest, FirstRestartsAndSetDoneEnds)
{
    CDirectoryWalker walker(m_temp.Text().c_str());
    const std::vector<Listed> first = Walk(walker);
    EXPECT_EQ(Names(Walk(walker)), Names(first));

    walker.First();
    ASSERT_FALSE(walker.IsDone());
    walker.SetDone();
    EXPECT_TRUE(walker.IsDone());
    walker.Next();
    EXPECT_TRUE(walker.IsDone());
}

TEST_F(DirectoryWalkerTest, AMissingFolderIsDoneAtOnce)
{
    CDirectoryWalker missing((m_temp / "missing").c_str());
    missing.First();
    EXPECT_TRUE(missing.IsDone());
    CDirectoryWalker file((m_temp / "a.txt").c_str());
    file.First();
    EXPECT_TRUE(file.IsDone());
    CDirectoryWalker null(nullptr);
    null.First();
    EXPECT_TRUE(null.IsDone());
    CSortedDirectoryWalker sorted((m_temp / "missing").c_str(), 1);
    EXPECT_TRUE(sorted.IsDone());
    sorted.First();
    EXPECT_TRUE(sorted.IsDone());
    EXPECT_STREQ(sorted.GetValue(), "");
}

TEST_F(DirectoryWalkerTest, SortModeOneOrdersByBaseAndKeepsTheSystemOrderOfEqualBases)
{
    // The system's order of the two names with the same base.
    CDirectoryWalker unsorted(m_temp.Text().c_str());
    std::vector<std::string> systemOrder;
    for (const std::string& name : Names(Walk(unsorted)))
        if (name == "a.x" || name == "a.y")
            systemOrder.push_back(name);
    ASSERT_EQ(systemOrder.size(), 2u);

    CSortedDirectoryWalker walker(m_temp.Text().c_str(), 1);
    const std::vector<std::string> names = Names(Walk(walker));
    const auto position = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(position("a.txt"), position("ab.txt"));
    // a.x and a.y both have the base a, so they compare as equal and must stay in the order the
    // unsorted walker gave. That order depends on the file system, so it is read and not assumed.
    EXPECT_LT(position(systemOrder[0]), position(systemOrder[1]));
    EXPECT_EQ(names.size(), 11u);
}

TEST_F(DirectoryWalkerTest, OtherSortModesCompareWholeNamesBytewise)
{
    CSortedDirectoryWalker walker(m_temp.Text().c_str(), 0);
    const std::vector<Listed> listed = Walk(walker);
    // B (0x42) sorts before a (0x61), and a.y before ab.txt because the dot (0x2E) is below b
    // (0x62). The checks on back() below rely on link being the last name.
    const std::vector<std::string> expected = {".",   "..",     "B",     "a",      "a.txt", "a.x",
                                               "a.y", "ab.txt", "b.txt", "folder", "link"};
    EXPECT_EQ(Names(listed), expected);
    const auto folder = std::find_if(listed.begin(), listed.end(), [](const Listed& e) { return e.name == "folder"; });
    ASSERT_NE(folder, listed.end());
    EXPECT_TRUE(folder->isFolder);
    EXPECT_TRUE(listed.back().isLink);
    EXPECT_FALSE(listed.back().isFolder);
}

TEST(SortedDirectoryWalkerOrderTest, ModeOneComparesBasesBeforeTheirLastDot)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool aFirst;
        bool bFirst;
    };
    // False in both directions means equal. a.b.c and a.b.d share the base a.b, while a.b.c
    // against a.c compares a.b with a, so a.c comes first. 0xC3 is above z (0x7A) when bytes count
    // as unsigned, so z.txt comes before that name.
    const Case cases[] = {
        {"a.txt", "ab.txt", true, false}, {"a.x", "a.y", false, false},           {"a.b.c", "a.b.d", false, false},
        {"a.b.c", "a.c", false, true},    {"B.txt", "a.txt", true, false},        {"a", "a.txt", true, false},
        {"abc", "ab.txt", false, true},   {"\xC3\xA9.txt", "z.txt", false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CSortedDirectoryWalker::Precedes(c.a, c.b, 1), c.aFirst) << c.a << " / " << c.b;
        EXPECT_EQ(CSortedDirectoryWalker::Precedes(c.b, c.a, 1), c.bFirst) << c.b << " / " << c.a;
    }
    EXPECT_TRUE(CSortedDirectoryWalker::Precedes("B", "a", 0));
    EXPECT_TRUE(CSortedDirectoryWalker::Precedes("a.y", "a.z", 0));
    EXPECT_FALSE(CSortedDirectoryWalker::Precedes("\xC3\xA9", "z", 0)) << "bytes compare unsigned";
}

TEST(SortedDirectoryWalkerOrderTest, NamesWhoseOrderIsNotTransitiveStillSortSafely)
{
    // "a-.c" < "a-z" (whole names), "a-z" < "a.b" (whole names), yet
    // "a.b" < "a-.c" by base: a cycle the sort must survive.
    ScopedTempFolder temp;
    std::vector<std::string> created;
    for (int i = 0; i < 40; ++i)
    {
        for (const char* name : {"a-.c", "a-z", "a.b"})
        {
            const std::string unique = std::to_string(i) + name;
            temp.WriteFile(unique, "");
            created.push_back(unique);
        }
    }
    CSortedDirectoryWalker walker(temp.Text().c_str(), 1);
    std::vector<std::string> names = Names(Walk(walker));
    // No order is right for a cycle, so only the set of names counts: both lists are sorted
    // plainly and must hold the same 40 * 3 + 2 = 122 names, none lost or doubled.
    std::sort(names.begin(), names.end());
    created.push_back(".");
    created.push_back("..");
    std::sort(created.begin(), created.end());
    EXPECT_EQ(names, created);
}

} // namespace
} // namespace Orvex::System
