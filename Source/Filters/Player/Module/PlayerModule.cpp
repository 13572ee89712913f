/*
 * Keeps one module-wide state, built once and then only read, and makes player instances from it.
 * Building the state loads the package and looks for the skin file; a constant in the unnamed
 * namespace forces this during static initialisation, and later queries reach the result through
 * State(). GetPluginDefinition brings the pieces together: the filter and the GUI are new for each
 * call, while the product and package information point into the shared state.
 */
#include "Filters/Player/Module/PlayerModule.h"

#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/CHalvanePlayer.h"
#include "Filters/Player/IPlayerGUIMaker.h"
#include "Filters/Player/PlayerOptions.h"
#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdio>
#include <cstring>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;

constexpr const char* kLoadErrorTitle = "Load Plugin Error";
constexpr const char* kLoadErrorText = "Failed to load plug-in: detected corrupted plug-in data.";

struct ModuleState
{
    // The initialisers run in member order, so `package` is constructed before LoadPackage fills
    // it; keep it declared ahead of `packageLoaded`.
    ModuleState() : packageLoaded(CHalvanePlayer::LoadPackage(package)), hasSkin(FindSkin()) {}

    static bool FindSkin()
    {
        // The data folder is the script folder's grandparent.
        CCharString skin = CHalvanePlayer::GetDataFolder();
        // Two removals climb from the script folder to the data folder: D/a/b becomes D/a, then D,
        // and the file looked for is D/Skins/default.xml.
        Orvex::CoreUtilities::RemoveLastPathComponent(skin);
        Orvex::CoreUtilities::RemoveLastPathComponent(skin);
        Orvex::CoreUtilities::AppendPathComponent(skin, "Skins");
        Orvex::CoreUtilities::AppendPathComponent(skin, "default.xml");
        return Orvex::System::FileExists(skin.GetString());
    }

    CHlvPlayerProject package;
    const bool packageLoaded;
    const bool hasSkin;
};

// Built on first use, which the initialiser below makes the module's load;
// a wrapper's entry point reached from another module's initialiser still
// finds it built.
const ModuleState& State()
{
    static const ModuleState state;
    return state;
}

// The comma expression calls State() for its effect and then yields true; the value itself carries
// no result.
const bool g_stateBuiltAtLoad = (State(), true);

} // namespace

bool CheckPackageLoaded()
{
    try
    {
        if (State().packageLoaded)
            return true;
        Orvex::CoreUtilities::IMessageBoxService* boxes = Orvex::CoreUtilities::GetMessageBoxService();
        if (boxes != nullptr)
            boxes->ShowMessage(Orvex::CoreUtilities::MessageBoxKind::Information, 0, kLoadErrorText, kLoadErrorTitle);
        // A headless back end only records its boxes: nobody would see it.
        const Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
        // The null test on `backend` must precede Name(). With a headless back end the text goes
        // both to the box service, if there is one, and to standard error.
        if (boxes == nullptr || backend == nullptr || std::strcmp(backend->Name(), "headless") == 0)
            std::fprintf(stderr, "%s: %s\n", kLoadErrorTitle, kLoadErrorText);
    }
    catch (...)
    {
    }
    return false;
}

bool HasPlayerSkin()
{
    try
    {
        return State().hasSkin;
    }
    catch (...)
    {
        return false;
    }
}

const CHlvPlayerProject& GetPlayerPackage()
{
    return State().package;
}

Orvex::Audio::DSP::IFilter* CreateHalvanePlayerFilter()
{
    try
    {
        return new CHalvanePlayer(State().package);
    }
    catch (...)
    {
        return nullptr;
    }
}

Orvex::Audio::Plugin::IPluginGUI* CreatePlayerSkinGUI()
{
    try
    {
        // The temporary player and path string live until the full call returns, so the pointers
        // passed to the maker stay valid that long.
        IPlayerGUIMaker* maker = GetPlayerGUIMaker();
        if (!State().hasSkin || maker == nullptr)
            return nullptr;
        // A player over the package only for its slot counts.
        return MakePlayerSkinGUI(*maker, CHalvanePlayer(State().package),
                                 CHalvanePlayer::ResolveScriptPath(State().package).GetString());
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace PluginsFilters

namespace OrvexExt
{

Orvex::Audio::Plugin::PluginDefinition& GetPluginDefinition(Orvex::Audio::Plugin::PluginDefinition& definition)
{
    // Clearing the record first means that an exception below leaves defaults, not a previous
    // caller's values, in the fields not yet reached.
    definition = Orvex::Audio::Plugin::PluginDefinition();
    try
    {
        const PluginsFilters::CHlvPlayerProject& package = PluginsFilters::GetPlayerPackage();
        definition.filter = PluginsFilters::CreateHalvanePlayerFilter();
        definition.gui = PluginsFilters::CreatePlayerSkinGUI();
        definition.productInfo = &package.metadata.productInfo;
        definition.packageInfo = &package.metadata.packageInfo;
        definition.defaultOutputRefreshRate = package.config.defaultOutputDataRate;
        definition.options = PluginsFilters::GetPlayerPluginOptions();
    }
    catch (...)
    {
    }
    return definition;
}

} // namespace OrvexExt
