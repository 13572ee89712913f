#pragma once

#include "Filters/Player/IPlayerGUIMaker.h"

namespace PluginsFilters
{

// The players' skin GUI maker: a plug-in skin GUI with the application's
// editor-only actions ("DisplayHalvaneMenu", "ExportHalvanePlugin",
// "GenerateHalvaneGUID") as actions that do nothing, and the player's skin
// constants. Registered with SetPlayerGUIMaker as the library loads, with the
// plug-in model loader (CPluginModelLoader) for every instance, so a player
// module that links the library whole gets its editors and their models.
class CPlayerGUIMaker : public IPlayerGUIMaker
{
public:
    // A new GUI owned by the caller, or null when none can be made. Any
    // thread (the one creating the instance).
    Orvex::Audio::Plugin::IPluginGUI* CreatePlayerSkinGUI(const PlayerSkinConstant* constants,
                                                          std::int32_t count) override;

    // The maker the library registers; it lives as long as the module.
    static CPlayerGUIMaker& Instance();
};

} // namespace PluginsFilters
