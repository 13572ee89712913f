/*
 * Checks how folder lists are built from separated text and how files are looked up in them. The
 * plain tests make their lists with AddFolders or the Folders helper, while the fixture lays out
 * three real folders in a temporary folder and keeps the list in the same order, so an expected
 * index is a folder's position. The search functions use the path as input and output: on a hit it
 * becomes the full path and the index is returned, on a miss the result is -1 and the text must
 * stay exactly as it was.
 */
#include "Orvex/CoreUtilities/FolderList.h"

#include "Orvex/System/IFindFileCheck.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Orvex::CoreUtilities
{
namespace
{

namespace fs = std::filesystem;
using Core::CCharString;
using Halvane::Testing::ScopedTempFolder;

TStringVector<> Folders(std::initializer_list<std::string> paths)
{
    TStringVector<> folders;
    for (const std::string& path : paths)
        folders.Add(CCharString(path.c_str()));
    return folders;
}

TEST(FolderListTest, AddFoldersNormalisesAndDropsEmptyPieces)
{
    TStringVector<> folders;
    // The text splits into five pieces. The empty one is dropped, and so is "./", which normalises
    // to nothing, so three remain.
    AddFolders(folders, "/a/b/;;C:\\presets\\;./;/x/../y", ';');
    ASSERT_EQ(folders.GetCount(), 3);
    EXPECT_STREQ(folders[0].GetString(), "/a/b");
    EXPECT_STREQ(folders[1].GetString(), "C:/presets");
    EXPECT_STREQ(folders[2].GetString(), "/y");
    // Null and empty text add nothing and keep the entries already present.
    AddFolders(folders, nullptr, ';');
    AddFolders(folders, "", ';');
    EXPECT_EQ(folders.GetCount(), 3);
}

TEST(FolderListTest, GetAtOrFirstFallsBackToTheFirstEntry)
{
    const TStringVector<> empty;
    EXPECT_TRUE(empty.IsEmpty());
    // With no first entry to fall back to, the result is null, so callers must be ready for it.
    EXPECT_EQ(empty.GetAtOrFirst(0), nullptr);

    const TStringVector<> folders = Folders({"/first", "/second"});
    EXPECT_FALSE(folders.IsEmpty());
    EXPECT_STREQ(folders.GetAtOrFirst(1), "/second");
    EXPECT_STREQ(folders.GetAtOrFirst(2), "/first");
    EXPECT_STREQ(folders.GetAtOrFirst(-1), "/first");
}

class FindFileInFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "one" stays empty while "two" and "three" hold the same relative file. A search without
        // preference must therefore pass index 0 and stop at 1, and a preference for 2 gives a
        // visibly different answer.
        fs::create_directories(m_temp / "one");
        fs::create_directories(m_temp / "two/sub");
        fs::create_directories(m_temp / "three/sub");
        m_temp.WriteFile("two/sub/only-in-two.txt", "");
        m_temp.WriteFile("three/sub/only-in-two.txt", "");
        m_folders = Folders({m_temp / "one", m_temp / "two", m_temp / "three"});
    }

    ScopedTempFolder m_temp;
    TStringVector<> m_folders;
};

TEST_F(FindFileInFoldersTest, ARelativePathThatExistsOnlyUnderTheSecondFolderGivesIndexOne)
{
    CCharString path("sub/only-in-two.txt");
    EXPECT_EQ(FindFileInFolders(m_folders, path, true, -1), 1);
    EXPECT_EQ(std::string(path.GetString()), m_temp / "two/sub/only-in-two.txt");
}

TEST_F(FindFileInFoldersTest, ThePreferredFolderIsTriedFirst)
{
    // The backslash also checks that the path is matched and returned with forward slashes.
    CCharString path("sub\\only-in-two.txt");
    EXPECT_EQ(FindFileInFolders(m_folders, path, true, 2), 2);
    EXPECT_EQ(std::string(path.GetString()), m_temp / "three/sub/only-in-two.txt");

    CCharString anyPath("not-there.txt");
    // With false the file need not exist, so the preferred folder is taken at once.
    EXPECT_EQ(FindFileInFolders(m_folders, anyPath, false, 1), 1);
    EXPECT_EQ(std::string(anyPath.GetString()), m_temp / "two/not-there.txt");
    CCharString invalidPreferred("not-there.txt");
    // Index 7 lies outside the three entries, so it counts as no preference and the first folder
    // wins.
    EXPECT_EQ(FindFileInFolders(m_folders, invalidPreferred, false, 7), 0);
}

TEST_F(FindFileInFoldersTest, LeavesThePathWhenNothingFits)
{
    CCharString missing("sub/missing.txt");
    EXPECT_EQ(FindFileInFolders(m_folders, missing, true, 0), -1);
    EXPECT_STREQ(missing.GetString(), "sub/missing.txt");

    // An absolute path is not joined to a folder, and the "/./" in it must survive because a miss
    // does not even normalise the path.
    CCharString absolute("/abs/./x");
    EXPECT_EQ(FindFileInFolders(m_folders, absolute, false, 0), -1);
    EXPECT_STREQ(absolute.GetString(), "/abs/./x");

    CCharString relative("x");
    EXPECT_EQ(FindFileInFolders(TStringVector<>(), relative, false, 0), -1);
}

// Accepts each candidate, so a failed search that uses it cannot be put down to the check.
class AcceptEverything : public System::IFindFileCheck
{
public:
    bool Check(const char*, const char*) override { return true; }
};

TEST_F(FindFileInFoldersTest, RecursiveSearchUsesTheFileNameAndThePreference)
{
    // Only the last component counts: no folder contains "anything", yet the file is found below
    // "sub".
    CCharString path("anything/only-in-two.txt");
    EXPECT_EQ(FindFileInFoldersRecursive(m_folders, path, -1, nullptr), 1);
    EXPECT_EQ(std::string(path.GetString()), m_temp / "two/sub/only-in-two.txt");

    CCharString preferred("only-in-two.txt");
    EXPECT_EQ(FindFileInFoldersRecursive(m_folders, preferred, 2, nullptr), 2);
    EXPECT_EQ(std::string(preferred.GetString()), m_temp / "three/sub/only-in-two.txt");

    CCharString missing("missing.txt");
    EXPECT_EQ(FindFileInFoldersRecursive(m_folders, missing, -1, nullptr), -1);
    EXPECT_STREQ(missing.GetString(), "missing.txt");

    // "/" has no file name to look for, so the search fails even though the check would accept
    // whatever it was given.
    CCharString noName("/");
    AcceptEverything check;
    EXPECT_EQ(FindFileInFoldersRecursive(m_folders, noName, -1, &check), -1);
    EXPECT_STREQ(noName.GetString(), "/");
}

TEST(FolderListTest, FindFolderIndexMakesThePathRelativeToTheFirstHolder)
{
    // "/user" precedes the longer match "/user/presets", so index 1 shows that the first holder
    // wins, not the deepest. Letter case is ignored for the match but kept in the remainder.
    const TStringVector<> folders = Folders({"/factory/presets", "/user", "/user/presets"});
    CCharString path("/User/Presets/a.preset");
    EXPECT_EQ(FindFolderIndex(folders, path), 1);
    EXPECT_STREQ(path.GetString(), "Presets/a.preset");

    CCharString outside("/elsewhere/./a.preset");
    EXPECT_EQ(FindFolderIndex(folders, outside), -1);
    EXPECT_STREQ(outside.GetString(), "/elsewhere/./a.preset");
}

} // namespace
} // namespace Orvex::CoreUtilities
