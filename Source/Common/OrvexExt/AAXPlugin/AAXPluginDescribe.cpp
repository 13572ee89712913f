/*
 * Describes a plug-in to an AAX host: its names, category, resources and one component for each
 * usable channel layout. DescribeEffects is the entry; it creates a filter to read the process
 * information and hands that to DescribeEffect. There ListIOConfigurations picks the layouts,
 * IsIOConfigurationSupported tests each one against the stem table for up to three variants, and
 * DescribeComponent fills in ports, properties and the render procedure. The effect joins the
 * collection only after its description has succeeded. The functions keep no state between calls;
 * what they need comes in through AAXDescribeSource.
 */
#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"

#include "Common/OrvexExt/AAXPlugin/CAAXPluginAlgo.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/Core/Graphics/Abbreviate.h"
#include "Orvex/Core/Graphics/FourCharCode.h"
#include "Orvex/System/CDirectoryWalker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace OrvexExt::AAXPlugin
{

namespace
{

using Orvex::Audio::DSP::IIOConfiguration;

// Marks a cell of the stem table that has no format. It is kept apart from AAX_eStemFormat_None,
// which is the regular entry for zero channels.
constexpr std::uint32_t kUnsupportedStem = AAX_eStemFormat_INT32_MAX;
// Some channel counts have more than one stem format. This is the number of columns in the stem
// table and the limit of the variant loop in DescribeEffect.
constexpr std::int32_t kVariants = 3;
constexpr std::uint32_t kAllMidiChannels = 0xFFFF;
constexpr std::uint32_t kInstancePacketBytes = sizeof(void*);
constexpr std::uint32_t kBypassPacketBytes = 4;

// A failed call of the description is reported, and the description goes on.
#define AAX_DESCRIBE_CHECK(call)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        const AAX_Result err = (call);                                                                                 \
        if (err != AAX_SUCCESS)                                                                                        \
            AAX_HandleAssertFailure(kDescribeSourceName, __LINE__, "err == AAX_SUCCESS");                              \
    } while (false)

std::string ReplaceAll(std::string text, const char* what, const char* with)
{
    // The text to look for must not be empty, since an empty one is found at each position and the
    // loop would not end. The search goes on behind the inserted text, so a replacement is not
    // searched again.
    const std::size_t length = std::strlen(what);
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + std::strlen(with)))
        text.replace(at, length, with);
    return text;
}

std::string ShortenStrongly(const std::string& text, int length)
{
    return Orvex::Graphics::Abbreviate(text.c_str(), length, true);
}

std::int32_t BusCount(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IBusInfo>& busses, std::int32_t index)
{
    // A bus that cannot be had counts as zero channels, which BussesFit then turns down.
    const Orvex::Audio::DSP::IBusInfo* bus = busses.GetAt(index);
    return bus != nullptr ? bus->GetChannelsCount() : 0;
}

bool BussesFit(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IBusInfo>& busses)
{
    // An empty list passes, so a configuration may have busses on one side only.
    for (std::int32_t i = 0; i < busses.GetCount(); ++i)
    {
        const std::int32_t channels = BusCount(busses, i);
        if (channels < 1 || channels > 9)
            return false;
    }
    return true;
}

bool IsListable(const IIOConfiguration& configuration)
{
    // The plain channel counts matter only when neither side has busses. As soon as one side has
    // some, the busses alone decide.
    if (configuration.GetInputBusses().GetCount() == 0 && configuration.GetOutputBusses().GetCount() == 0)
        return configuration.GetInputs().GetCount() < 9 && configuration.GetOutputs().GetCount() < 9;
    return BussesFit(configuration.GetInputBusses()) && BussesFit(configuration.GetOutputBusses());
}

// The main counts before empty sides are filled in.
std::pair<std::int32_t, std::int32_t> RawMainCounts(const IIOConfiguration& configuration)
{
    // The first bus of a side is its main bus and takes precedence over the plain count. Zero is
    // kept here, so an instrument with 0 inputs and 2 outputs stays distinct from a 2 in, 2 out
    // effect when ListIOConfigurations compares them.
    const auto& inBusses = configuration.GetInputBusses();
    const auto& outBusses = configuration.GetOutputBusses();
    return {inBusses.GetCount() > 0 ? BusCount(inBusses, 0) : configuration.GetInputs().GetCount(),
            outBusses.GetCount() > 0 ? BusCount(outBusses, 0) : configuration.GetOutputs().GetCount()};
}

