/*
 * Tests the functions that check, copy, create, delete and find files and folders, and the one
 * that shows a path on the desktop. The file tests work in a temporary folder and compare what a
 * function returns with what it left on disk. Links get special attention: copying and deleting
 * must treat them as entries of their own and leave what they point to unchanged. The tests for
 * ShowInExplorer put recording programs in place of real ones and compare the arguments that those
 * received.
 */
#include "Orvex/System/FilesAndFolders.h"

#include "Orvex/System/IFindFileCheck.h"
#include "Support/RecordingProgram.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace Orvex::System
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::PathWithFirst;
using Halvane::Testing::ReadWholeFile;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Halvane::Testing::WaitForArguments;
using Halvane::Testing::WriteRecordingProgram;

TEST(FilesAndFoldersTest, ExistenceAndFolders)
{
    ScopedTempFolder temp;
    const std::string file = temp.WriteFile("file.txt", "x");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_TRUE(FileExists(temp.Text().c_str()));
    EXPECT_FALSE(FileExists((temp / "missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(IsFolder(temp.Text().c_str()));
    EXPECT_FALSE(IsFolder(file.c_str()));
    EXPECT_FALSE(IsFolder(nullptr));
}

TEST(FilesAndFoldersTest, CopyAndDeleteFiles)
{
    ScopedTempFolder temp;
    const std::string source = temp.WriteFile("a.txt", "content");
    // The old content (24 characters) is longer than the new (7), so a copy that did not cut the
    // file off would leave a tail behind.
    const std::string destination = temp.WriteFile("b.txt", "older and longer content");
    EXPECT_TRUE(CopyFile(source.c_str(), destination.c_str()));
    EXPECT_EQ(ReadWholeFile(destination), "content");
    EXPECT_FALSE(CopyFile((temp / "missing").c_str(), destination.c_str()));
    EXPECT_FALSE(CopyFile(temp.Text().c_str(), (temp / "c.txt").c_str()));

    EXPECT_TRUE(DeleteFile(destination.c_str()));
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(DeleteFile(destination.c_str()));
    EXPECT_FALSE(DeleteFile(temp.Text().c_str())) << "a folder is not deleted as a file";
}

TEST(FilesAndFoldersTest, CreateFolderMakesEveryMissingLevel)
{
    ScopedTempFolder temp;
    // The .. is resolved in the text before any folder is made: a/b/../c/d/ becomes a/c/d, so a/b
    // is never created. The trailing slash adds no level.
    const std::string deep = temp / "a/b/../c/d/";
    EXPECT_TRUE(CreateFolder(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(temp / "a/c/d"));
    EXPECT_FALSE(fs::exists(temp / "a/b"));
    EXPECT_TRUE(CreateFolder(deep.c_str())) << "an existing folder is success";
    EXPECT_TRUE(CreateFolder((temp / "x\\y").c_str())) << "a document's separator";
    EXPECT_TRUE(fs::is_directory(temp / "x/y"));

    EXPECT_TRUE(CreateFolderIfMissing((temp / "single").c_str()));
    EXPECT_TRUE(CreateFolderIfMissing((temp / "single").c_str()));
    // Unlike CreateFolder, this makes one level only and fails when the parent is missing.
    EXPECT_FALSE(CreateFolderIfMissing((temp / "no/parent").c_str()));
}

TEST(FilesAndFoldersTest, CreateFolderFailsWhereAFileStands)
{
    ScopedTempFolder temp;
    const std::string file = temp.WriteFile("file", "keep");
    EXPECT_FALSE(CreateFolder(file.c_str()));
    EXPECT_FALSE(CreateFolder((temp / "file/below").c_str()));
    EXPECT_EQ(ReadWholeFile(file), "keep");
    EXPECT_FALSE(CreateFolder(""));
    EXPECT_FALSE(CreateFolder(nullptr));
}

TEST(FilesAndFoldersTest, CreateFolderFailsInAReadOnlyFolder)
{
    ScopedTempFolder temp;
    fs::create_directory(temp / "locked");
    fs::permissions(temp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // A user such as root can write in spite of the missing permission. The probe finds that out
    // and skips the test, since the failure expected below could not occur.
    if (CreateFolderIfMissing((temp / "locked/probe").c_str()))
        GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_FALSE(CreateFolder((temp / "locked/a/b").c_str()));
    fs::permissions(temp / "locked", fs::perms::owner_all);
}

// A tree with files, an empty folder, nested folders and links that point
// inside and outside the tree.
class FolderTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_temp / "tree/sub/deeper");
        fs::create_directories(m_temp / "tree/empty");
        fs::create_directories(m_temp / "outside/folder");
        m_temp.WriteFile("tree/top.txt", "top");
        m_temp.WriteFile("tree/sub/mid.txt", "mid");
        m_temp.WriteFile("tree/sub/deeper/low.txt", "low");
        m_temp.WriteFile("outside/secret.txt", "outside file");
        m_temp.WriteFile("outside/folder/inner.txt", "outside folder content");
        // Two links point out of the tree, and the third holds a path relative to its own folder.
        // Together they show whether an operation follows a link and whether a copy rewrites its
        // target.
        fs::create_symlink(m_temp / "outside/secret.txt", m_temp / "tree/fileLink");
        fs::create_directory_symlink(m_temp / "outside/folder", m_temp / "tree/sub/folderLink");
        fs::create_symlink("deeper/low.txt", m_temp / "tree/sub/relativeLink");
    }

    void ExpectOutsideIntact()
    {
        EXPECT_EQ(ReadWholeFile(m_temp / "outside/secret.txt"), "outside file");
        EXPECT_EQ(ReadWholeFile(m_temp / "outside/folder/inner.txt"), "outside folder content");
        // The number of entries catches a file that was written into the folder through a link,
        // which the two content checks would miss.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_temp / "outside/folder"), fs::directory_iterator()), 1);
    }

    ScopedTempFolder m_temp;
};

TEST_F(FolderTreeTest, CopyFolderCopiesFilesAndFoldersAndKeepsLinksAsLinks)
{
    const std::string copy = m_temp / "copy/nested";
    ASSERT_TRUE(CopyFolder((m_temp / "tree").c_str(), copy.c_str()));

    EXPECT_EQ(ReadWholeFile(copy + "/top.txt"), "top");
    EXPECT_EQ(ReadWholeFile(copy + "/sub/mid.txt"), "mid");
    EXPECT_EQ(ReadWholeFile(copy + "/sub/deeper/low.txt"), "low");
    EXPECT_TRUE(fs::is_directory(copy + "/empty"));
    ASSERT_TRUE(fs::is_symlink(copy + "/sub/folderLink"));
    // Links are compared by the target they store. relativeLink keeps its text deeper/low.txt and
    // so leads to the copied low.txt, not to the original.
    EXPECT_EQ(fs::read_symlink(copy + "/sub/folderLink"), m_temp.Path() / "outside/folder");
    ASSERT_TRUE(fs::is_symlink(copy + "/fileLink"));
    EXPECT_EQ(fs::read_symlink(copy + "/sub/relativeLink"), "deeper/low.txt");
    ExpectOutsideIntact();
}

TEST_F(FolderTreeTest, CopyFolderDoesNotWriteThroughLinksInTheDestination)
{
    const std::string destination = m_temp / "destination";
    fs::create_directories(destination);
    // The destination already has links where the source has a folder and a file.
    fs::create_directory_symlink(m_temp / "outside/folder", destination + "/sub");
    fs::create_symlink(m_temp / "outside/secret.txt", destination + "/top.txt");

    ASSERT_TRUE(CopyFolder((m_temp / "tree").c_str(), destination.c_str()));
    // Both links must have been replaced by a real folder and a real file. Following them would
    // put mid.txt into outside/folder and overwrite secret.txt with "top".
    EXPECT_FALSE(fs::is_symlink(destination + "/sub"));
    EXPECT_EQ(ReadWholeFile(destination + "/sub/mid.txt"), "mid");
    EXPECT_FALSE(fs::is_symlink(destination + "/top.txt"));
    EXPECT_EQ(ReadWholeFile(destination + "/top.txt"), "top");
    ExpectOutsideIntact();
}

TEST_F(FolderTreeTest, CopyFolderRefusesToCopyIntoItself)
{
    // A copy inside its source would meet its own output as it goes on. The refusal has to come
    // first, so not even the target folder may exist afterwards.
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "tree/sub/copy").c_str()));
    EXPECT_FALSE(fs::exists(m_temp / "tree/sub/copy"));
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "tree/./").c_str()));
    // Through a link that leads back into the source.
    fs::create_directory_symlink(m_temp / "tree", m_temp / "alias");
    // As text, alias/inside lies outside tree, but it resolves to tree/inside, so comparing the
    // given paths alone would not be enough.
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "alias/inside").c_str()));
    EXPECT_FALSE(fs::exists(m_temp / "tree/inside"));
}

