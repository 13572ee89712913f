// The effect description as a host records it: names, category, IDs, the
// factories, page tables and one component per configuration and variant.
#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"
#include "Orvex/Core/Graphics/FourCharCode.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using AaxTesting::CAaxCollection;
using AaxTesting::CAaxComponent;
using AaxTesting::CAaxEffect;
using AAXTesting::BussedConfiguration;
using AAXTesting::ListedProcessInfo;
using Orvex::Audio::DSP::CIOConfiguration;
using Orvex::Audio::DSP::CProcessInfo;
using namespace OrvexExt::AAXPlugin;

// What the next described filter lists; null: a filter cannot be made.
const CProcessInfo* g_describedInfo = nullptr;

// The factory is a plain function without arguments, so the configuration list reaches it through
// the global above. Each call makes a new filter.
Orvex::Audio::DSP::IFilter* MakeDescribedFilter()
{
    if (g_describedInfo == nullptr)
        return nullptr;
    return new OrvexTest::Audio::CTestFilter(*g_describedInfo);
}

// The tests compare this function's address with the procedure the effect registered.
AAX_CEffectParameters* NoParameters()
{
    return nullptr;
}

AAX_CEffectGUI* NoGUI()
{
    return nullptr;
}

// Holds a description source with fixed names and IDs and a recording collection; a test varies
// the configurations through Describe() and then reads the effect and its components.
class AAXDescribeTest : public ::testing::Test
{
protected:
    AAXDescribeTest()
        : product("Tollan Audio", "Crusher", "1.0", "(c)", "", 0, "Crush"),
          package("Tollan Audio", "Crusher (Stereo)", "Bit Crusher Deluxe (Stereo)")
    {
        // The source keeps the address, so a test that assigns a new value to product or package
        // changes what the next description sees.
        source.productInfo = &product;
        source.packageInfo = &package;
        source.identifier = AAX_FourCC('C', 'r', 's', 'h');
        source.manufacturerAvidId = AAX_FourCC('T', 'l', 'l', 'n');
        source.manufacturerReverseId = "com.tollan";
        source.createFilter = &MakeDescribedFilter;
        source.moduleFileName = "Crusher.so";
        source.moduleDataFolder = folder.Path().c_str();
        source.createParameters = &NoParameters;
        source.createGUI = &NoGUI;
    }
    // The global points at a process information local to the test, which is gone by now.
    ~AAXDescribeTest() override { g_describedInfo = nullptr; }

    AAX_Result Describe(const CProcessInfo& info)
    {
        // Has to be set before the call, since the filter factory reads it. The address stays in
        // the global afterwards, so info must live as long as further descriptions may run.
        g_describedInfo = &info;
        return DescribeEffects(&collection, source);
    }
    std::vector<CAaxComponent*>& Components() { return collection.Effect()->components; }

    Halvane::Testing::ScopedTempFolder folder;
    Orvex::Audio::DSP::CFilterProductInfo product;
    Orvex::Audio::Plugin::CPackageInfo package;
    AAXDescribeSource source;
    CAaxCollection collection;
};

