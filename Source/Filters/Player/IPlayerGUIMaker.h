#pragma once

#include <cstdint>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

namespace PluginsFilters
{

class CHalvaneFilter;

// One skin constant that a player sets on its skin GUI.
struct PlayerSkinConstant
{
    const char* name;
    const char* value;
};

// How a player module gets the skin GUI of an instance without linking any
// GUI: a GUI library implements this and registers it while its module
// loads. The maker builds the skin GUI over the module's "Skins/default.xml"
// with the given constants, registering the application's editor-only
// actions ("DisplayHalvaneMenu", "ExportHalvanePlugin", "GenerateHalvaneGUID")
// as actions that do nothing.
class IPlayerGUIMaker
{
public:
    // A new GUI owned by the caller, or null. The constants live for the call
    // only. On the thread that creates the instance.
    virtual Orvex::Audio::Plugin::IPluginGUI* CreatePlayerSkinGUI(const PlayerSkinConstant* constants,
                                                                  std::int32_t count) = 0;

protected:
    ~IPlayerGUIMaker() = default;
};

// The module's maker; null until a GUI library registers one. The maker is
// not owned and must outlive its registration. Any thread.
IPlayerGUIMaker* GetPlayerGUIMaker();
// Registers a maker (null removes it) and returns the previous one.
IPlayerGUIMaker* SetPlayerGUIMaker(IPlayerGUIMaker* maker);

// The skin GUI of a player's instance, made by `maker` with the player's
// skin constants: SCRIPT_EDIT_MODE "false"; SCRIPT_PARAMS_COUNT,
// SCRIPT_OUT_PARAMS_COUNT, SCRIPT_STRINGS_COUNT and SCRIPT_OUT_STRINGS_COUNT,
// the script slots `player` offers (CHalvaneFilter::GetScriptSlots), which
// count as the program's do; and SCRIPT_DATA_PATH, `scriptPath` without its
// extension followed by "-data". A new GUI owned by the caller, or null. On
// the thread that creates the instance.
Orvex::Audio::Plugin::IPluginGUI* MakePlayerSkinGUI(IPlayerGUIMaker& maker, const CHalvaneFilter& player,
                                                    const char* scriptPath);

} // namespace PluginsFilters