// A sibling whose name starts with the source's name is not inside it.
TEST_F(FolderTreeTest, CopyFolderCopiesToASiblingThatSharesItsNamePrefix)
{
    const std::string sibling = m_temp / "tree-copy";
    ASSERT_TRUE(CopyFolder((m_temp / "tree").c_str(), sibling.c_str()));
    EXPECT_EQ(ReadWholeFile(sibling + "/sub/deeper/low.txt"), "low");
    ASSERT_TRUE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "tree2/").c_str()));
    EXPECT_EQ(ReadWholeFile(m_temp / "tree2/top.txt"), "top");
}

TEST_F(FolderTreeTest, CopyFolderFailsWithoutAFolderOnEitherSide)
{
    EXPECT_FALSE(CopyFolder((m_temp / "missing").c_str(), (m_temp / "copy").c_str()));
    EXPECT_FALSE(CopyFolder((m_temp / "tree/top.txt").c_str(), (m_temp / "copy").c_str()));
    EXPECT_FALSE(fs::exists(m_temp / "copy"));
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "tree/top.txt/x").c_str()));
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), nullptr));
    EXPECT_FALSE(CopyFolder(nullptr, (m_temp / "copy").c_str()));
}

TEST_F(FolderTreeTest, CopyFolderGoesOnAfterAFailedEntry)
{
    // A pipe is neither a regular file nor a folder nor a link, so it makes one entry fail. The
    // result must be false, yet the entries around it have to be copied.
    ASSERT_EQ(::mkfifo((m_temp / "tree/pipe").c_str(), 0600), 0);
    EXPECT_FALSE(CopyFolder((m_temp / "tree").c_str(), (m_temp / "copy").c_str()));
    EXPECT_EQ(ReadWholeFile(m_temp / "copy/top.txt"), "top");
    EXPECT_EQ(ReadWholeFile(m_temp / "copy/sub/deeper/low.txt"), "low");
    EXPECT_FALSE(fs::exists(m_temp / "copy/pipe"));
}