// The plainest case, checked field by field; the later tests look only at what differs from it.
TEST_F(AAXDescribeTest, AStereoScriptIsOneComponentWithItsIDsFieldsAndProcedures)
{
    const CProcessInfo stereo = ListedProcessInfo({CIOConfiguration(2, 2, "Stereo")});
    ASSERT_EQ(AAX_SUCCESS, Describe(stereo));
    ASSERT_EQ(1u, collection.effects.size());
    // The effect ID joins the reverse ID and the module's file name with a dot: "com.tollan" and
    // "Crusher.so".
    EXPECT_EQ("com.tollan.Crusher.so", collection.effects[0].first);
    EXPECT_EQ("Tollan Audio", collection.manufacturer);
    EXPECT_EQ(1u, collection.version);
    CAaxEffect& effect = *collection.Effect();
    // The same value GetAAXCategory() gives for category 0.
    EXPECT_EQ(std::vector<std::uint32_t>{0x2000}, effect.categories);
    EXPECT_EQ(reinterpret_cast<void*>(&NoParameters), effect.procs[AAX_ProcPtrID_Create_EffectParameters]);
    EXPECT_EQ(reinterpret_cast<void*>(&NoGUI), effect.procs[AAX_ProcPtrID_Create_EffectGUI]);
    ASSERT_NE(effect.properties, nullptr);
    // Has() rather than Get(): the property must be absent, not merely zero.
    EXPECT_FALSE(effect.properties->Has(AAX_eProperty_SupportsSideChainInput));
    EXPECT_FALSE(effect.properties->Has(AAX_eProperty_ObservesInvokerWindow));

    ASSERT_EQ(1u, Components().size());
    const CAaxComponent& component = *Components()[0];
    ASSERT_NE(component.properties, nullptr);
    const AaxTesting::CAaxPropertyMap& properties = *component.properties;
    // The IDs are four digits: ten times the configuration's index plus the variant, with a
    // leading 1 for AudioSuite. Configuration 0 in variant 0 gives "0000" and "1000"; variant 1
    // would give "0001" and "1001".
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('0', '0', '0', '0')), properties.Get(AAX_eProperty_PlugInID_Native));
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('1', '0', '0', '0')),
              properties.Get(AAX_eProperty_PlugInID_AudioSuite));
    // A stem format carries its layout index in the upper 16 bits and its channel count in the
    // lower 16, so 0x00010002 is layout 1 with 2 channels.
    EXPECT_EQ(0x00010002, properties.Get(AAX_eProperty_InputStemFormat));
    EXPECT_EQ(0x00010002, properties.Get(AAX_eProperty_OutputStemFormat));
    EXPECT_EQ(static_cast<std::int32_t>(source.manufacturerAvidId), properties.Get(AAX_eProperty_ManufacturerID));
    EXPECT_EQ(static_cast<std::int32_t>(source.identifier), properties.Get(AAX_eProperty_ProductID));
    EXPECT_EQ(1, properties.Get(AAX_eProperty_CanBypass));
    EXPECT_FALSE(properties.Has(AAX_eProperty_UsesClientGUI));
    EXPECT_EQ(&RenderAudio, component.process);
    EXPECT_EQ(-1, component.sideChainField) << "no field 7";
    // The render state's address travels in a pointer-sized packet.
    EXPECT_EQ(4u, component.PacketSize(AAX_SPlayerRenderFields::kBypass));
    // 8 is the size of a pointer in a 64-bit build; the bypass value above takes 4.
    EXPECT_EQ(8u, component.PacketSize(AAX_SPlayerRenderFields::kInstance));
    // The input node comes first, the output node second, and the checks below rely on that order.
    ASSERT_EQ(2u, component.midi.size());
    EXPECT_EQ("Crusher", component.midi[0].name);
    EXPECT_EQ(AAX_eMIDINodeType_LocalInput, component.midi[0].type);
    EXPECT_EQ("Crusher Out", component.midi[1].name);
    EXPECT_EQ(AAX_eMIDINodeType_LocalOutput, component.midi[1].type);
    // One bit per MIDI channel, all sixteen set.
    EXPECT_EQ(0xFFFFu, component.midi[1].mask);
}