// The configurations a description walks: the list, or the process
// information itself when it lists none.
const IIOConfiguration* ConfigurationAt(const Orvex::Audio::DSP::IProcessInfo& processInfo, std::int32_t index)
{
    const auto& list = processInfo.GetIOConfigurations();
    // The process information stands in as the only entry, so any index but 0 gives null.
    // ConfigurationCount has to follow the same rule, or a loop over both would miss it.
    if (list.GetCount() == 0)
        return index == 0 ? &processInfo : nullptr;
    return list.GetAt(index);
}

std::int32_t ConfigurationCount(const Orvex::Audio::DSP::IProcessInfo& processInfo)
{
    // At least 1, so that a loop still visits the process information when the list is empty.
    const std::int32_t count = processInfo.GetIOConfigurations().GetCount();
    return count > 0 ? count : 1;
}

bool HasSideChain(const IIOConfiguration& configuration)
{
    // The first input bus is the main one; a second one is taken as the side chain.
    return configuration.GetInputBusses().GetCount() > 1;
}

void AddPageTables(AAX_IEffectDescriptor& descriptor, const AAXDescribeSource& source)
{
    const std::string folder = std::string(source.moduleDataFolder != nullptr ? source.moduleDataFolder : "") +
                               "/PageTables";
    Orvex::System::CDirectoryWalker walker(folder.c_str());
    walker.First();
    // A folder that cannot be read (or is not there) leaves the walk done.
    if (walker.IsDone())
        return;
    descriptor.AddResourceInfo(AAX_eResourceType_PageTableDir, folder.c_str());
    // The walk already stands on its first entry and goes on from there without a new call of
    // First.
    for (; !walker.IsDone(); walker.Next())
    {
        const char* name = walker.GetValue();
        if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Only what follows the last dot counts, and the comparison is case-sensitive: "a.b.xml"
        // is taken, "a.XML" is not.
        const char* dot = std::strrchr(name, '.');
        if (!walker.IsFolder() && dot != nullptr && std::strcmp(dot, ".xml") == 0)
            descriptor.AddResourceInfo(AAX_eResourceType_PageTable, name);
    }
}

} // namespace