TEST_F(FolderTreeTest, DeleteFolderDeletesLinksButNeverTheirTargets)
{
    ASSERT_TRUE(DeleteFolder((m_temp / "tree/").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_temp / "tree")));
    ExpectOutsideIntact();
}

TEST_F(FolderTreeTest, DeleteFolderRefusesALinkToAFolder)
{
    fs::create_directory_symlink(m_temp / "outside", m_temp / "link");
    // With a slash at the end the system resolves link/ to the folder behind it. The slashes have
    // to be dropped before the test for a link, or the contents of outside would be deleted.
    for (const std::string& path : {m_temp / "link", m_temp / "link/", m_temp / "link//"})
        EXPECT_FALSE(DeleteFolder(path.c_str())) << path;
    EXPECT_TRUE(fs::is_symlink(m_temp / "link"));
    ExpectOutsideIntact();
    // These are real calls with the root folder, so the refusal must come before anything is
    // deleted.
    EXPECT_FALSE(DeleteFolder("/"));
    EXPECT_FALSE(DeleteFolder("//"));
    EXPECT_FALSE(DeleteFolder((m_temp / "tree/top.txt").c_str()));
    EXPECT_FALSE(DeleteFolder((m_temp / "missing").c_str()));
    EXPECT_FALSE(DeleteFolder(nullptr));
}

