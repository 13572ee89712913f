/*
 * Exercises the file system functions on real files, folders, links and pipes, checking results
 * with std::filesystem rather than with the functions under test. Each test builds its own
 * temporary folder, so no state passes between tests. The recurring question is whether a call
 * acts on a link or on what the link names: existence, kind, identity and path resolution follow
 * links, while link detection, copying onto a link and removal act on the link itself. Null, empty
 * and missing paths must give false, not a crash.
 */
#include "Platform/OS/FileSystem.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

namespace Platform::OS
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ReadWholeFile;
using Halvane::Testing::ScopedTempFolder;

TEST(FileSystemTest, ExistenceAndKindFollowLinksExceptIsSymbolicLink)
{
    ScopedTempFolder temp;
    const std::string file = temp.WriteFile("file.txt", "x");
    fs::create_directory(temp / "folder");
    fs::create_symlink(temp / "folder", temp / "folderLink");
    fs::create_symlink(temp / "missing", temp / "dangling");

    EXPECT_TRUE(PathExists(file.c_str()));
    EXPECT_FALSE(IsDirectory(file.c_str()));
    EXPECT_TRUE(IsDirectory((temp / "folderLink").c_str()));
    EXPECT_TRUE(IsSymbolicLink((temp / "folderLink").c_str()));
    EXPECT_FALSE(IsSymbolicLink((temp / "folder").c_str()));
    // A dangling link shows the difference: PathExists looks for the target, which is missing,
    // while IsSymbolicLink looks at the link and finds it.
    EXPECT_FALSE(PathExists((temp / "dangling").c_str()));
    EXPECT_TRUE(IsSymbolicLink((temp / "dangling").c_str()));
    EXPECT_FALSE(PathExists(nullptr));
    EXPECT_FALSE(PathExists(""));
    EXPECT_FALSE(IsDirectory(nullptr));
}

TEST(FileSystemTest, FileIdentityIsSharedThroughLinksOnly)
{
    ScopedTempFolder temp;
    fs::create_directory(temp / "folder");
    fs::create_directory(temp / "other");
    fs::create_symlink(temp / "folder", temp / "folderLink");
    fs::create_symlink(temp / "missing", temp / "dangling");

    std::uint64_t device[3] = {};
    std::uint64_t inode[3] = {};
    ASSERT_TRUE(GetFileIdentity((temp / "folder").c_str(), device[0], inode[0]));
    ASSERT_TRUE(GetFileIdentity((temp / "folderLink").c_str(), device[1], inode[1]));
    ASSERT_TRUE(GetFileIdentity((temp / "other").c_str(), device[2], inode[2]));
    EXPECT_EQ(device[0], device[1]);
    EXPECT_EQ(inode[0], inode[1]);
    // Only the inode is compared here, since both folders were just made in one parent and share a
    // device. In general an object is identified by the pair, as inode numbers repeat between file
    // systems.
    EXPECT_NE(inode[0], inode[2]);
    for (const std::string& path : {temp / "dangling", temp / "missing", std::string()})
        EXPECT_FALSE(GetFileIdentity(path.c_str(), device[0], inode[0])) << path;
    EXPECT_FALSE(GetFileIdentity(nullptr, device[0], inode[0]));
}

TEST(FileSystemTest, CopyFileContentsOverwritesAndRefusesNonFiles)
{
    ScopedTempFolder temp;
    const std::string source = temp.WriteFile("source.txt", "new content");
    // The old text has 26 characters and the new one 11, so a copy that wrote over the start
    // without dropping the rest would leave 15 old characters behind and fail the comparison.
    const std::string destination = temp.WriteFile("destination.txt", "old content that is longer");
    ASSERT_TRUE(CopyFileContents(source.c_str(), destination.c_str()));
    EXPECT_EQ(ReadWholeFile(destination), "new content");

    fs::create_directory(temp / "folder");
    EXPECT_FALSE(CopyFileContents((temp / "folder").c_str(), (temp / "copy").c_str()));
    EXPECT_FALSE(CopyFileContents(source.c_str(), (temp / "folder").c_str()));
    // A missing source must fail too, and a null destination is refused even though the source is
    // good.
    EXPECT_FALSE(CopyFileContents((temp / "missing").c_str(), (temp / "copy").c_str()));
    EXPECT_FALSE(CopyFileContents(source.c_str(), nullptr));

    // Reading a pipe would block for ever.
    const std::string pipe = temp / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(CopyFileContents(pipe.c_str(), (temp / "copy").c_str()));
}

TEST(FileSystemTest, CopyFileContentsReplacesALinkInsteadOfWritingThroughIt)
{
    ScopedTempFolder temp;
    const std::string source = temp.WriteFile("source.txt", "copied");
    const std::string outside = temp.WriteFile("outside.txt", "must survive");
    const std::string link = temp / "link.txt";
    // Opening this name for writing would follow the link and change outside.txt. The copy must
    // therefore take the link's place as a regular file of its own.
    fs::create_symlink(outside, link);

    ASSERT_TRUE(CopyFileContents(source.c_str(), link.c_str()));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(link), "copied");
    EXPECT_EQ(ReadWholeFile(outside), "must survive");
}

