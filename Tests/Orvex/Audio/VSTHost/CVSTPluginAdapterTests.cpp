/*
 * Loads test plug-in modules through the creation function and the shell iterator, then checks
 * what the host makes of the effect: its product info, programs, category and the answers of the
 * host callback. Config() steers the module and is set before the creation or listing that should
 * see it. A failure shows as a null adapter or as an iterator that is done right after First(),
 * and where a reason is expected it is read from Platform::OS::GetLastErrorText(). The tests for
 * modules that give no effect also count the loads left, since a refused module must not stay
 * loaded.
 */
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Platform/OS/PluginModule.h"
#include "Support/PluginModuleLoads.h"

#include <cstring>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;

class CVSTPluginAdapterTests : public VSTHostFixture
{
};

TEST_F(CVSTPluginAdapterTests, MainOnlyModuleLoadsAndNoEntryPointLeavesNothingLoaded)
{
    const std::string mainOnly = HostTestPluginPath("HalvaneHostTestVST2MainOnly");
    // The creation function returns a raw pointer that the caller owns.
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(mainOnly.c_str(), 0));
    ASSERT_NE(adapter, nullptr);
    // The ID asked for was 0, yet the adapter reports the effect's own ID, packed from four
    // characters.
    EXPECT_EQ(adapter->GetUniqueID(), VstFourCharCode('H', 'h', 'V', '2'));

    const std::string noEntry = HostTestPluginPath("HalvaneHostTestVST2NoEntry");
    EXPECT_EQ(CreateVSTPluginAdapter(noEntry.c_str(), 0), nullptr);
    ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr);
    // The module file itself does load; only the entry point is missing. The failed creation
    // therefore has to undo its load.
    EXPECT_EQ(Halvane::Testing::PluginModuleLoadsLeft(noEntry), 0);
}

// A module that gives no effect leaves its reason, whether it is created
// or listed, and no load behind.
TEST_F(CVSTPluginAdapterTests, AModuleThatGivesNoEffectLeavesItsReason)
{
    const struct
    {
        const char* variant;
        bool nullEffect;
        const char* reason;
    } rows[] = {{"HalvaneHostTestVST2NoEntry", false, "exports neither VSTPluginMain nor main"},
                {"HalvaneHostTestVST2", true, "created no effect"}};
    for (const auto& row : rows)
    {
        // Written for each row, so the flag always matches the row. The first module fails before
        // the flag could matter, as it has no entry point to call.
        Config().nullEffect = row.nullEffect;
        const std::string path = HostTestPluginPath(row.variant);
        EXPECT_EQ(CreateVSTPluginAdapter(path.c_str(), 0), nullptr) << row.variant;
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr) << row.variant;
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.reason);

        // Listing loads the module by itself, so it has to report the same reason and release the
        // module on its own account.
        CVSTPluginAdapter::CVSTShellIterator items(path.c_str());
        items.First();
        EXPECT_TRUE(items.IsDone()) << row.variant;
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr) << row.variant;
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.reason);
        // The iterator is still alive here, so a count of 0 shows that the failed listing released
        // the module without waiting for the destructor.
        EXPECT_EQ(Halvane::Testing::PluginModuleLoadsLeft(path), 0) << row.variant;
    }
}

TEST_F(CVSTPluginAdapterTests, ProductInfoFromTheEffectWithTheFileNameForAnEmptyName)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(adapter->GetProductInfo().GetName(), "Host Test");
    EXPECT_STREQ(adapter->GetProductInfo().GetManufacturer(), "Halvane Tests");
    EXPECT_STREQ(adapter->GetProductInfo().GetCopyright(), "Halvane Tests");
    EXPECT_STREQ(adapter->GetProductInfo().GetComment(), "Host Test Product");
    adapter.reset();

    Config().emptyName = true;
    adapter = Create();
    ASSERT_NE(adapter, nullptr);
    // The fallback is the module's file name without directory or extension.
    EXPECT_STREQ(adapter->GetProductInfo().GetName(), "HalvaneHostTestVST2");
}

TEST_F(CVSTPluginAdapterTests, CategoryMapping)
{
    struct Row
    {
        std::int32_t vst;
        bool synth;
        std::int32_t expected;
    };
    // The last row is the special case: kPlugCategEffect alone maps to 0, but with the synth flag
    // it maps to 1, the same as kPlugCategSynth.
    const Row rows[] = {{kPlugCategUnknown, false, 13}, {kPlugCategEffect, false, 0}, {kPlugCategSynth, false, 1},
                        {kPlugCategAnalysis, false, 3}, {kPlugCategMastering, false, 4}, {kPlugCategRoomFx, false, 9},
                        {kPlugCategGenerator, false, 12}, {kPlugCategRestoration, false, 14},
                        {kPlugCategEffect, true, 1}};
    for (const Row& row : rows)
    {
        Config().category = row.vst;
        Config().synth = row.synth;
        auto adapter = Create();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetProductInfo().GetCategory(), row.expected) << row.vst << " synth " << row.synth;
    }
}