std::vector<std::string> PackageNameLines(const Orvex::Audio::Plugin::IPackageInfo& packageInfo)
{
    const std::string names = BuildPackageNames(packageInfo);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= names.size();)
    {
        // Without a further line break, find returns npos, and min turns that into the end of the
        // text. For "Ab\nC" the first pass takes "Ab" and sets start to 3; the second takes "C"
        // and sets start to 5, beyond the size of 4, which ends the loop. An empty text gives one
        // empty line.
        const std::size_t end = std::min(names.find('\n', start), names.size());
        lines.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::uint32_t GetStemFormat(std::int32_t channels, std::int32_t variant)
{
    // The row is the channel count, the column the variant. A row fills its columns from the left:
    // 7 channels have three formats, 4, 6 and 8 channels have two, the others one.
    static constexpr std::uint32_t kStems[9][kVariants] = {
        {AAX_eStemFormat_None, kUnsupportedStem, kUnsupportedStem},
        {0x00000001u, kUnsupportedStem, kUnsupportedStem},
        {0x00010002u, kUnsupportedStem, kUnsupportedStem},
        {0x00020003u, kUnsupportedStem, kUnsupportedStem},
        {0x00040004u, 0x00030004u, kUnsupportedStem},
        {0x00050005u, kUnsupportedStem, kUnsupportedStem},
        {0x00060006u, 0x00070006u, kUnsupportedStem},
        {0x00080007u, 0x00090007u, 0x000B0007u},
        {0x000A0008u, 0x000C0008u, kUnsupportedStem},
    };
    // The variant is tested first, so a bad variant gives None whatever the channel count is. None
    // does not equal kUnsupportedStem, so callers must keep the variant within 0 to 2 for their
    // comparison to mean anything.
    if (variant < 0 || variant >= kVariants)
        return AAX_eStemFormat_None;
    if (channels < 0 || channels > 8)
        return kUnsupportedStem;
    return kStems[channels][variant];
}

std::uint32_t GetAAXCategory(std::int32_t category)
{
    // The position is the category number, so the order of the entries must not change: 5 gives EQ
    // and 9 gives Reverb.
    static constexpr std::uint32_t kCategories[] = {
        AAX_ePlugInCategory_Effect,     AAX_ePlugInCategory_SWGenerators, AAX_ePlugInCategory_None,
        AAX_ePlugInCategory_None,       AAX_ePlugInCategory_Dynamics,     AAX_ePlugInCategory_EQ,
        AAX_ePlugInCategory_Effect,     AAX_ePlugInCategory_Harmonic,     AAX_ePlugInCategory_Delay,
        AAX_ePlugInCategory_Reverb,     AAX_ePlugInCategory_Modulation,   AAX_ePlugInCategory_None,
        AAX_ePlugInCategory_SWGenerators, AAX_ePlugInCategory_None,       AAX_ePlugInCategory_None,
    };
    // Also catches the -1 that DescribeEffects passes when there is no product information.
    if (category < 0 || category >= static_cast<std::int32_t>(std::size(kCategories)))
        return AAX_ePlugInCategory_None;
    return kCategories[category];
}

void GetMainChannelCounts(const IIOConfiguration& configuration, std::int32_t& inputs, std::int32_t& outputs)
{
    std::tie(inputs, outputs) = RawMainCounts(configuration);
    // An empty side takes over the count of the other one, and two empty sides become stereo: (0,
    // 2) gives (2, 2), (1, 0) gives (1, 1), and (0, 0) gives (2, 2).
    if (inputs == 0 && outputs == 0)
        inputs = outputs = 2;
    else if (inputs == 0)
        inputs = outputs;
    else if (outputs == 0)
        outputs = inputs;
}

bool IsIOConfigurationSupported(const IIOConfiguration& configuration, std::int32_t variant)
{
    const auto& inBusses = configuration.GetInputBusses();
    const auto& outBusses = configuration.GetOutputBusses();
    // Without busses, the counts are tested after empty sides are filled in, since
    // DescribeComponent announces those filled counts.
    if (inBusses.GetCount() == 0 && outBusses.GetCount() == 0)
    {
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        GetMainChannelCounts(configuration, inputs, outputs);
        return GetStemFormat(inputs, variant) != kUnsupportedStem && GetStemFormat(outputs, variant) != kUnsupportedStem;
    }
    // Each bus needs a format in the column of this variant. A 6-channel output with a stereo
    // input passes for variant 0 but not for variant 1, because the row for 2 channels has only
    // its first column filled.
    for (const auto* busses : {&inBusses, &outBusses})
        for (std::int32_t i = 0; i < busses->GetCount(); ++i)
            if (GetStemFormat(BusCount(*busses, i), variant) == kUnsupportedStem)
                return false;
    return true;
}

std::string StripStemSuffixes(const std::string& text)
{
    // The forms with a leading space go first. Otherwise "Gain (Stereo)" would lose only the
    // bracket and keep a space at its end. "(Dual)" stays as a word, so both "Gain (Dual)" and
    // "Gain(Dual)" become "Gain Dual".
    std::string stripped = ReplaceAll(text, " (Stereo)", "");
    stripped = ReplaceAll(stripped, " (Mono)", "");
    stripped = ReplaceAll(stripped, " (Dual)", " Dual");
    stripped = ReplaceAll(stripped, "(Stereo)", "");
    stripped = ReplaceAll(stripped, "(Mono)", "");
    return ReplaceAll(stripped, "(Dual)", " Dual");
}

std::string BuildPackageNames(const Orvex::Audio::Plugin::IPackageInfo& packageInfo)
{
    std::string first = packageInfo.GetName() != nullptr ? packageInfo.GetName() : "";
    // Unlike the component name below, the first line keeps a mark for mono: "Gain (Mono)" becomes
    // "Gain M", while "Gain (Stereo)" becomes "Gain".
    first = ReplaceAll(first, " (Stereo)", "");
    first = ReplaceAll(first, " (Mono)", " M");
    first = ReplaceAll(first, " (Dual)", " Dual");
    first = ReplaceAll(first, "(Stereo)", "");
    first = ReplaceAll(first, "(Mono)", " M");
    first = ReplaceAll(first, "(Dual)", " Dual");
    std::string names = ShortenStrongly(first, 31);
    const std::string component =
        StripStemSuffixes(packageInfo.GetComponentName() != nullptr ? packageInfo.GetComponentName() : "");
    // The line break goes in front of each name, so the text does not end with one and
    // PackageNameLines finds no empty line at its end. The lengths go from long to short, which
    // gives five lines in all if the names hold no line breaks themselves.
    for (const int length : {16, 12, 8, 4})
        names += "\n" + ShortenStrongly(component, length);
    return names;
}

// Returns indexes into the configurations, at most one for each pair of main input and output
// counts, ordered by inputs and then by outputs. Example: with 0 as plain 2/2, 1 as 2/2 with a
// side chain and 2 as 1/1, index 1 replaces index 0, and the sorted result is 2, 1.
std::vector<std::int32_t> ListIOConfigurations(const Orvex::Audio::DSP::IProcessInfo& processInfo)
{
    struct Kept
    {
        std::pair<std::int32_t, std::int32_t> key;
        std::int32_t index;
    };
    std::vector<Kept> kept;
    for (std::int32_t i = 0; i < ConfigurationCount(processInfo); ++i)
    {
        const IIOConfiguration* configuration = ConfigurationAt(processInfo, i);
        if (configuration == nullptr || !IsListable(*configuration))
            continue;
        const auto key = RawMainCounts(*configuration);
        auto same = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.key == key; });
        if (same == kept.end())
        {
            kept.push_back(Kept{key, i});
            continue;
        }
        // The pointer needs no test here: an index enters the list only after the same lookup gave
        // a configuration.
        const IIOConfiguration& old = *ConfigurationAt(processInfo, same->index);
        const bool oldSide = HasSideChain(old);
        const bool newSide = HasSideChain(*configuration);
        // A side chain outweighs the number of outputs: a configuration with one replaces a kept
        // one without. When both or neither have one, more output busses win, and on a tie the
        // earlier entry stays.
        if ((!oldSide && newSide) ||
            (oldSide == newSide && configuration->GetOutputBusses().GetCount() > old.GetOutputBusses().GetCount()))
            same->index = i;
    }
    // Pairs compare by their first member and then by the second, so (1, 2) comes before (2, 1).
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.key < b.key; });
    std::vector<std::int32_t> indices;
    indices.reserve(kept.size());
    for (const Kept& k : kept)
        indices.push_back(k.index);
    return indices;
}

