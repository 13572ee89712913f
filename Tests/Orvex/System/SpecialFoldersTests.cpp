/*
 * Checks how the folder functions pick a path from the environment, create it and return it as a
 * heap buffer that the caller must free with delete[]. Each test points the XDG variables and HOME
 * into its own temporary folder, so the user's real folders are left alone. Most results go
 * through one helper that frees the buffer and gives a string to compare. The later tests cover
 * paths built from a base, a vendor and a product, and those named after the running program.
 */
#include "Orvex/System/SpecialFolders.h"

#include "Orvex/System/CModuleInfo.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace Orvex::System
{
namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;

std::string Take(char* text)
{
    // Owns the buffer before the copy is made, so it is freed even if the copy throws. A null
    // result becomes a visible text, because a std::string must not be built from a null pointer.
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

std::string ThisProgramName()
{
    return CModuleInfo().GetFileName();
}

class SpecialFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_environment.Set("XDG_CONFIG_HOME", m_temp / "config");
        // The trailing slash is deliberate: the expected results have none, so it must be
        // stripped.
        m_environment.Set("XDG_DOCUMENTS_DIR", m_temp / "documents/");
        m_environment.Set("HOME", m_temp / "home");
    }

    ScopedTempFolder m_temp;
    // Declared after the folder and so destroyed before it, while the paths it set still exist.
    ScopedEnvironment m_environment;
};

TEST_F(SpecialFoldersTest, UserFoldersFollowTheXdgVariablesAndAreMade)
{
    EXPECT_EQ(Take(GetAppDataFolder()), m_temp / "config");
    EXPECT_TRUE(fs::is_directory(m_temp / "config"));
    EXPECT_EQ(Take(GetDocumentsFolder()), m_temp / "documents");
    EXPECT_TRUE(fs::is_directory(m_temp / "documents"));
}

TEST_F(SpecialFoldersTest, WithoutVariablesTheyLieUnderHome)
{
    m_environment.Unset("XDG_CONFIG_HOME");
    // A relative value counts as not set, so the documents folder falls back to the one under
    // HOME.
    m_environment.Set("XDG_DOCUMENTS_DIR", "relative/is/ignored");
    EXPECT_EQ(Take(GetAppDataFolder()), m_temp / "home/.config");
    EXPECT_EQ(Take(GetDocumentsFolder()), m_temp / "home/Documents");
    EXPECT_TRUE(fs::is_directory(m_temp / "home/Documents"));
}

TEST_F(SpecialFoldersTest, AFolderThatCannotBeMadeGivesAnEmptyText)
{
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    // The result is then an empty string, not null.
    m_temp.WriteFile("file", "");
    m_environment.Set("XDG_CONFIG_HOME", m_temp / "file/config");
    char* const folder = GetAppDataFolder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(Take(folder), "");
}

TEST_F(SpecialFoldersTest, TheBuffersHoldAtLeastAPathOfTheOldSize)
{
    char* const folder = GetAppDataFolder();
    ASSERT_NE(folder, nullptr);
    // Writing into the whole old-sized buffer is allowed.
    std::memset(folder, 'x', 259);
    // Indexes 0 to 258 are filled above and the terminator goes to 259, so the buffer must have at
    // least 260 bytes however short the path is.
    folder[259] = '\0';
    delete[] folder;
}

TEST_F(SpecialFoldersTest, ProgramFilesIsTheFolderOfTheRunningProgram)
{
    const std::string program = CModuleInfo().GetPath();
    // Cuts at the last slash: "/opt/app/tool" gives "/opt/app".
    const std::string folder = program.substr(0, program.rfind('/'));
    EXPECT_EQ(Take(GetProgramFilesFolder()), folder);
    EXPECT_EQ(Take(GetProgramFilesX86Folder()), folder);
    EXPECT_EQ(Take(GetProgramFiles64Folder()), folder);
}

TEST_F(SpecialFoldersTest, MakeFolderPathMakesEachLevel)
{
    // The base does not exist yet either, so the first call has to create it along with both
    // levels below.
    const std::string base = m_temp / "base";
    EXPECT_EQ(Take(MakeFolderPath(base.c_str(), "Vendor", "Product")), base + "/Vendor/Product");
    EXPECT_TRUE(fs::is_directory(base + "/Vendor/Product"));
    // An empty or null middle part is left out without a doubled slash, while one that holds a
    // slash becomes several nested folders.
    EXPECT_EQ(Take(MakeFolderPath(base.c_str(), "", "Other")), base + "/Other");
    EXPECT_TRUE(fs::is_directory(base + "/Other"));
    EXPECT_EQ(Take(MakeFolderPath(base.c_str(), nullptr, "Third")), base + "/Third");
    EXPECT_EQ(Take(MakeFolderPath(base.c_str(), "deep/sub", "Leaf")), base + "/deep/sub/Leaf");
    EXPECT_TRUE(fs::is_directory(base + "/deep/sub/Leaf"));
}

TEST_F(SpecialFoldersTest, MakeFolderPathMakesNothingUnderARelativeBase)
{
    const fs::path before = fs::current_path();
    // A relative path resolves against the current folder, so anything created by mistake would
    // show up in the temporary one. The setting is process-wide and is put back before the checks.
    fs::current_path(m_temp.Path());
    const std::string path = Take(MakeFolderPath("", "Vendor", "Product"));
    const bool made = fs::exists(m_temp / "Vendor");
    fs::current_path(before);
    EXPECT_EQ(path, "Vendor/Product");
    EXPECT_FALSE(made);
}

TEST_F(SpecialFoldersTest, MakeFolderPathGoesOnAfterAFailedLevel)
{
    m_temp.WriteFile("blocked", "");
    // The base is a file, so no level can be created, yet the full path is still returned. A
    // caller cannot tell from the text that the folder exists.
    const std::string base = m_temp / "blocked";
    EXPECT_EQ(Take(MakeFolderPath(base.c_str(), "a", "b")), base + "/a/b");
    EXPECT_FALSE(fs::exists(base + "/a"));
}

TEST_F(SpecialFoldersTest, ModuleFoldersUseTheModuleName)
{
    const std::string name = ThisProgramName();
    EXPECT_EQ(Take(GetModuleAppDataFolder("Maker")), m_temp / ("config/Maker/" + name));
    EXPECT_TRUE(fs::is_directory(m_temp / ("config/Maker/" + name)));
    // An empty maker drops its level, so the program's folder lies directly under the config
    // folder.
    EXPECT_EQ(Take(GetModuleAppDataFolder("")), m_temp / ("config/" + name));
    EXPECT_EQ(Take(GetModuleDocumentsFolder("Maker")), m_temp / ("documents/Maker/" + name));
    EXPECT_TRUE(fs::is_directory(m_temp / ("documents/Maker/" + name)));
    EXPECT_EQ(Take(GetDocumentsSubFolder("Vendor", "Product")), m_temp / "documents/Vendor/Product");
    EXPECT_TRUE(fs::is_directory(m_temp / "documents/Vendor/Product"));
    EXPECT_EQ(Take(GetDocumentsSubFolder("", "Product")), m_temp / "documents/Product");
}

} // namespace
} // namespace Orvex::System
