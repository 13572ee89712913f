/*
 * Checks how the filter finds its user, scripts and factory folders, expands path macros and reads
 * the input parameter limit from config.ini. The fixture redirects the environment to a temporary
 * folder first, so expected paths are built from Documents() and config files are written below
 * it. The limit that is kept per process is tested in child processes, the uncached read directly.
 */
#include "Filters/HalvaneFolders.h"

#include "Filters/FilterTestFolders.h"
#include "Orvex/Core/CCharString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{

using Halvane::Testing::FilterFoldersTest;
using Orvex::Core::CCharString;

class HalvaneFoldersTest : public FilterFoldersTest
{
protected:
    // The folder that results when neither vendor nor product is given.
    std::string UserFolder() const { return Documents() + "/Tollan Audio/Halvane"; }

    // Creates the folder first, because opening an ofstream does not create missing directories.
    // Earlier content is replaced, and the temporary stream closes at the end of its statement, so
    // the file is complete on return.
    void WriteConfig(const std::string& content) const
    {
        std::filesystem::create_directories(UserFolder());
        std::ofstream(UserFolder() + "/config.ini") << content;
    }
};

TEST_F(HalvaneFoldersTest, UserFolderTakesDefaultNamesForMissingOnesAndCreatesIt)
{
    struct Case
    {
        const char* vendor;
        const char* product;
        std::string expected;
    };
    // Null and empty count alike as missing, and each name is replaced on its own: an empty vendor
    // with "Echo" gives "/Tollan Audio/Echo".
    const Case cases[] = {
        {nullptr, nullptr, "/Tollan Audio/Halvane"},
        {"", "", "/Tollan Audio/Halvane"},
        {"", "Echo", "/Tollan Audio/Echo"},
        {"Acme", nullptr, "/Acme/Halvane"},
    };
    for (const Case& c : cases)
    {
        const CCharString folder(PluginsFilters::GetUserFolder(c.vendor, c.product), true);
        EXPECT_EQ(Documents() + c.expected, folder.GetString());
        EXPECT_TRUE(std::filesystem::is_directory(folder.GetString())) << folder.GetString();
    }
}

TEST_F(HalvaneFoldersTest, UserScriptsFolderIsNotCreated)
{
    const CCharString folder(PluginsFilters::GetUserScriptsFolder(), true);
    EXPECT_EQ(UserFolder() + "/Scripts", folder.GetString());
    EXPECT_FALSE(std::filesystem::exists(folder.GetString()));
    // Asking for the scripts folder still creates its parent, the user folder.
    EXPECT_TRUE(std::filesystem::is_directory(UserFolder()));
}

TEST_F(HalvaneFoldersTest, FactoryScriptsLieInTheModuleDataFolderResources)
{
    const CCharString folder(PluginsFilters::GetFactoryScriptsFolder(), true);
    const std::string text = folder.GetString();
    // Only the tail is compared, since what precedes it depends on where the running module lies.
    EXPECT_NE(std::string::npos, text.find(" data/Resources/dsp-scripts")) << text;
}

TEST_F(HalvaneFoldersTest, FactoryScriptsOfAGivenDataFolder)
{
    EXPECT_STREQ(CCharString(PluginsFilters::GetFactoryScriptsFolder("/opt/App data"), true).GetString(),
                 "/opt/App data/Resources/dsp-scripts");
    // An empty data folder counts as not given and leads to the module's own one.
    EXPECT_STREQ(CCharString(PluginsFilters::GetFactoryScriptsFolder(""), true).GetString(),
                 CCharString(PluginsFilters::GetFactoryScriptsFolder(), true).GetString());
}

TEST_F(HalvaneFoldersTest, ScriptPathMacrosExpandToTheirFolders)
{
    struct Case
    {
        const char* stored;
        const char* factory;
        const char* user;
        const char* expected;
    };
    // The result is normalized besides being expanded: "/f/" plus "/gain.cxx" gives one slash,
    // "sub/.." drops out, and backslashes become slashes. Null gives an empty string.
    const Case cases[] = {
        {"%FACTORY_SCRIPTS_PATH%/gain.cxx", "/f", "/u", "/f/gain.cxx"},
        {"%FACTORY_SCRIPTS_PATH%/gain.cxx", "/f/", "/u/", "/f/gain.cxx"},
        {"%USER_SCRIPTS_PATH%/Delays/echo.cxx", "/f", "/u", "/u/Delays/echo.cxx"},
        {"%USER_SCRIPTS_PATH%/sub/../x.cxx", "/f", "/u", "/u/x.cxx"},
        {"/abs//path/x.cxx", "/f", "/u", "/abs/path/x.cxx"},
        {"C:\\Scripts\\x.cxx", "/f", "/u", "C:/Scripts/x.cxx"},
        // Without the separator after it, the text is not a macro.
        {"%FACTORY_SCRIPTS_PATH%gain.cxx", "/f", "/u", "%FACTORY_SCRIPTS_PATH%gain.cxx"},
        {"", "/f", "/u", ""},
        {nullptr, "/f", "/u", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CCharString(PluginsFilters::ExpandScriptPathMacros(c.stored, c.factory, c.user), true).GetString(),
                     c.expected)
            << (c.stored != nullptr ? c.stored : "(null)");
}

// The kept count is a per-process static: every row runs in a process of its
// own, which exits with 0 when it read the expected count twice.
TEST_F(HalvaneFoldersTest, MaxInputParamsCountReadsConfigOncePerProcess)
{
    struct Case
    {
        std::optional<std::string> config;
        int expected;
    };
    // Unusable text and negative numbers fall back to 48, while 0 is accepted and 100000 is cut to
    // 1024. A key below a section header is not found, so the last row gives 48 too.
    const Case cases[] = {
        {std::nullopt, 48},
        {"maxInputParamsCount=abc\n", 48},
        {"maxInputParamsCount=64\n", 64},
        {"maxInputParamsCount=-1\n", 48},
        {"maxInputParamsCount=100000\n", 1024},
        {"maxInputParamsCount=0\n", 0},
        {"[x]\nmaxInputParamsCount=64\n", 48},
    };
    for (const Case& c : cases)
    {
        // A row without a config must find no file, wherever it stands in the table. Removing a
        // file that does not exist is not an error.
        std::filesystem::remove(UserFolder() + "/config.ini");
        if (c.config)
            WriteConfig(*c.config);
        // The child changes the file to 7 and asks again under other names. For the row with 64,
        // both calls must return 64; no row expects 7, so a second read of the file would show.
        EXPECT_EXIT(
            {
                const int first = PluginsFilters::GetMaxInputParamsCount(nullptr, nullptr);
                WriteConfig("maxInputParamsCount=7\n");
                const int second = PluginsFilters::GetMaxInputParamsCount("Other", "Names");
                std::_Exit(first == c.expected && second == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.config ? *c.config : "(no file)");
    }
}

// Two calls in one process give 12 and then 48, so this function follows the names it is given and
// does not keep its first result.
TEST_F(HalvaneFoldersTest, ReadMaxInputParamsCountReadsTheGivenUserFolder)
{
    std::filesystem::create_directories(Documents() + "/Acme/Box");
    std::ofstream(Documents() + "/Acme/Box/config.ini") << "maxInputParamsCount=12\n";
    EXPECT_EQ(12, PluginsFilters::ReadMaxInputParamsCount("Acme", "Box"));
    EXPECT_EQ(48, PluginsFilters::ReadMaxInputParamsCount(nullptr, nullptr));
}

} // namespace