// A channel count may have several layouts, and each becomes a component of its own, in variant
// order. Configurations that cannot be described are left out without failing the rest.
TEST_F(AAXDescribeTest, ConfigurationsGiveOneComponentPerSupportedVariant)
{
    struct Case
    {
        const char* what;
        std::vector<CIOConfiguration> configurations;
        std::vector<std::pair<std::int32_t, std::int32_t>> stems;
    };
    // The lower half of each stem is the channel count and the upper half the layout, so the three
    // 7-channel variants are layouts 8, 9 and 11 (0x000B). The 10-channel and 0-channel cases pair
    // the unusable configuration with a good one, to show that only the good one is described.
    const Case cases[] = {
        {"4 channels", {CIOConfiguration(4, 4, "Quad")}, {{0x00040004, 0x00040004}, {0x00030004, 0x00030004}}},
        {"7 channels",
         {CIOConfiguration(7, 7, "7")},
         {{0x00080007, 0x00080007}, {0x00090007, 0x00090007}, {0x000B0007, 0x000B0007}}},
        {"8 channels", {CIOConfiguration(8, 8, "8")}, {{0x000A0008, 0x000A0008}, {0x000C0008, 0x000C0008}}},
        {"a 10-channel bus is never described",
         {CIOConfiguration(2, 2, "Stereo"), BussedConfiguration({10}, {2})},
         {{0x00010002, 0x00010002}}},
        {"a 0-channel bus is never described",
         {CIOConfiguration(1, 1, "Mono"), BussedConfiguration({2, 0}, {2})},
         {{0x00000001, 0x00000001}}},
        {"a mono side chain supports variant 0 only",
         {BussedConfiguration({2, 1}, {2})},
         {{0x00010002, 0x00010002}}},
    };
    for (const Case& c : cases)
    {
        // A fresh collection for each case, as effects would otherwise add up.
        collection = CAaxCollection();
        const CProcessInfo info = ListedProcessInfo(c.configurations);
        ASSERT_EQ(AAX_SUCCESS, Describe(info)) << c.what;
        // Stops the test on a mismatch, because the loop below indexes the components by the
        // expected count.
        ASSERT_EQ(c.stems.size(), Components().size()) << c.what;
        for (std::size_t v = 0; v < c.stems.size(); ++v)
        {
            const AaxTesting::CAaxPropertyMap& properties = *Components()[v]->properties;
            EXPECT_EQ(c.stems[v].first, properties.Get(AAX_eProperty_InputStemFormat)) << c.what << " " << v;
            EXPECT_EQ(c.stems[v].second, properties.Get(AAX_eProperty_OutputStemFormat)) << c.what << " " << v;
        }
    }
}

// The side chain shows in two places: a field on the component and a property on the effect. The
// plain stereo test has neither, with -1 for the field.
TEST_F(AAXDescribeTest, ASideChainGetsItsFieldAndTheEffectProperty)
{
    const CProcessInfo info = ListedProcessInfo({BussedConfiguration({2, 1}, {2})});
    ASSERT_EQ(AAX_SUCCESS, Describe(info));
    ASSERT_EQ(1u, Components().size());
    EXPECT_EQ(AAX_SPlayerRenderFields::kSideChain, Components()[0]->sideChainField);
    EXPECT_EQ(1, collection.Effect()->properties->Get(AAX_eProperty_SupportsSideChainInput));
}

// Configurations with the same main input and output lead to a single component. A side chain or
// additional output busses make one preferable whatever its place in the list; between equals the
// earlier one is kept.
TEST_F(AAXDescribeTest, OneMainLayoutTwiceKeepsTheSideChainOrMoreOutputBusses)
{
    // Component numbers tell which configuration was kept: 10 × index.
    const struct
    {
        const char* what;
        std::vector<CIOConfiguration> configurations;
        std::int32_t kept;
    } cases[] = {
        {"the side chain wins", {CIOConfiguration(2, 2, "Plain"), BussedConfiguration({2, 1}, {2})}, 1},
        {"a side chain stays", {BussedConfiguration({2, 1}, {2}), CIOConfiguration(2, 2, "Plain")}, 0},
        {"more output busses win", {CIOConfiguration(2, 2, "Plain"), BussedConfiguration({2}, {2, 2})}, 1},
        {"the first of equals stays", {CIOConfiguration(2, 2, "A"), CIOConfiguration(2, 2, "B")}, 0},
    };
    for (const auto& c : cases)
    {
        collection = CAaxCollection();
        const CProcessInfo info = ListedProcessInfo(c.configurations);
        ASSERT_EQ(AAX_SUCCESS, Describe(info)) << c.what;
        ASSERT_EQ(1u, Components().size()) << c.what;
        // The variant is 0 here, so the ID is ten times the index alone: 10 when the second
        // configuration was kept, 0 when the first was.
        EXPECT_EQ(static_cast<std::int32_t>(Orvex::Graphics::NumberToFourCharCode(10 * c.kept)),
                  Components()[0]->properties->Get(AAX_eProperty_PlugInID_Native))
            << c.what;
    }
}

