#pragma once

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
class IFilter;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::Plugin
{
class IPackageInfo;
class IPluginGUI;
struct PluginOptions;
} // namespace Orvex::Audio::Plugin

namespace OrvexExt::StandAlonePlugin
{

// What the product tells the standalone program about the plug-in it runs:
// six operations the application handler calls once, while it builds the
// plug-in core. The handler owns what the two makers return. Each may be
// null: no filter gives a core without processing, no GUI an empty editor,
// no infos the core's own, no rate 50 and no settings the defaults.
struct PluginApplicationDefinition
{
    Orvex::Audio::DSP::IFilter* (*createFilter)() = nullptr;
    Orvex::Audio::Plugin::IPluginGUI* (*createSkinGUI)() = nullptr;
    const Orvex::Audio::DSP::IConstFilterProductInfo* (*getProductInfo)() = nullptr;
    const Orvex::Audio::Plugin::IPackageInfo* (*getPackageInfo)() = nullptr;
    double (*getDefaultOutputDataRate)() = nullptr;
    void (*getDefaultAudioSettings)(Orvex::Audio::Plugin::PluginOptions& options) = nullptr;
};

} // namespace OrvexExt::StandAlonePlugin