TEST(FileSystemTest, CopySymbolicLinkKeepsTheTargetText)
{
    ScopedTempFolder temp;
    // The target is relative and does not exist. A copy that resolved it, or made it absolute,
    // would fail here or give a different text from read_symlink.
    fs::create_symlink("../relative/target", temp / "link");
    temp.WriteFile("existing", "replaced by the link");

    ASSERT_TRUE(CopySymbolicLink((temp / "link").c_str(), (temp / "copy").c_str()));
    EXPECT_EQ(fs::read_symlink(temp / "copy"), "../relative/target");
    // An existing file gives way to the new link, but a folder at the destination, tried below,
    // does not.
    ASSERT_TRUE(CopySymbolicLink((temp / "link").c_str(), (temp / "existing").c_str()));
    EXPECT_TRUE(fs::is_symlink(temp / "existing"));

    fs::create_directory(temp / "folder");
    EXPECT_FALSE(CopySymbolicLink((temp / "link").c_str(), (temp / "folder").c_str()));
    EXPECT_FALSE(CopySymbolicLink((temp / "existing").c_str(), nullptr));
    const std::string plain = temp.WriteFile("plain", "");
    // The source must itself be a link; a plain file is not copied as a fallback.
    EXPECT_FALSE(CopySymbolicLink(plain.c_str(), (temp / "other").c_str()));
}

TEST(FileSystemTest, RemoveFileRemovesLinksNotTargetsAndRefusesFolders)
{
    ScopedTempFolder temp;
    const std::string target = temp.WriteFile("target.txt", "stays");
    fs::create_symlink(target, temp / "link");
    fs::create_directory(temp / "folder");

    EXPECT_TRUE(RemoveFile((temp / "link").c_str()));
    // symlink_status looks at the name itself, so a link left behind would be noticed whatever
    // became of its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link")));
    EXPECT_EQ(ReadWholeFile(target), "stays");
    EXPECT_FALSE(RemoveFile((temp / "folder").c_str()));
    EXPECT_TRUE(fs::is_directory(temp / "folder"));
    EXPECT_FALSE(RemoveFile((temp / "missing").c_str()));
}

TEST(FileSystemTest, MakeAndRemoveDirectory)
{
    ScopedTempFolder temp;
    const std::string folder = temp / "made";
    EXPECT_TRUE(MakeDirectory(folder.c_str()));
    EXPECT_TRUE(MakeDirectory(folder.c_str())) << "an existing folder is no failure";
    const std::string file = temp.WriteFile("file", "");
    EXPECT_FALSE(MakeDirectory(file.c_str())) << "a file is not a folder";
    // Only the last part of the path is made. With the parent "missing" absent the call fails, so
    // callers have to create folders from the top down.
    EXPECT_FALSE(MakeDirectory((temp / "missing/child").c_str()));

    temp.WriteFile("made/content", "");
    EXPECT_FALSE(RemoveDirectory(folder.c_str())) << "only empty folders are removed";
    fs::remove(temp / "made/content");
    EXPECT_TRUE(RemoveDirectory(folder.c_str()));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(FileSystemTest, ResolvePathFollowsLinksAndKeepsTheMissingRest)
{
    ScopedTempFolder temp;
    fs::create_directories(temp / "real/sub");
    fs::create_symlink(temp / "real", temp / "alias");
    // The temporary folder may itself be reached through a link, so the expected path is made
    // canonical before it is compared with a resolved one.
    const std::string real = fs::canonical(temp.Path() / "real").string();

    std::string resolved;
    // Traced: "alias" leads to "real", "sub/.." cancels out, "missing" does not exist, so it and
    // "x" are kept as text, and the final slash is dropped. That leaves real + "/missing/x".
    ASSERT_TRUE(ResolvePath((temp / "alias/sub/../missing/x/").c_str(), resolved));
    EXPECT_EQ(resolved, real + "/missing/x");
    ASSERT_TRUE(ResolvePath((temp / "alias").c_str(), resolved));
    EXPECT_EQ(resolved, real);
    EXPECT_FALSE(ResolvePath("", resolved));
    EXPECT_FALSE(ResolvePath(nullptr, resolved));
}

TEST(FileSystemTest, CreateUniqueFileMakesDistinctNewFiles)
{
    ScopedTempFolder temp;
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i)
    {
        std::string path;
        ASSERT_TRUE(CreateUniqueFile(temp.Text().c_str(), "abc", ".tmp", path));
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.rfind("abc", 0), 0u) << name;
        // Three characters of prefix, six that vary and four of suffix make 13, as in "abc" + six
        // + ".tmp".
        EXPECT_EQ(name.size(), 3u + 6u + 4u) << name;
        EXPECT_EQ(fs::path(path).parent_path(), temp.Path());
        names.insert(path);
    }
    // The files are left in place during the loop, so each call has to find a name not yet taken;
    // a repeated path would make the set smaller than five.
    EXPECT_EQ(names.size(), 5u);

    // A prefix holding a slash could put the file outside the given folder, so it is refused. The
    // preset text shows that a failure clears the output path instead of keeping an old value.
    std::string path = "unchanged";
    EXPECT_FALSE(CreateUniqueFile(temp.Text().c_str(), "../escape", "", path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(CreateUniqueFile((temp / "missing").c_str(), "a", "", path));
    EXPECT_FALSE(CreateUniqueFile(nullptr, "a", "", path));
}

} // namespace
} // namespace Platform::OS
