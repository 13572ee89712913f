/*
 * Supplies what the standalone handler calls to build the plug-in: a filter, a skin GUI, two
 * constant information records and the default rate and settings. Both creation functions catch
 * every exception and return null, so a caller has one kind of failure to handle. The skin GUI
 * receives its actions and constants before it is handed out, so no caller sees it without them.
 */
#include "Filters/App/HalvanePluginDefinition.h"

#include "Filters/App/CHalvaneExportAction.h"
#include "Filters/App/CHalvaneGenerateGUIDAction.h"
#include "Filters/App/CHalvaneLoadAction.h"
#include "Filters/CHalvaneStandalone.h"
#include "Filters/HalvaneFolders.h"
#include "Filters/HalvaneSettings.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"
#include "Orvex/Audio/Plugin/PluginOptions.h"
#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Orvex/Serialization/ValueText.h"

#include <memory>

namespace PluginsFilters
{

namespace
{

// The last of the product categories, "Other".
constexpr std::int32_t kOtherCategory = 14;
constexpr double kDefaultOutputDataRate = 50.0;

// Made before main runs, as the program's first globals.
const Orvex::Audio::DSP::CFilterProductInfo g_productInfo(HalvaneSettings::kApplicationVendorName,
                                                          HalvaneSettings::kApplicationProductName,
                                                          HalvaneSettings::kApplicationVersion,
                                                          HalvaneSettings::kApplicationCopyright, "", kOtherCategory,
                                                          HalvaneSettings::kApplicationShortName);
const Orvex::Audio::Plugin::CPackageInfo g_packageInfo(HalvaneSettings::kApplicationVendorName,
                                                       HalvaneSettings::kApplicationProductName, "");

} // namespace

Orvex::Audio::DSP::IFilter* CreateHalvaneFilter()
{
    try
    {
        CHalvaneFilter::FilterSetup setup;
        setup.defaultScriptName = "default.cxx";
        return new CHalvaneStandalone(setup);
    }
    catch (...)
    {
        return nullptr;
    }
}

void PrepareHalvaneSkinGUI(Orvex::AppEngine::ICustomAppModel& gui, const char* factoryScriptsFolder)
{
    // The last argument gives the model ownership of the new factory; no pointer is kept here that
    // could delete it later.
    gui.AddCustomActionFactory("DisplayHalvaneMenu", new CHalvaneLoadActionFactory(factoryScriptsFolder), true);
    gui.AddCustomActionFactory("ExportHalvanePlugin", new CHalvaneExportActionFactory(), true);
    gui.AddCustomActionFactory("GenerateHalvaneGUID", new CHalvaneGenerateGUIDActionFactory(), true);
    gui.SetConstant("SCRIPT_EDIT_MODE", "true");
    // Constants are passed as text. The formatted number is a temporary that lives until the end
    // of this statement, so its pointer stays valid during the call.
    gui.SetConstant("SCRIPT_PARAMS_COUNT",
                    Orvex::Serialization::ValueText::FormatInt(GetMaxInputParamsCount(nullptr, nullptr)).GetString());
    gui.SetConstant("SCRIPT_OUT_PARAMS_COUNT", "32");
    gui.SetConstant("SCRIPT_STRINGS_COUNT", "16");
    gui.SetConstant("SCRIPT_OUT_STRINGS_COUNT", "16");
}

Orvex::Audio::Plugin::IPluginGUI* CreateHalvaneSkinGUI(const char* factoryScriptsFolder)
{
    try
    {
        // Held here until preparation is complete: if a registration throws, the half-prepared GUI
        // is destroyed and the result is null.
        std::unique_ptr<Orvex::Audio::Plugin::ICustomPluginGUI> gui(Orvex::Audio::Plugin::CreateSkinGUI());
        if (gui == nullptr)
            return nullptr;
        PrepareHalvaneSkinGUI(*gui, factoryScriptsFolder);
        return gui.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

const Orvex::Audio::DSP::IConstFilterProductInfo* GetHalvaneProductInfo()
{
    return &g_productInfo;
}

const Orvex::Audio::Plugin::IPackageInfo* GetHalvanePackageInfo()
{
    return &g_packageInfo;
}

double GetDefaultOutputDataRate()
{
    return kDefaultOutputDataRate;
}

void GetDefaultAudioSettings(Orvex::Audio::Plugin::PluginOptions& settings)
{
    // Starting from a fresh block discards whatever the caller's held, so settings not named below
    // get their defaults.
    settings = Orvex::Audio::Plugin::PluginOptions();
    settings.presetsHoldState = true;
    settings.undoHistorySize = 128;
    settings.guiFlag = true;
    settings.defaultPresetMode = 2;
    settings.dspLoadMeter = true;
    settings.guiFlag2 = true;
    settings.guiFlag3 = true;
    settings.guiFlag4 = true;
}

} // namespace PluginsFilters