TEST_F(AAXDescribeTest, AuxiliaryOutputsFollowTheMainBus)
{
    // Seven channels have three layouts but four channels only two, and a variant needs a layout
    // for each bus. That leaves variants 0 and 1.
    const CProcessInfo info = ListedProcessInfo({BussedConfiguration({7}, {7, 7, 4})});
    ASSERT_EQ(AAX_SUCCESS, Describe(info));
    // Variant 2 has no 4-channel layout.
    ASSERT_EQ(2u, Components().size());
    const CAaxComponent& lcrs = *Components()[1];
    // The main output bus is not among the auxiliary ones, so index 0 here is the second bus of
    // the list, "bus1".
    ASSERT_EQ(2u, lcrs.aux.size());
    EXPECT_EQ(0x00090007u, lcrs.aux[0].stem) << "as wide as the main bus: its variant";
    // Variant 1 of four channels would be 0x00030004; a narrower bus does not follow the main
    // bus's variant.
    EXPECT_EQ(0x00040004u, lcrs.aux[1].stem) << "narrower: variant 0";
    EXPECT_EQ("bus1", lcrs.aux[0].name);
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('0', '0', '0', '1')),
              lcrs.properties->Get(AAX_eProperty_PlugInID_Native));
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('1', '0', '0', '1')),
              lcrs.properties->Get(AAX_eProperty_PlugInID_AudioSuite));
}

TEST_F(AAXDescribeTest, FailuresReachTheCaller)
{
    // Twelve channels have no stem format, so no configuration is left to describe.
    const CProcessInfo none = ListedProcessInfo({BussedConfiguration({12}, {12})});
    EXPECT_EQ(AAX_ERROR_UNIMPLEMENTED, Describe(none));
    EXPECT_TRUE(collection.effects.empty()) << "no effect added";

    collection = CAaxCollection();
    // The collection hands out no effect descriptor, which is a different error from having
    // nothing to describe.
    collection.refuseDescriptors = true;
    const CProcessInfo stereo = ListedProcessInfo({CIOConfiguration(2, 2, "Stereo")});
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, Describe(stereo));

    collection = CAaxCollection();
    g_describedInfo = nullptr;
    // Called directly, since Describe() would set the global again and the factory would then
    // return a filter.
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, DescribeEffects(&collection, source)) << "no filter";
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, DescribeEffects(nullptr, source));
}

// The assertion hook is a plain function without a user pointer, so its reports are collected at
// namespace scope. Each use clears them first.
std::vector<std::string> g_describeReports;

// Leaves the line number out, so the expected strings hold when the reporting code moves.
void RecordDescribeReport(const char* file, std::int32_t, const char* expression)
{
    g_describeReports.push_back(std::string(file) + ": " + expression);
}

// A failing call is reported and its error returned, yet the remaining variants are still tried.
TEST_F(AAXDescribeTest, FailedCallsAreReportedToTheAssertionHookAndTheDescriptionGoesOn)
{
    g_describeReports.clear();
    AAX_SetAssertionHook(&RecordDescribeReport);
    collection = CAaxCollection();
    const CProcessInfo info = ListedProcessInfo({CIOConfiguration(4, 4, "Quad")});
    g_describedInfo = &info;
    // The descriptor refuses the components and has no property maps for them.
    AAX_IEffectDescriptor* descriptor = collection.NewDescriptor();
    // The concrete type is needed to set the result that adding a component returns.
    auto* effect = static_cast<CAaxEffect*>(descriptor);
    // An arbitrary error code, which has to come back unchanged from DescribeEffect().
    effect->addComponentResult = -7;
    EXPECT_EQ(-7, DescribeEffect(info, *effect, source));
    // The hook is global, so it is taken out before anything else runs.
    AAX_SetAssertionHook(nullptr);
    EXPECT_EQ(2u, effect->components.size()) << "both variants were tried";
    const std::string refused = "AAXPluginDescribe: err == AAX_SUCCESS";
    // Four channels have two variants, and each refused component gives one report.
    EXPECT_EQ(2, std::count(g_describeReports.begin(), g_describeReports.end(), refused));

    g_describeReports.clear();
    AAX_SetAssertionHook(&RecordDescribeReport);
    CAaxComponent component;
    component.refuseMaps = true;
    DescribeComponent(info.GetIOConfigurations().GetAt(0) != nullptr ? *info.GetIOConfigurations().GetAt(0) : info,
                      component, 0, 0, false, source);
    AAX_SetAssertionHook(nullptr);
    // Exactly one report: without a property map the component is given up at once, so no
    // follow-on failures are reported.
    EXPECT_EQ(std::vector<std::string>{"AAXPluginDescribe: properties"}, g_describeReports);
    EXPECT_EQ(nullptr, component.process) << "no process procedure without properties";
}

