/*
 * Checks how plug-in paths are derived from package names and the module's location, and how a
 * preset file hands its loading to an owner. The path tests build their expected strings from the
 * fixture's temporary folders, so they depend on its module being called MyPlug. Package names
 * shape the user folders, while the module's file name shapes the data folder. The preset test
 * needs no folders: a recording loader keeps the arguments it gets and returns a chosen answer.
 */
#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"
#include "Orvex/Audio/Plugin/CXMLPresetFile.h"
#include "Orvex/Audio/Plugin/IPresetFileLoader.h"

#include "Orvex/Audio/Support/PluginTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using Orvex::Audio::Plugin::CAudioPluginDllFilePaths;
using Orvex::Audio::Plugin::CPackageInfo;

struct PluginPathsFixture : ::testing::Test, OrvexTest::Audio::CPluginTestFolders
{
};

TEST_F(PluginPathsFixture, FoldersFromThePackage)
{
    struct Case
    {
        const char* label;
        const char* manufacturer;
        const char* name;
        const char* component;
        // Ends in a slash, so the checks can append "Presets/" directly. An empty package name
        // falls back to the module's name, but an empty component just drops its level: Acme, Pack
        // and "" give Acme/Pack/.
        std::string userData;
        // Uses the module's name even when the package has one: Acme and Pack still give
        // Acme/MyPlug/.
        std::string settings;
        // Not a path, so only the manufacturer gets a fallback: the other names stay raw, "a/b"
        // and ".." included, and an empty one leaves its underscores, as in Acme__Comp.
        const char* id;
    };
    const Case cases[] = {
        {"full", "Acme", "Pack", "Comp", documents + "/Acme/Pack/Comp/", config + "/Acme/MyPlug/", "Acme_Pack_Comp"},
        {"no manufacturer", "", "Pack", "Comp", documents + "/Tollan Audio/Pack/Comp/",
         config + "/Tollan Audio/MyPlug/", "Tollan Audio_Pack_Comp"},
        {"no package name", "Acme", "", "Comp", documents + "/Acme/MyPlug/Comp/", config + "/Acme/MyPlug/",
         "Acme__Comp"},
        {"no component", "Acme", "Pack", "", documents + "/Acme/Pack/", config + "/Acme/MyPlug/", "Acme_Pack_"},
        // Names that would leave their folder count as empty.
        {"escaping names", "../..", "a/b", "..", documents + "/Tollan Audio/MyPlug/", config + "/Tollan Audio/MyPlug/",
         "Tollan Audio_a/b_.."},
        {"backslash", "x\\y", ".", "Comp", documents + "/Tollan Audio/MyPlug/Comp/", config + "/Tollan Audio/MyPlug/",
         "Tollan Audio_._Comp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const CPackageInfo package(c.manufacturer, c.name, c.component);
        const CAudioPluginDllFilePaths paths(&package, module.c_str());
        EXPECT_EQ(c.userData, paths.GetUserDataPath());
        EXPECT_EQ(c.userData + "Presets/", paths.GetUserPresetsPath());
        EXPECT_EQ(c.userData + "Skins/", paths.GetUserSkinsPath());
        // Each case has its own user folder, so a directory left by an earlier case can't satisfy
        // this check.
        EXPECT_TRUE(std::filesystem::is_directory(c.userData + "Presets"));
        EXPECT_TRUE(std::filesystem::is_directory(c.userData + "Skins"));
        EXPECT_EQ(c.settings, paths.GetUserSettingsPath());
        EXPECT_EQ(c.settings + "global.pref", paths.GetGlobalPreferencesFilePath());
        EXPECT_EQ(std::string(c.id), paths.GetPluginId());
    }
    // Nothing was made outside the two XDG folders.
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        EXPECT_TRUE(entry.path().string() == config || entry.path().string() == documents) << entry.path();
}

// With no package at all, the manufacturer and the module's name still give a user folder.
TEST_F(PluginPathsFixture, DataFolderBesideTheModule)
{
    const CAudioPluginDllFilePaths paths(nullptr, module.c_str());
    const std::string data = temp / "bin/MyPlug data";
    EXPECT_EQ(data, paths.GetDataPath());
    EXPECT_EQ(data + "/Model/model.model", paths.GetModelFilePath());
    EXPECT_EQ(data + "/Model/shared.model", paths.GetSharedModelFilePath());
    EXPECT_EQ(data + "/Model/global.model", paths.GetGlobalModelFilePath());
    EXPECT_EQ(data + "/manual.pdf", paths.GetManualFilePath());
    EXPECT_EQ(data + "/About/about.xml", paths.GetAboutFilePath());
    EXPECT_EQ(data + "/Presets/", paths.GetPresetsPath());
    EXPECT_EQ(data + "/Skins/", paths.GetSkinsPath());
    EXPECT_EQ(data + "/Skins/default.xml", paths.GetDefaultSkinFilePath());
    EXPECT_EQ(data + "/Legal/", paths.GetLegalPath());
    EXPECT_EQ(documents + "/Tollan Audio/MyPlug/", paths.GetUserDataPath());
    // Asking for paths in the data folder must not create it, unlike the user presets and skins
    // folders.
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(PluginPathsFixture, TheModuleHoldingThisCode)
{
    const CAudioPluginDllFilePaths paths(nullptr);
    const std::string data = paths.GetDataPath();
    // Without a module path, the name comes from the binary this test is linked into, so renaming
    // that binary breaks both checks.
    EXPECT_NE(std::string::npos, data.find("orvex_audio_tests data"));
    EXPECT_EQ(config + "/Tollan Audio/orvex_audio_tests/", paths.GetUserSettingsPath());
}

struct CRecordingLoader : Orvex::Audio::Plugin::IPresetFileLoader
{
    std::string path, context;
    // Starts at a value the test never passes, so a call that didn't happen can't look like index
    // 4.
    std::int32_t index = -2;
    bool answer = true;
    bool LoadPresetFile(const char* p, const char* c, std::int32_t i) override
    {
        path = p;
        context = c;
        index = i;
        return answer;
    }
};

TEST(XMLPresetFileTest, LoadsThroughItsOwner)
{
    Orvex::Audio::Plugin::CXMLPresetFile preset;
    // Without an owner there is nobody to load the file, so the call reports failure.
    EXPECT_FALSE(preset.Load());
    CRecordingLoader owner;
    preset.SetOwner(&owner);
    preset.SetIndexAndPath(4, "/p/Factory/Warm.Pad.xml");
    // Only the folder and the last extension are cut, so the dot inside Warm.Pad survives.
    EXPECT_STREQ("Warm.Pad", preset.GetName());
    EXPECT_TRUE(preset.Load());
    EXPECT_EQ("/p/Factory/Warm.Pad.xml", owner.path);
    EXPECT_EQ("Preset", owner.context);
    EXPECT_EQ(4, owner.index);
    // The owner's answer becomes the result of Load, and a context given to Load replaces the
    // default "Preset".
    owner.answer = false;
    EXPECT_FALSE(preset.Load("Init"));
    EXPECT_EQ("Init", owner.context);
}

} // namespace
