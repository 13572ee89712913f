#pragma once

#include "Platform/PluginFormats/Aax.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
class IFilter;
class IIOConfiguration;
class IProcessInfo;
} // namespace Orvex::Audio::DSP
namespace Orvex::Audio::Plugin
{
class IPackageInfo;
}

namespace OrvexExt::AAXPlugin
{

// How the effect is described: the player's values are the defaults.
struct AAXDescribeOptions
{
    // Properties 13 and 14 on every component.
    bool nativeIDs = true;
    bool audioSuiteIDs = true;
    // Property 110 is never set.
    bool suppressProperty110 = true;
    // Component numbers are 10 × configuration + variant, as codes.
    bool plainNumbering = false;
    bool property308 = false;
};

// What a description reads: the package's identity, how a temporary filter
// is made, this module's file name and data folder, the two factories.
struct AAXDescribeSource
{
    const Orvex::Audio::DSP::IConstFilterProductInfo* productInfo = nullptr;
    const Orvex::Audio::Plugin::IPackageInfo* packageInfo = nullptr;
    std::uint32_t identifier = 0;
    std::uint32_t manufacturerAvidId = 0;
    const char* manufacturerReverseId = "";
    // A new filter owned by the caller, or null.
    Orvex::Audio::DSP::IFilter* (*createFilter)() = nullptr;
    const char* moduleFileName = "";
    const char* moduleDataFolder = "";
    AAX_CreateEffectParametersProc createParameters = nullptr;
    AAX_CreateEffectGUIProc createGUI = nullptr;
    AAXDescribeOptions options;
};

// The source name assertion reports of the description carry.
constexpr const char* kDescribeSourceName = "AAXPluginDescribe";

// The stem format of a channel count in a layout variant 0..2.
std::uint32_t GetStemFormat(std::int32_t channels, std::int32_t variant);
// The category bit of a product category index.
std::uint32_t GetAAXCategory(std::int32_t category);
bool IsIOConfigurationSupported(const Orvex::Audio::DSP::IIOConfiguration& configuration, std::int32_t variant);
// The package name, then the component name shortened to 16, 12, 8 and 4,
// joined by "\n".
std::string BuildPackageNames(const Orvex::Audio::Plugin::IPackageInfo& packageInfo);
// The same, one line each.
std::vector<std::string> PackageNameLines(const Orvex::Audio::Plugin::IPackageInfo& packageInfo);
std::string StripStemSuffixes(const std::string& text);
// A configuration's main channel counts as a host sees them: the first bus
// of a side when it has busses, else its channels; an empty side takes the
// other's count, both empty give 2 and 2.
void GetMainChannelCounts(const Orvex::Audio::DSP::IIOConfiguration& configuration, std::int32_t& inputs,
                          std::int32_t& outputs);
// The indices of the distinct configurations, ordered by main counts.
std::vector<std::int32_t> ListIOConfigurations(const Orvex::Audio::DSP::IProcessInfo& processInfo);

AAX_Result DescribeEffect(const Orvex::Audio::DSP::IProcessInfo& processInfo, AAX_IEffectDescriptor& descriptor,
                          const AAXDescribeSource& source);
void DescribeComponent(const Orvex::Audio::DSP::IIOConfiguration& configuration, AAX_IComponentDescriptor& component,
                       std::int32_t number, std::int32_t variant, bool forceMono, const AAXDescribeSource& source);

// The whole description of the module's one effect.
AAX_Result DescribeEffects(AAX_ICollection* collection, const AAXDescribeSource& source);

} // namespace OrvexExt::AAXPlugin