void DescribeComponent(const IIOConfiguration& configuration, AAX_IComponentDescriptor& component,
                       std::int32_t number, std::int32_t variant, bool forceMono, const AAXDescribeSource& source)
{
    namespace Fields = AAX_SPlayerRenderFields;
    AAX_DESCRIBE_CHECK(component.AddDataInPort(Fields::kBypass, kBypassPacketBytes, AAX_eDataInPortType_Unbuffered));
    // The render state's address travels in a pointer-sized packet.
    AAX_DESCRIBE_CHECK(component.AddDataInPort(Fields::kInstance, kInstancePacketBytes,
                                                AAX_eDataInPortType_Unbuffered));
    AAX_DESCRIBE_CHECK(component.AddAudioIn(Fields::kInputs));
    AAX_DESCRIBE_CHECK(component.AddAudioOut(Fields::kOutputs));
    AAX_DESCRIBE_CHECK(component.AddAudioBufferLength(Fields::kBufferLength));
    if (HasSideChain(configuration))
        AAX_DESCRIBE_CHECK(component.AddSideChainIn(Fields::kSideChain));

    // Output bus 0 is the main output and is described by the stem properties below, so the
    // auxiliary stems start at bus 1.
    const auto& outBusses = configuration.GetOutputBusses();
    for (std::int32_t i = 1; i < outBusses.GetCount(); ++i)
    {
        const Orvex::Audio::DSP::IBusInfo* bus = outBusses.GetAt(i);
        const std::int32_t channels = BusCount(outBusses, i);
        // The variant was chosen for the main bus, so another size takes column 0. With a
        // 6-channel main bus and a 4-channel second bus, variant 1 gives 0x00070006 for the main
        // output but 0x00040004 for the auxiliary one.
        const std::int32_t v = channels == BusCount(outBusses, 0) ? variant : 0;
        // The bus is used without a test for null, so the configuration must have passed
        // IsListable, which turns down a missing bus because it counts as zero channels.
        component.AddAuxOutputStem(0, GetStemFormat(channels, v), bus->GetName() != nullptr ? bus->GetName() : "");
    }

    const std::string product =
        source.productInfo != nullptr && source.productInfo->GetName() != nullptr ? source.productInfo->GetName() : "";
    component.AddMIDINode(Fields::kMidiInput, AAX_eMIDINodeType_LocalInput, product.c_str(), kAllMidiChannels);
    component.AddMIDINode(Fields::kMidiOutput, AAX_eMIDINodeType_LocalOutput, (product + " Out").c_str(),
                          kAllMidiChannels);

    AAX_IPropertyMap* properties = component.NewPropertyMap();
    AAX_ASSERT_AT(kDescribeSourceName, properties);
    if (properties == nullptr)
        return;
    properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<std::int32_t>(source.manufacturerAvidId));
    properties->AddProperty(AAX_eProperty_ProductID, static_cast<std::int32_t>(source.identifier));
    properties->AddProperty(AAX_eProperty_CanBypass, 1);
    // These values stand when forceMono is set: one channel in and one out, whatever the
    // configuration says.
    std::int32_t inputs = 1;
    std::int32_t outputs = 1;
    if (!forceMono)
    {
        GetMainChannelCounts(configuration, inputs, outputs);
        if (configuration.GetInputBusses().GetCount() > 0)
            inputs = BusCount(configuration.GetInputBusses(), 0);
        if (outBusses.GetCount() > 0)
            outputs = BusCount(outBusses, 0);
    }
    properties->AddProperty(AAX_eProperty_InputStemFormat, static_cast<std::int32_t>(GetStemFormat(inputs, variant)));
    properties->AddProperty(AAX_eProperty_OutputStemFormat,
                            static_cast<std::int32_t>(GetStemFormat(outputs, variant)));
    // The native and the AudioSuite number come from the same value and are kept apart by an
    // offset. Number 12 gives 12 and 4108 in plain numbering, otherwise the character codes of 12
    // and 1012. The two ranges stay separate as long as the numbers remain below 4096 or 1000.
    if (source.options.nativeIDs)
        properties->AddProperty(AAX_eProperty_PlugInID_Native,
                                static_cast<std::int32_t>(source.options.plainNumbering
                                                              ? static_cast<std::uint32_t>(number)
                                                              : Orvex::Graphics::NumberToFourCharCode(number)));
    if (source.options.audioSuiteIDs)
        properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                                static_cast<std::int32_t>(source.options.plainNumbering
                                                              ? static_cast<std::uint32_t>(number + 4096)
                                                              : Orvex::Graphics::NumberToFourCharCode(number + 1000)));
    if (!source.options.suppressProperty110)
        properties->AddProperty(AAX_eProperty_UsesClientGUI, 1);
    // Comes last because it hands over the property map, which has to be filled by then.
    AAX_DESCRIBE_CHECK(component.AddProcessProc_Native(&RenderAudio, properties, nullptr, nullptr, nullptr));
}