TEST_F(FolderTreeTest, DeleteFolderGoesOnAfterAFailedEntryAndReportsIt)
{
    // Without write permission on deeper, low.txt inside it cannot be removed, so deeper, sub and
    // tree have to stay too while everything else goes.
    fs::permissions(m_temp / "tree/sub/deeper", fs::perms::owner_read | fs::perms::owner_exec);
    if (DeleteFile((m_temp / "tree/sub/deeper/low.txt").c_str()))
        GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_FALSE(DeleteFolder((m_temp / "tree").c_str()));
    EXPECT_TRUE(fs::exists(m_temp / "tree/sub/deeper/low.txt"));
    EXPECT_FALSE(fs::exists(m_temp / "tree/top.txt"));
    EXPECT_FALSE(fs::exists(m_temp / "tree/sub/mid.txt"));
    ExpectOutsideIntact();
    // Write permission is given back so that the temporary folder can be removed with the file
    // still in it.
    fs::permissions(m_temp / "tree/sub/deeper", fs::perms::owner_all);
}

class RecordingCheck : public IFindFileCheck
{
public:
    explicit RecordingCheck(std::string wanted) : m_wanted(std::move(wanted)) {}
    bool Check(const char* folder, const char* name) override
    {
        // Written down before the answer is given, as folder|name; the bar marks where the name
        // starts, which the searches for |deeper or |. rely on.
        checked.push_back(std::string(folder) + "|" + name);
        return m_wanted == name;
    }
    std::vector<std::string> checked;

private:
    std::string m_wanted;
};

TEST_F(FolderTreeTest, FindFileRecursiveSearchesSubFoldersButNotLinkedOnes)
{
    // Starts as a value that is not null, so that a function that leaves the pointer alone is
    // noticed: on failure it has to become null.
    char* found = reinterpret_cast<char*>(1);
    ASSERT_TRUE(FindFileRecursive((m_temp / "tree").c_str(), "low.txt", &found, nullptr));
    // The path found is allocated as an array and belongs to the caller, who frees it with
    // delete[].
    const std::unique_ptr<char[]> owned(found);
    EXPECT_EQ(std::string(found), m_temp / "tree/sub/deeper/low.txt");

    char* notFound = reinterpret_cast<char*>(1);
    EXPECT_FALSE(FindFileRecursive((m_temp / "tree").c_str(), "inner.txt", &notFound, nullptr))
        << "the file lies behind a link to a folder outside the tree";
    EXPECT_EQ(notFound, nullptr);
    EXPECT_FALSE(FindFileRecursive((m_temp / "tree").c_str(), "LOW.TXT", &notFound, nullptr));
    EXPECT_FALSE(FindFileRecursive((m_temp / "missing").c_str(), "low.txt", &notFound, nullptr));
    EXPECT_FALSE(FindFileRecursive((m_temp / "tree").c_str(), "low.txt", nullptr, nullptr));
}

