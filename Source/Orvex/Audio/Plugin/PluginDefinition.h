#pragma once

#include "Orvex/Audio/Plugin/IPluginModelLoader.h"
#include "Orvex/Audio/Plugin/PluginOptions.h"

namespace Orvex::Audio::DSP
{
class IFilter;
class IConstFilterProductInfo;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::Plugin
{
class IAudioEngineControl;
class IPackageInfo;
class IPluginGUI;

// What a deliverable tells the plug-in internals about its plug-in. Filled
// once, before the internals are built; the internals read it in their
// constructor only.
struct PluginDefinition
{
    // Ownership passes to the internals.
    DSP::IFilter* filter = nullptr;
    // Not owned; null when the plug-in has no GUI.
    IPluginGUI* gui = nullptr;
    // Not owned; handed on unchanged to the GUI connections record. The
    // standalone application keeps its engine control here; null elsewhere.
    IAudioEngineControl* host = nullptr;
    double defaultOutputRefreshRate = 50.0;
    // Copied by the internals when not null.
    const DSP::IConstFilterProductInfo* productInfo = nullptr;
    const IPackageInfo* packageInfo = nullptr;
    PluginOptions options;
    // Called by the plug-in model before it parses each model file; may be
    // null.
    ModelHook modelHook = nullptr;

    // Stores the engine control and nothing else; answers the record.
    PluginDefinition& SetEngineControl(IAudioEngineControl* engineControl)
    {
        host = engineControl;
        return *this;
    }
};

} // namespace Orvex::Audio::Plugin
