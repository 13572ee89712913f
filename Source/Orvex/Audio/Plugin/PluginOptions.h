#pragma once

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// Per-deliverable choices for the plug-in internals, copied into the
// internals and into their GUI connections record. The defaults are the
// initialiser every deliverable starts from.
struct PluginOptions
{
    // Saved presets hold the plug-in state; when clear, a saved preset holds
    // only its root and applicative context.
    bool presetsHoldState = true;
    std::int32_t undoHistorySize = 128;
    // Passed to the GUI only.
    bool guiFlag = true;
    // 2 asks the internals to pick 0 or 1 at construction, from whether a
    // default preset is available.
    std::int32_t defaultPresetMode = 2;
    bool dspLoadMeter = false;
    // Passed to the GUI only.
    bool guiFlag2 = true;
    bool guiFlag3 = false;
    bool guiFlag4 = true;
    // Carried along for the GUI record; the internals do not read them.
    bool reservedFlag1 = false;
    bool reservedFlag2 = false;
    bool customPropertyUpdatesOnMainThread = false;
    bool programChangesOnMainThread = false;
    // When set, the selected I/O configuration decides the channel counts
    // and is saved in the plug-in state.
    bool ioSelection = false;
};

} // namespace Orvex::Audio::Plugin
