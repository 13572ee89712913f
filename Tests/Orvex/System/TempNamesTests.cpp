/*
 * Checks the functions that produce temporary names, which differ in what they leave on disk: a
 * bare path, an empty file or an empty folder. Each test directs TMPDIR to its own folder, so
 * results can be checked there. On success the caller owns the returned buffer and frees it with
 * delete[].
 */
#include "Orvex/System/TempNames.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace Orvex::System
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;

class TempNamesTest : public ::testing::Test
{
protected:
    // TMPDIR ends in a slash here, yet each result must still be a direct child of the folder.
    void SetUp() override { m_environment.Set("TMPDIR", m_temp.Text() + "/"); }

    ScopedTempFolder m_temp;
    ScopedEnvironment m_environment;
};

TEST_F(TempNamesTest, TempFolderPathIsAFreshUuidInTheTemporaryFolder)
{
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i)
    {
        char* path = nullptr;
        ASSERT_TRUE(MakeTempFolderPath("ignored", &path));
        const std::unique_ptr<char[]> owned(path);
        const fs::path made(path);
        EXPECT_EQ(made.parent_path(), m_temp.Path());
        const std::string name = made.filename().string();
        // A UUID's text is 8-4-4-4-12 digits plus four hyphens, 36 characters, which leaves no
        // room for the given prefix. Index 14 opens the third group and holds the version; 4 means
        // random.
        EXPECT_EQ(name.size(), 36u) << name;
        EXPECT_EQ(name[14], '4') << name;
        EXPECT_FALSE(fs::exists(made)) << "nothing is created";
        seen.insert(path);
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_FALSE(MakeTempFolderPath(nullptr, nullptr));
}

TEST_F(TempNamesTest, TempFileNameCreatesAnEmptyFileWithThePrefix)
{
    char* path = nullptr;
    ASSERT_TRUE(MakeTempFileName("hal", &path));
    const std::unique_ptr<char[]> owned(path);
    const fs::path made(path);
    EXPECT_EQ(made.parent_path(), m_temp.Path());
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(made.filename().string().rfind("hal", 0), 0u);
    EXPECT_EQ(made.extension(), ".tmp");

    char* second = nullptr;
    ASSERT_TRUE(MakeTempFileName("hal", &second));
    const std::unique_ptr<char[]> secondOwned(second);
    // The first file still exists, so the second call must find another name.
    EXPECT_STRNE(path, second);
}

TEST_F(TempNamesTest, TempFileNameFailsCleanly)
{
    // A dummy non-null value, never dereferenced, shows that failure itself writes null to the
    // output.
    char* path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(MakeTempFileName("../x", &path));
    EXPECT_EQ(path, nullptr);
    m_environment.Set("TMPDIR", m_temp / "missing");
    path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(MakeTempFileName("hal", &path));
    EXPECT_EQ(path, nullptr);
    EXPECT_FALSE(MakeTempFileName("hal", nullptr));
}

TEST_F(TempNamesTest, TempFolderIsCreatedEmptyForItsOwnerOnly)
{
    char* path = nullptr;
    ASSERT_TRUE(MakeTempFolder("export", &path));
    const std::unique_ptr<char[]> owned(path);
    const fs::path made(path);
    EXPECT_EQ(made.parent_path(), m_temp.Path());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_empty(made));
    EXPECT_EQ(made.filename().string().rfind("export", 0), 0u);
    // The mask drops the set-id and sticky bits, leaving the nine permission bits to equal 0700.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);

    char* second = nullptr;
    ASSERT_TRUE(MakeTempFolder("export", &second));
    const std::unique_ptr<char[]> secondOwned(second);
    EXPECT_STRNE(path, second);

    char* refused = reinterpret_cast<char*>(1);
    EXPECT_FALSE(MakeTempFolder("a/b", &refused));
    EXPECT_EQ(refused, nullptr);
    m_environment.Set("TMPDIR", m_temp / "missing");
    EXPECT_FALSE(MakeTempFolder("export", &refused));
    EXPECT_EQ(refused, nullptr);
}

} // namespace
} // namespace Orvex::System
