/*
 * Checks where the " data" folder of a file, a bundle and the running module is placed. The
 * functions returning char* hand over a new array, which Take frees after copying it.
 */
#include "Orvex/CoreUtilities/ModuleDataFolders.h"

#include "Orvex/System/CModuleInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvex::CoreUtilities
{
namespace ModuleDataFoldersTests
{

// Null becomes "<null>", so it shows up as a failed comparison.
std::string Take(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

TEST(ModuleDataFoldersTest, DataFolderOfAFileSitsBesideIt)
{
    // The extension is cut from the last component only, so the dot in "/a.d" stays.
    EXPECT_EQ(Take(GetDataFolderOf("/a/b.xml")), "/a/b data");
    EXPECT_EQ(Take(GetDataFolderOf("/a.d/b")), "/a.d/b data");
    EXPECT_EQ(Take(GetDataFolderOf("/plugin.so")), "/plugin data");
    EXPECT_EQ(Take(GetDataFolderOf("b.xml")), "b data");
}

TEST(ModuleDataFoldersTest, BundleDataFolderIsInsideTheBundleResources)
{
    EXPECT_EQ(Take(GetBundleDataFolder("/x/Player.vst3")), "/x/Player.vst3/Contents/Resources/Player data");
    // A trailing slash must not make the bundle name empty.
    EXPECT_EQ(Take(GetBundleDataFolder("/x/Player.vst3/")), "/x/Player.vst3/Contents/Resources/Player data");
}

TEST(ModuleDataFoldersTest, ModuleDataFolderIsBesideTheModuleHoldingTheCode)
{
    // The framework is linked into this test program, so the module is it.
    const System::CModuleInfo program;
    const std::string path = program.GetPath();
    ASSERT_FALSE(path.empty());
    const std::string expected = path.substr(0, path.rfind('/')) + "/" + program.GetFileName() + " data";

    EXPECT_EQ(Take(GetModuleDataFolder()), expected);
    // The old text proves that the result replaces the string's content instead of being appended.
    Core::CCharString folder("old");
    GetModuleDataFolder(folder);
    EXPECT_EQ(std::string(folder.GetString()), expected);
}

} // namespace ModuleDataFoldersTests
} // namespace Orvex::CoreUtilities