// The first name is the short one with its "(Mono)" cut to "M"; the four after it are
// abbreviations of the long one.
TEST_F(AAXDescribeTest, PackageNamesAreStrippedAndShortened)
{
    package = Orvex::Audio::Plugin::CPackageInfo("Tollan Audio", "Crusher (Mono)", "Bit Crusher Deluxe (Mono)");
    const CProcessInfo stereo = ListedProcessInfo({CIOConfiguration(2, 2, "Stereo")});
    ASSERT_EQ(AAX_SUCCESS, Describe(stereo));
    const std::vector<std::string>& names = collection.Effect()->names;
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("Crusher M", names[0]);
    // "Bit Crusher Deluxe" has 18 characters, so even the longest limit forces a shortening. The
    // limits belong to names[1] to names[4].
    const std::size_t limits[] = {16, 12, 8, 4};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_LE(names[i + 1].size(), limits[i]) << names[i + 1];
        EXPECT_EQ(std::string::npos, names[i + 1].find("Mono")) << names[i + 1];
        EXPECT_EQ('B', names[i + 1][0]) << names[i + 1];
    }
    // The package gets the same names in the same order as the effect.
    EXPECT_EQ(names, collection.packageNames);
    // "Dual" loses only its brackets, while "(Stereo)" disappears together with the space before
    // it.
    EXPECT_EQ("Bit Dual", StripStemSuffixes("Bit (Dual)"));
    EXPECT_EQ("Bit", StripStemSuffixes("Bit (Stereo)"));
}

// The folder itself is registered first, then each matching file by its bare name.
TEST_F(AAXDescribeTest, OnlyXmlFilesOfThePageTablesFolderAreRegistered)
{
    const std::filesystem::path tables = std::filesystem::path(folder.Path()) / "PageTables";
    // A directory with a matching name, which must not be taken for a page table. The call also
    // creates the parent folder the two files below need.
    std::filesystem::create_directories(tables / "c.xml");
    std::ofstream(tables / "a.xml") << "<x/>";
    // The extension is compared case-sensitively, so this one stays out.
    std::ofstream(tables / "b.XML") << "<x/>";
    const CProcessInfo stereo = ListedProcessInfo({CIOConfiguration(2, 2, "Stereo")});
    ASSERT_EQ(AAX_SUCCESS, Describe(stereo));
    const auto& resources = collection.Effect()->resources;
    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ(AAX_eResourceType_PageTableDir, resources[0].first);
    EXPECT_EQ(tables.string(), resources[0].second);
    EXPECT_EQ(AAX_eResourceType_PageTable, resources[1].first);
    EXPECT_EQ("a.xml", resources[1].second);
}

TEST(AAXDescribeTablesTest, StemsAndCategories)
{
    // The arguments are channel count and variant. There are two ways of having no layout: None,
    // as for stereo in variant 3, and INT32_MAX, as for nine channels.
    EXPECT_EQ(AAX_eStemFormat_None, GetStemFormat(0, 0));
    EXPECT_EQ(AAX_eStemFormat_INT32_MAX, GetStemFormat(0, 1));
    EXPECT_EQ(0x00070006u, GetStemFormat(6, 1));
    EXPECT_EQ(AAX_eStemFormat_INT32_MAX, GetStemFormat(9, 0));
    EXPECT_EQ(AAX_eStemFormat_None, GetStemFormat(2, 3));
    // Indexed by the category passed in, 0 to 15; a zero stands for no category, which is also the
    // answer for numbers outside the table such as -1.
    const std::uint32_t categories[] = {0x2000, 0x0800, 0, 0, 0x0002, 0x0001, 0x2000, 0x0040,
                                        0x0010, 0x0008, 0x0020, 0, 0x0800, 0, 0, 0};
    for (std::int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(categories[i], GetAAXCategory(i)) << i;
    EXPECT_EQ(0u, GetAAXCategory(-1));
}

} // namespace
