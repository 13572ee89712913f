#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"

#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Platform/OS/PluginModule.h"
#include "Support/PluginModuleLoads.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;

class VSTLoadCheckTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetVSTLoadCheckProgram(HALVANE_PLUGIN_CHECK);
        ClearVSTLoadCheckResults();
        // The sanitizers of this build would turn the child's crash into an
        // exit of their own; the crash is to reach the host as the signal.
        for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
        {
            const char* options = std::getenv(name);
            m_environment.Set(name, std::string(options != nullptr ? options : "") + ":handle_segv=0");
        }
    }
    void TearDown() override
    {
        SetVSTLoadCheckProgram("-");
        ClearVSTLoadCheckResults();
        GetVSTHostSettings().loadCheckTimeoutMilliseconds = VSTHostSettings().loadCheckTimeoutMilliseconds;
    }

    Halvane::Testing::ScopedEnvironment m_environment;

    static bool NoChildLeft()
    {
        int status = 0;
        return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }
};

TEST_F(VSTLoadCheckTests, ModulesThatCrashHangOrReportNonsenseAreRefusedAndNeverLoaded)
{
    const struct
    {
        const char* variant;
        const char* reason;
    } rows[] = {{"HalvaneHostTestVST2Crash", "crashed while loading (signal 11)"},
                {"HalvaneHostTestVST2EndlessOpen", "did not answer within 1 s"},
                {"HalvaneHostTestVST2HugeInputs", "reports 100000 input channels"}};
    for (const auto& row : rows)
    {
        // Only the module that never answers gets a short time limit: a
        // sound child of this sanitized build may need more than a second
        // to start on a busy machine.
        const bool hangs = std::strstr(row.reason, "did not answer") != nullptr;
        GetVSTHostSettings().loadCheckTimeoutMilliseconds =
            hangs ? 1000 : VSTHostSettings().loadCheckTimeoutMilliseconds;
        const std::string path = HostTestPluginPath(row.variant);
        EXPECT_EQ(CreateVSTPluginAdapter(path.c_str(), 0), nullptr) << row.variant;
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr) << row.variant;
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.reason);
        EXPECT_EQ(Halvane::Testing::PluginModuleLoadsLeft(path), 0) << row.variant;
        EXPECT_TRUE(NoChildLeft()) << row.variant;
        // Refused again from what was kept, without a new child.
        EXPECT_FALSE(ProbeVSTPluginID(path.c_str(), 0));
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.reason);
    }
    const std::string crash = HostTestPluginPath("HalvaneHostTestVST2Crash");
    CVSTPluginAdapter::CVSTShellIterator items(crash.c_str());
    items.First();
    EXPECT_TRUE(items.IsDone());
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(VSTLoadCheckTests, APassedModuleIsCheckedAgainOnlyWhenItsFileChanges)
{
    Halvane::Testing::ScopedTempFolder folder;
    const std::string path = folder / "Copy.so";
    std::filesystem::copy_file(HostTestPluginPath(), path);
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path.c_str(), 0));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    adapter.reset();

    // A checker that refuses everything is not asked about the same file.
    SetVSTLoadCheckProgram("/bin/false");
    adapter.reset(CreateVSTPluginAdapter(path.c_str(), 0));
    EXPECT_NE(adapter, nullptr);
    adapter.reset();

    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(CreateVSTPluginAdapter(path.c_str(), 0), nullptr);
    ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr);
    EXPECT_STREQ(Platform::OS::GetLastErrorText(), "ended without an answer (exit 1)");
    EXPECT_TRUE(NoChildLeft());
}

// The speaker record declares eight speakers and grows for more: an effect
// of twelve channels passes the check (which prepares it and runs a block)
// and runs here over every channel.
TEST_F(VSTLoadCheckTests, AnEffectOfMoreThanEightChannelsPassesAndRunsEveryChannel)
{
    constexpr std::int32_t kChannels = 12;
    constexpr std::int32_t kBlock = 64;
    const std::string path = HostTestPluginPath("HalvaneHostTestVST2Wide");
    CTestModule module(path.c_str());
    ASSERT_NE(module.GetHandle(), nullptr) << module.GetError();
    const auto config = module.Find<HalvaneHostTest::ConfigProc>("HalvaneHostTestConfig");
    ASSERT_NE(config, nullptr);
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path.c_str(), 0));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();

    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(kBlock));
    EXPECT_EQ(config()->inputArrangement[0], kSpeakerArrUserDefined);
    EXPECT_EQ(config()->inputArrangement[1], kChannels);
    EXPECT_EQ(config()->outputArrangement[1], kChannels);
    CVstTestStreams inputs(kChannels, kBlock);
    CVstTestStreams outputs(kChannels, kBlock);
    for (std::int32_t c = 0; c < kChannels; ++c)
        inputs.At(c, 7) = static_cast<float>(c + 1);
    Orvex::Audio::DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = kBlock;
    processor.Process(data);
    for (std::int32_t c = 0; c < kChannels; ++c)
        EXPECT_EQ(outputs.At(c, 7), static_cast<float>(c + 1)) << c;
}

TEST_F(VSTLoadCheckTests, ListingIsCheckedAndAShellStillLists)
{
    const std::string path = HostTestPluginPath("HalvaneHostTestVST2MainOnly");
    CVSTPluginAdapter::CVSTShellIterator items(path.c_str());
    items.First();
    ASSERT_FALSE(items.IsDone());
    EXPECT_EQ(items.GetID(), 0);
    EXPECT_EQ(items.GetName(), "Host Test");
}

} // namespace
} // namespace OrvexTest
