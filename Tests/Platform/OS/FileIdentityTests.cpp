/*
 * Checks GetFileIdentity against real objects in a temporary folder: a folder, a link to it, a
 * plain file, a named pipe and a dangling link. A successful lookup fills a FileIdentity, which is
 * then compared through SameObject and its kind flags. A failed lookup must return false and leave
 * the caller's record alone.
 */
#include "Platform/OS/FileIdentity.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace Platform::OS
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedTempFolder;

TEST(FileIdentityTest, LinksLeadToTheObjectTheyNameWithItsKind)
{
    ScopedTempFolder temp;
    const std::string file = temp.WriteFile("file.txt", "x");
    fs::create_directory(temp / "folder");
    fs::create_directory_symlink(temp / "folder", temp / "folderLink");
    fs::create_symlink(temp / "missing", temp / "dangling");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);

    FileIdentity folder;
    FileIdentity link;
    FileIdentity plain;
    FileIdentity pipe;
    ASSERT_TRUE(GetFileIdentity((temp / "folder").c_str(), folder));
    ASSERT_TRUE(GetFileIdentity((temp / "folderLink").c_str(), link));
    ASSERT_TRUE(GetFileIdentity(file.c_str(), plain));
    ASSERT_TRUE(GetFileIdentity((temp / "pipe").c_str(), pipe));
    EXPECT_TRUE(folder.SameObject(link));
    EXPECT_FALSE(folder.SameObject(plain));
    EXPECT_TRUE(link.isFolder);
    EXPECT_FALSE(link.isRegularFile);
    EXPECT_TRUE(plain.isRegularFile);
    // Both flags may be false at once, so code that sees isFolder unset must not take the object
    // for a regular file.
    EXPECT_FALSE(pipe.isRegularFile);
    EXPECT_FALSE(pipe.isFolder);

    // The same record goes through all the failing calls, so the 42 still there at the end shows
    // that none of them wrote to inode.
    FileIdentity untouched;
    untouched.inode = 42;
    for (const std::string& path : {temp / "dangling", temp / "missing", std::string()})
        EXPECT_FALSE(GetFileIdentity(path.c_str(), untouched)) << path;
    EXPECT_FALSE(GetFileIdentity(nullptr, untouched));
    EXPECT_EQ(untouched.inode, 42u);
}

} // namespace
} // namespace Platform::OS