TEST_F(CVSTPluginAdapterTests, EntryAndOpenSeeTheAskedIDAndTheDefaultRateAndBlock)
{
    auto adapter = Create(1234);
    ASSERT_NE(adapter, nullptr);
    // The module records what the host callback answered while its entry point and its open call
    // ran. The asked ID, rate and block size must therefore be in place before the module is
    // entered.
    EXPECT_EQ(Config().idInEntry, 1234);
    EXPECT_EQ(Config().rateInEntry, 44100);
    EXPECT_EQ(Config().blockInEntry, 512);
    EXPECT_EQ(Config().rateInOpen, 44100);
    EXPECT_EQ(Config().blockInOpen, 512);
    // The asked ID holds only during creation; afterwards the same question gets 0. The effect is
    // null because a module asking from its entry point has no effect to pass yet.
    EXPECT_EQ(VSTHostCallback(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0F), 0);

    CVSTPluginAdapter::CVSTShellIterator items(Path().c_str());
    items.First();
    // Listing enters the module again with no ID asked for, which replaces the 1234 recorded
    // above.
    EXPECT_EQ(Config().idInEntry, 0);
}

TEST_F(CVSTPluginAdapterTests, HostCallbackAnswers)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    char sizeWindow[] = "sizeWindow";
    char offline[] = "offline";
    EXPECT_EQ(VSTHostCallback(effect, audioMasterCanDo, 0, 0, sizeWindow, 0.0F), 1);
    EXPECT_EQ(VSTHostCallback(effect, audioMasterCanDo, 0, 0, offline, 0.0F), 0);
    // A null buffer is answered with 0 and nothing is written.
    EXPECT_EQ(VSTHostCallback(effect, audioMasterGetVendorString, 0, 0, nullptr, 0.0F), 0);
    char vendor[64];
    // Filled with a nonzero character so that the comparison passes only if the callback writes
    // the terminator itself.
    std::memset(vendor, 'x', sizeof(vendor));
    VSTHostCallback(effect, audioMasterGetVendorString, 0, 0, vendor, 0.0F);
    EXPECT_STREQ(vendor, "Tollan Audio");
    // 2400 stands for VST 2.4.
    EXPECT_EQ(VSTHostCallback(effect, audioMasterVersion, 0, 0, nullptr, 0.0F), 2400);
    // Parameter indices outside the effect's are ignored.
    EXPECT_EQ(VSTHostCallback(effect, audioMasterAutomate, 99, 0, nullptr, 0.0F), 0);
    EXPECT_EQ(VSTHostCallback(effect, audioMasterBeginEdit, -1, 0, nullptr, 0.0F), 0);
}

TEST_F(CVSTPluginAdapterTests, PlainModuleListsOneItemAndAShellItsSubPlugins)
{
    {
        CVSTPluginAdapter::CVSTShellIterator items(Path().c_str());
        std::vector<std::pair<std::int32_t, std::string>> found;
        // First() must come before IsDone() is asked, as it does the loading and finds the first
        // item.
        for (items.First(); !items.IsDone(); items.Next())
            found.emplace_back(items.GetID(), items.GetName());
        ASSERT_EQ(found.size(), 1U);
        // A plain module has no sub-plugins to tell apart, so its one item carries the ID 0 and
        // the effect's name.
        EXPECT_EQ(found[0].first, 0);
        EXPECT_EQ(found[0].second, "Host Test");
    }
    Config().shell = true;
    CVSTPluginAdapter::CVSTShellIterator items(Path().c_str());
    std::vector<std::pair<std::int32_t, std::string>> found;
    for (items.First(); !items.IsDone(); items.Next())
        found.emplace_back(items.GetID(), items.GetName());
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(found[0], std::make_pair(VstFourCharCode('S', 'u', 'b', '1'), std::string("Sub1")));
    EXPECT_EQ(found[2], std::make_pair(VstFourCharCode('S', 'u', 'b', '3'), std::string("Sub3")));
    // The loop has already run to the end; SetDone() on a finished iterator leaves it done.
    items.SetDone();
    EXPECT_TRUE(items.IsDone());

    CVSTPluginAdapter::CVSTShellIterator missing("/nonexistent/plugin.so");
    missing.First();
    EXPECT_TRUE(missing.IsDone());
}

TEST_F(CVSTPluginAdapterTests, ProgramsArePresetsAndSelectStopsAtTheCount)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto* presets = adapter->GetPresets();
    ASSERT_EQ(presets->GetCount(), 3);
    EXPECT_STREQ(presets->GetAt(1)->GetName(), "Program 1");
    EXPECT_TRUE(presets->GetAt(2)->Load());
    // The effect itself is asked, so the check shows that Load() really switched the program, not
    // just that it returned true.
    EXPECT_EQ(adapter->GetEffect()->dispatcher(adapter->GetEffect(), effGetProgram, 0, 0, nullptr, 0.0F), 2);
    // Built by hand to get an index past the list: with 3 programs the valid ones are 0 to 2, so 3
    // is the first that Load() must refuse.
    CVSTPreset past(3, adapter->GetEffect());
    EXPECT_FALSE(past.Load());
    EXPECT_EQ(adapter->GetPresetsManager(), nullptr);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
}

TEST_F(CVSTPluginAdapterTests, AbsurdCountsRefuseCreation)
{
    struct Row
    {
        std::int32_t inputs, params, programs;
        const char* text;
    };
    // Each row puts one count too high and keeps the other two ordinary, so the text tells which
    // count caused the refusal.
    const Row rows[] = {{257, 3, 3, "reports 257 input channels"},
                        {2, 65537, 3, "reports 65537 parameters"},
                        {2, 3, 70000, "reports 70000 programs"}};
    for (const Row& row : rows)
    {
        // All three are rewritten for each row; otherwise the 257 inputs of the first row would
        // still be set when the parameter count is tested.
        Config().numInputs = row.inputs;
        Config().numParams = row.params;
        Config().numPrograms = row.programs;
        EXPECT_EQ(Create(), nullptr);
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr);
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.text);
    }
}

} // namespace
} // namespace OrvexTest
