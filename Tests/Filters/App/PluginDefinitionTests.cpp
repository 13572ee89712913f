/*
 * Checks what the program's definition functions give their callers: the constants and action
 * types passed to a skin GUI, the product and package details, the default audio settings, and new
 * filter and GUI objects. A recording model takes the place of the skin GUI and keeps what it is
 * told in two maps, which the tests then compare. The parameter count cases prepare that model in
 * a child process and report through its exit code and error stream, so a configuration file has
 * to be written before the check starts. The other cases call the functions directly.
 */
#include "Filters/App/HalvanePluginDefinition.h"

#include "AppActionTest.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{

// What the skin GUI is told: action types and constants.
class CRecordingAppModel : public Orvex::AppEngine::ICustomAppModel
{
public:
    bool AddCustomActionFactory(const char* name, Orvex::AppEngine::ICustomActionFactory* factory, bool owned) override
    {
        // The map's unique_ptr deletes the factory, so the caller has to give up ownership with
        // this call.
        EXPECT_TRUE(owned);
        // A second registration under the same name would delete the first factory and leave the
        // map's size unchanged.
        factories[name].reset(factory);
        return true;
    }
    void SetConstant(const char* name, const char* value) override { constants[name] = value; }

    std::map<std::string, std::unique_ptr<Orvex::AppEngine::ICustomActionFactory>> factories;
    std::map<std::string, std::string> constants;
};

using PluginDefinitionTest = Halvane::Testing::AppActionTest;

// The configured count is read once per process: each case runs in a
// process of its own.
void ExpectParamsCountConstant(const char* count)
{
    // The threadsafe style runs the test binary again for this case, so the child reads the count
    // afresh whatever this process has read before. The lines ahead of this call run there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The size is compared before any lookup, because operator[] adds an empty entry for a missing
    // name. The child prints the count it found, which the expected pattern checks, and _Exit
    // turns the comparison into exit code 0 or 1.
    EXPECT_EXIT(
        {
            CRecordingAppModel gui;
            PluginsFilters::PrepareHalvaneSkinGUI(gui, nullptr);
            auto& constants = gui.constants;
            const bool expected = constants.size() == 5 && constants["SCRIPT_PARAMS_COUNT"] == count &&
                                  constants["SCRIPT_OUT_PARAMS_COUNT"] == "32" &&
                                  constants["SCRIPT_STRINGS_COUNT"] == "16" &&
                                  constants["SCRIPT_OUT_STRINGS_COUNT"] == "16" &&
                                  constants["SCRIPT_EDIT_MODE"] == "true";
            std::fprintf(stderr, "SCRIPT_PARAMS_COUNT=%s\n", constants["SCRIPT_PARAMS_COUNT"].c_str());
            std::_Exit(expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), std::string("SCRIPT_PARAMS_COUNT=") + count);
}

TEST_F(PluginDefinitionTest, ConfiguredParameterCountNamesTheScriptParameters)
{
    std::filesystem::create_directories(UserFolder());
    temp.WriteFile("docs/Tollan Audio/Halvane/config.ini", "maxInputParamsCount=64\n");
    ExpectParamsCountConstant("64");
}

TEST_F(PluginDefinitionTest, WithoutAConfigurationThereAre48ScriptParameters)
{
    ExpectParamsCountConstant("48");
}

TEST_F(PluginDefinitionTest, TheProgramsThreeActionTypesAreRegistered)
{
    CRecordingAppModel gui;
    PluginsFilters::PrepareHalvaneSkinGUI(gui, temp.Text().c_str());
    ASSERT_EQ(gui.factories.size(), 3u);
    for (const char* name : {"DisplayHalvaneMenu", "ExportHalvanePlugin", "GenerateHalvaneGUID"})
    {
        // A missing name makes operator[] insert a null entry, which fails here. Together with the
        // size of three this leaves no room for another name.
        ASSERT_NE(gui.factories[name], nullptr) << name;
        const std::unique_ptr<Orvex::AppEngine::ICustomActionFactory> clone(gui.factories[name]->Clone());
        EXPECT_NE(clone, nullptr) << name;
    }
}

TEST_F(PluginDefinitionTest, ProductPackageRateAndSettings)
{
    const auto* product = PluginsFilters::GetHalvaneProductInfo();
    ASSERT_NE(product, nullptr);
    EXPECT_STREQ(product->GetManufacturer(), "Tollan Audio");
    EXPECT_STREQ(product->GetName(), "Halvane");
    EXPECT_STREQ(product->GetVersion(), "3.33");
    EXPECT_STREQ(product->GetShortName(), "ZR Halvane");
    EXPECT_EQ(product->GetCategory(), 14);
    EXPECT_NE(std::string(product->GetCopyright()).find("Tollan Audio"), std::string::npos);
    // A second call returns the same address, so the object is shared and callers must not delete
    // it.
    EXPECT_EQ(product, PluginsFilters::GetHalvaneProductInfo());
    const auto* package = PluginsFilters::GetHalvanePackageInfo();
    EXPECT_STREQ(package->GetManufacturer(), "Tollan Audio");
    EXPECT_STREQ(package->GetName(), "Halvane");
    EXPECT_STREQ(package->GetComponentName(), "");
    EXPECT_EQ(PluginsFilters::GetDefaultOutputDataRate(), 50.0);

    Orvex::Audio::Plugin::PluginOptions settings;
    // Set beforehand so that the check at the end shows the function clears it instead of leaving
    // it as it was.
    settings.ioSelection = true;
    PluginsFilters::GetDefaultAudioSettings(settings);
    const bool flags[] = {settings.presetsHoldState, settings.guiFlag,    settings.dspLoadMeter,
                          settings.guiFlag2,         settings.guiFlag3,   settings.guiFlag4};
    for (const bool flag : flags)
        EXPECT_TRUE(flag);
    EXPECT_EQ(settings.undoHistorySize, 128);
    EXPECT_EQ(settings.defaultPresetMode, 2);
    const bool off[] = {settings.reservedFlag1, settings.reservedFlag2, settings.customPropertyUpdatesOnMainThread,
                        settings.programChangesOnMainThread, settings.ioSelection};
    for (const bool flag : off)
        EXPECT_FALSE(flag);
}

TEST_F(PluginDefinitionTest, FilterAndSkinGUIAreNewObjectsForTheCaller)
{
    // The caller owns what the Create functions return, so both results go straight into a
    // unique_ptr.
    const std::unique_ptr<Orvex::Audio::DSP::IFilter> filter(PluginsFilters::CreateHalvaneFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(filter->GetProcessInfo(), nullptr);
    const std::unique_ptr<Orvex::Audio::Plugin::IPluginGUI> gui(PluginsFilters::CreateHalvaneSkinGUI());
    EXPECT_NE(gui, nullptr);
}

} // namespace
