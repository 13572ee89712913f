#include "Filters/Player/GUI/CPlayerGUIMaker.h"

#include "Filters/Player/GUI/CHalvaneDummyActionFactory.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Platform/OS/PluginModule.h"

namespace PluginsFilters
{

namespace
{

// In this order, as the application registers its own.
const char* const kEditorOnlyActions[] = {"DisplayHalvaneMenu", "ExportHalvanePlugin", "GenerateHalvaneGUID"};

// The markup and plug-in models of every instance's skin; stateless.
Orvex::Audio::Plugin::CPluginModelLoader& ModelLoader()
{
    static Orvex::Audio::Plugin::CPluginModelLoader loader;
    return loader;
}

// Registered before any entry point of the module can run.
const bool g_registered = (SetPlayerGUIMaker(&CPlayerGUIMaker::Instance()),
                           Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&ModelLoader()), true);

} // namespace

CPlayerGUIMaker& CPlayerGUIMaker::Instance()
{
    // Constant-initialised: no order among the module's static initialisers.
    static CPlayerGUIMaker maker;
    return maker;
}

Orvex::Audio::Plugin::IPluginGUI* CPlayerGUIMaker::CreatePlayerSkinGUI(const PlayerSkinConstant* constants,
                                                                       std::int32_t count)
{
    (void)g_registered;
    // A module that made a GUI keeps process-lifetime state of its window
    // layer (its back end and the X reader thread, stock fonts, the adapter
    // registry): it must not be unmapped while the host runs.
    static const bool kept = Platform::OS::KeepModuleLoaded(reinterpret_cast<const void*>(&CPlayerGUIMaker::Instance));
    (void)kept;
    Orvex::Audio::Plugin::ICustomPluginGUI* gui = Orvex::Audio::Plugin::CreateSkinGUI();
    if (gui == nullptr)
        return nullptr;
    for (const char* name : kEditorOnlyActions)
        gui->AddCustomActionFactory(name, new CHalvaneDummyActionFactory(), true);
    for (std::int32_t index = 0; constants != nullptr && index < count; ++index)
        if (constants[index].name != nullptr && constants[index].value != nullptr)
            gui->SetConstant(constants[index].name, constants[index].value);
    return gui;
}

} // namespace PluginsFilters
