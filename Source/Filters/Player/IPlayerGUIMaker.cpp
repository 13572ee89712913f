#include "Filters/Player/IPlayerGUIMaker.h"

#include "Filters/CHalvaneFilter.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <atomic>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace PluginsFilters
{

namespace
{

// Constant-initialised: a GUI library may register from its own static
// initialisers, in whatever order the module runs them.
std::atomic<IPlayerGUIMaker*> g_maker{nullptr};

std::string ToText(std::int32_t number)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << number;
    return text.str();
}

} // namespace

IPlayerGUIMaker* GetPlayerGUIMaker()
{
    return g_maker.load();
}

IPlayerGUIMaker* SetPlayerGUIMaker(IPlayerGUIMaker* maker)
{
    return g_maker.exchange(maker);
}

Orvex::Audio::Plugin::IPluginGUI* MakePlayerSkinGUI(IPlayerGUIMaker& maker, const CHalvaneFilter& player,
                                                    const char* scriptPath)
{
    // The counts mean what the program's mean: a skin finds script parameter
    // 0 after the reserved parameters from them and the plug-in's own
    // parameter count.
    const CHalvaneFilter::ScriptSlots slots = player.GetScriptSlots();
    const std::string counts[] = {ToText(slots.params), ToText(slots.outParams), ToText(slots.strings),
                                  ToText(slots.outStrings)};
    Orvex::Core::CCharString dataPath;
    dataPath.Attach(Orvex::CoreUtilities::RemoveExtension(scriptPath != nullptr ? scriptPath : ""));
    dataPath.Append("-data");
    const PlayerSkinConstant constants[] = {
        {"SCRIPT_EDIT_MODE", "false"},
        {"SCRIPT_PARAMS_COUNT", counts[0].c_str()},
        {"SCRIPT_OUT_PARAMS_COUNT", counts[1].c_str()},
        {"SCRIPT_STRINGS_COUNT", counts[2].c_str()},
        {"SCRIPT_OUT_STRINGS_COUNT", counts[3].c_str()},
        {"SCRIPT_DATA_PATH", dataPath.GetString()},
    };
    return maker.CreatePlayerSkinGUI(constants, static_cast<std::int32_t>(std::size(constants)));
}

} // namespace PluginsFilters