AAX_Result DescribeEffect(const Orvex::Audio::DSP::IProcessInfo& processInfo, AAX_IEffectDescriptor& descriptor,
                          const AAXDescribeSource& source)
{
    if (source.packageInfo != nullptr)
    {
        for (const std::string& name : PackageNameLines(*source.packageInfo))
            descriptor.AddName(name.c_str());
    }
    AAX_DESCRIBE_CHECK(descriptor.AddProcPtr(reinterpret_cast<void*>(source.createParameters),
                                              AAX_ProcPtrID_Create_EffectParameters));
    AAX_DESCRIBE_CHECK(descriptor.AddProcPtr(reinterpret_cast<void*>(source.createGUI),
                                              AAX_ProcPtrID_Create_EffectGUI));

    if (AAX_IPropertyMap* properties = descriptor.NewPropertyMap())
    {
        // Looks at all configurations, also those that ListIOConfigurations leaves out later, and
        // one with a side chain is enough.
        bool sideChain = false;
        for (std::int32_t i = 0; i < ConfigurationCount(processInfo); ++i)
            if (const IIOConfiguration* configuration = ConfigurationAt(processInfo, i))
                sideChain = sideChain || HasSideChain(*configuration);
        if (sideChain)
            properties->AddProperty(AAX_eProperty_SupportsSideChainInput, 1);
        if (source.options.property308)
            properties->AddProperty(AAX_eProperty_ObservesInvokerWindow, 1);
        descriptor.SetProperties(properties);
    }
    AddPageTables(descriptor, source);

    if (descriptor.NewComponentDescriptor() == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const std::vector<std::int32_t> listed = ListIOConfigurations(processInfo);
    // DescribeEffects passes this error on before it reaches AddEffect, so the names and
    // procedures set above do not get into the collection.
    if (listed.empty())
        return AAX_ERROR_UNIMPLEMENTED;
    AAX_Result result = AAX_SUCCESS;
    const std::int32_t count = ConfigurationCount(processInfo);
    for (const std::int32_t k : listed)
    {
        const IIOConfiguration& configuration = *ConfigurationAt(processInfo, k);
        for (std::int32_t variant = 0; variant < kVariants; ++variant)
        {
            if (!IsIOConfigurationSupported(configuration, variant))
                continue;
            // k is the index in the unsorted list, so sorting and filtering do not change a
            // number. With 4 configurations, k = 2 and variant 1 give 2 + 1 * 4 = 6 in plain
            // numbering and 21 otherwise. Both forms are unique, as k is below count and the
            // variant below 10. A configuration added at the end changes the plain numbers of
            // variants 1 and 2, but not the others.
            const std::int32_t number = source.options.plainNumbering ? k + variant * count : 10 * k + variant;
            AAX_IComponentDescriptor* component = descriptor.NewComponentDescriptor();
            if (component == nullptr)
                return AAX_ERROR_NULL_OBJECT;
            DescribeComponent(configuration, *component, number, variant, false, source);
            result = descriptor.AddComponent(component);
            AAX_DESCRIBE_CHECK(result);
        }
    }
    return result;
}

AAX_Result DescribeEffects(AAX_ICollection* collection, const AAXDescribeSource& source)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The filter is made only to be asked for its process information. It is owned here and must
    // live until DescribeEffect is done, which works on a reference obtained from it.
    const std::unique_ptr<Orvex::Audio::DSP::IFilter> filter(source.createFilter != nullptr ? source.createFilter()
                                                                                            : nullptr);
    if (filter == nullptr || filter->GetProcessInfo() == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    descriptor->AddCategory(
        GetAAXCategory(source.productInfo != nullptr ? source.productInfo->GetCategory() : -1));
    const AAX_Result described = DescribeEffect(*filter->GetProcessInfo(), *descriptor, source);
    if (described != AAX_SUCCESS)
        return described;
    // A reverse ID "com.example" and a file name "Gain" give "com.example.Gain". A null part is
    // left empty, but the dot stays.
    const std::string effectID = std::string(source.manufacturerReverseId != nullptr ? source.manufacturerReverseId : "") +
                                 "." + (source.moduleFileName != nullptr ? source.moduleFileName : "");
    // A failure here does not end the function: the package data is still set, and the result is
    // returned at the end.
    const AAX_Result result = collection->AddEffect(effectID.c_str(), descriptor);
    AAX_ASSERT_AT(kDescribeSourceName, result == AAX_SUCCESS);
    collection->SetManufacturerName(source.packageInfo != nullptr && source.packageInfo->GetManufacturer() != nullptr
                                        ? source.packageInfo->GetManufacturer()
                                        : "");
    if (source.packageInfo != nullptr)
    {
        // The package gets the same lines, in the same order, as DescribeEffect gives to the
        // effect.
        for (const std::string& name : PackageNameLines(*source.packageInfo))
            collection->AddPackageName(name.c_str());
    }
    collection->SetPackageVersion(1);
    return result;
}

} // namespace OrvexExt::AAXPlugin