TEST_F(FolderTreeTest, FindFileRecursiveNeverAsksTheCheckAboutFolders)
{
    RecordingCheck check("mid.txt");
    char* found = nullptr;
    // With a check the name argument has no effect: no file is called ignored-with-a-check, and
    // the check accepts mid.txt.
    ASSERT_TRUE(FindFileRecursive((m_temp / "tree").c_str(), "ignored-with-a-check", &found, &check));
    const std::unique_ptr<char[]> owned(found);
    EXPECT_EQ(std::string(found), m_temp / "tree/sub/mid.txt");
    for (const std::string& entry : check.checked)
    {
        EXPECT_EQ(entry.find("|deeper"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("|empty"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("|."), std::string::npos) << entry;
    }
}

TEST(FindFileRecursiveTest, TheRootMayBeALinkToAFolder)
{
    ScopedTempFolder temp;
    fs::create_directory(temp / "real");
    temp.WriteFile("real/plugin.so", "");
    fs::create_directory_symlink(temp / "real", temp / "plugins");
    char* found = nullptr;
    ASSERT_TRUE(FindFileRecursive((temp / "plugins").c_str(), "plugin.so", &found, nullptr));
    const std::unique_ptr<char[]> owned(found);
    // The result starts with the root as it was given, plugins, and not with the folder real
    // behind it. A link is followed here because it is the root itself, not an entry below it.
    EXPECT_EQ(std::string(found), temp / "plugins/plugin.so");
}

class ShowInExplorerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(m_temp / "bin");
        m_xdgOpen = WriteRecordingProgram(m_temp, "bin/xdg-open");
        // The recording xdg-open is found before one of the system, so no real desktop window
        // opens. HOME names a folder that is not created, as only its path is compared.
        m_environment.Set("PATH", PathWithFirst(m_temp / "bin"));
        m_environment.Set("HOME", m_temp / "home");
    }

    ScopedTempFolder m_temp;
    ScopedEnvironment m_environment;
    std::string m_xdgOpen;
};

TEST_F(ShowInExplorerTest, WithoutProgramTheDesktopOpensThePathAsOneArgument)
{
    // Quotes, a semicolon, spaces and $( ) would be split or run by a shell. The recorder writes
    // each argument as <...> on its own line, so one such line shows that the path arrived whole.
    const std::string path = "/x/it's a \"file\"; $(rm -rf y).txt";
    ASSERT_TRUE(ShowInExplorer(path.c_str(), nullptr));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "<" + path + ">\n");
    ASSERT_TRUE(ShowInExplorer("/x/y.txt", ""));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "</x/y.txt>\n");
    EXPECT_FALSE(ShowInExplorer(nullptr, nullptr));
    EXPECT_FALSE(ShowInExplorer("", ""));
}

TEST_F(ShowInExplorerTest, ExplorerOpensTheFolderThatHoldsThePath)
{
    ASSERT_TRUE(ShowInExplorer("/x/y.txt", "explorer.exe"));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "</x>\n");
    // The trailing slash is dropped before the parent is taken: /x/folder/ gives /x, not
    // /x/folder. A file directly under the root gives / itself, and a null path gives HOME.
    ASSERT_TRUE(ShowInExplorer("/x/folder/", "explorer.exe"));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "</x>\n");
    ASSERT_TRUE(ShowInExplorer("/top.txt", "explorer.exe"));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "</>\n");
    ASSERT_TRUE(ShowInExplorer(nullptr, "explorer.exe"));
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "<" + (m_temp / "home") + ">\n");
}

TEST_F(ShowInExplorerTest, AnyOtherProgramGetsThePathAsItsOneArgument)
{
    const std::string program = WriteRecordingProgram(m_temp, "viewer");
    ASSERT_TRUE(ShowInExplorer("/x/a b.txt", program.c_str()));
    EXPECT_EQ(WaitForArguments(program), "</x/a b.txt>\n");
    // Quotes around the path are taken off, -rf becomes ./-rf so that the program cannot read it
    // as options, and a null path starts the program with no argument at all.
    ASSERT_TRUE(ShowInExplorer("\"/x/quoted name.txt\"", program.c_str()));
    EXPECT_EQ(WaitForArguments(program), "</x/quoted name.txt>\n");
    ASSERT_TRUE(ShowInExplorer("-rf", program.c_str()));
    EXPECT_EQ(WaitForArguments(program), "<./-rf>\n");
    ASSERT_TRUE(ShowInExplorer(nullptr, program.c_str()));
    EXPECT_EQ(WaitForArguments(program), "");
    EXPECT_FALSE(ShowInExplorer("/x", (m_temp / "no-such-program").c_str()));
}

TEST(FilesAndFoldersTest, EveryDesktopCountsAsWindows7OrLater)
{
    EXPECT_TRUE(IsWindows7OrLater());
}

} // namespace
} // namespace Orvex::System
