/*
 * Runs the program in a fixed order: the display check, the model loader, then the application
 * loop. RunApplication receives a create and a destroy function; the create function builds the
 * handler over one definition record, whose function pointers lead to the plug-in's filter, skin
 * GUI, product data and default settings. The record and the loader are function-local statics,
 * made on first use and kept until the process exits.
 */
#include "Filters/App/HalvaneApplication.h"

#include "Common/OrvexExt/StandAlonePlugin/Application/CPluginApplication.h"
#include "Common/OrvexExt/StandAlonePlugin/Application/PluginApplicationDefinition.h"
#include "Filters/App/HalvaneDisplayCheck.h"
#include "Filters/App/HalvanePluginDefinition.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/GUI/RunApplication.h"

namespace PluginsFilters
{

namespace
{

Orvex::GUI::IApplicationHandler* CreateHalvaneApplication()
{
    return OrvexExt::StandAlonePlugin::CPluginApplication::Create(GetHalvaneApplicationDefinition());
}

} // namespace

const OrvexExt::StandAlonePlugin::PluginApplicationDefinition& GetHalvaneApplicationDefinition()
{
    static const OrvexExt::StandAlonePlugin::PluginApplicationDefinition definition = [] {
        OrvexExt::StandAlonePlugin::PluginApplicationDefinition product;
        product.createFilter = &CreateHalvaneFilter;
        // The lambda supplies the null folder, which selects the application's own factory
        // scripts.
        product.createSkinGUI = []() { return CreateHalvaneSkinGUI(nullptr); };
        product.getProductInfo = &GetHalvaneProductInfo;
        product.getPackageInfo = &GetHalvanePackageInfo;
        product.getDefaultOutputDataRate = &GetDefaultOutputDataRate;
        product.getDefaultAudioSettings = &GetDefaultAudioSettings;
        return product;
    }();
    return definition;
}

void InstallHalvaneModelLoader()
{
    // Static because only its address is handed over; a local object would be gone when a model is
    // loaded later.
    static Orvex::Audio::Plugin::CPluginModelLoader loader;
    Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&loader);
}

int RunHalvane(int argc, const char** argv)
{
    if (!CheckProgramDisplay())
        return 1;
    InstallHalvaneModelLoader();
    return Orvex::GUI::RunApplication(&CreateHalvaneApplication,
                                      &OrvexExt::StandAlonePlugin::CPluginApplication::Destroy, argc, argv);
}

} // namespace PluginsFilters
