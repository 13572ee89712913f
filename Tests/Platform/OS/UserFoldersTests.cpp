/*
 * Checks how the user's folders are found from environment variables and what they fall back on.
 * One parameterized suite runs the same rules for the config, documents and temp folders: an
 * absolute path wins, anything else is ignored. Separate tests cover the home folder, on which two
 * of those fallbacks are built.
 */
#include "Platform/OS/UserFolders.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform::OS
{
namespace
{

using Halvane::Testing::ScopedEnvironment;

struct FolderCase
{
    const char* variable;
    std::string (*get)();
    // The folder expected below HOME when the variable is unusable; null means that /tmp is
    // expected instead.
    const char* homeFallback;
};

class UserFoldersTest : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(UserFoldersTest, AnAbsoluteVariableWinsWithoutTrailingSlashes)
{
    ScopedEnvironment environment;
    environment.Set(GetParam().variable, "/some/where//");
    EXPECT_EQ(GetParam().get(), "/some/where");
    environment.Set(GetParam().variable, "/");
    // The root keeps its slash: trimming all trailing slashes would leave an empty path.
    EXPECT_EQ(GetParam().get(), "/");
}

TEST_P(UserFoldersTest, EmptyOrRelativeVariablesAreIgnored)
{
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/tester");
    for (const char* value : {"", "relative/folder", "~/x"})
    {
        environment.Set(GetParam().variable, value);
        const std::string expected =
            GetParam().homeFallback != nullptr ? std::string("/home/tester/") + GetParam().homeFallback : "/tmp";
        EXPECT_EQ(GetParam().get(), expected) << "value \"" << value << "\"";
    }
    environment.Unset(GetParam().variable);
    EXPECT_FALSE(GetParam().get().empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, UserFoldersTest,
                         ::testing::Values(FolderCase{"XDG_CONFIG_HOME", &GetUserConfigFolder, ".config"},
                                           FolderCase{"XDG_DOCUMENTS_DIR", &GetUserDocumentsFolder, "Documents"},
                                           FolderCase{"TMPDIR", &GetTempFolder, nullptr}));

TEST(UserFoldersHomeTest, HomeComesFromTheVariableElseTheAccount)
{
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/tester/");
    EXPECT_EQ(GetHomeFolder(), "/home/tester");
    // A relative HOME counts as none, so this value and the one after Unset must be the same.
    environment.Set("HOME", "not/absolute");
    const std::string fromAccount = GetHomeFolder();
    EXPECT_FALSE(fromAccount.empty());
    EXPECT_EQ(fromAccount[0], '/');
    environment.Unset("HOME");
    EXPECT_EQ(GetHomeFolder(), fromAccount);
}

TEST(UserFoldersHomeTest, HomeAtTheRootGivesNoDoubleSlash)
{
    ScopedEnvironment environment;
    environment.Set("HOME", "/");
    environment.Unset("XDG_CONFIG_HOME");
    // Joining "/" and ".config" with a plain slash between them would give "//.config".
    EXPECT_EQ(GetUserConfigFolder(), "/.config");
}

} // namespace
} // namespace Platform::OS
