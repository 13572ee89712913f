/*
 * Runs VST3 modules through the load check, which tries a module in a child process so that a
 * crash or hang doesn't hit the host. The tests reach it through adapter creation, through the
 * class iterator and by direct calls, and read the reason for a refusal from the last error text.
 * The check program, the time limit and the kept answers are global, so the fixture sets them
 * before each test and resets them after it.
 */
#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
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

using namespace Orvex::Audio::VST3Host;
using Orvex::Audio::VSTHost::ClearVSTLoadCheckResults;
using Orvex::Audio::VSTHost::GetVSTHostSettings;
using Orvex::Audio::VSTHost::SetVSTLoadCheckProgram;
using Orvex::Audio::VSTHost::VSTHostSettings;

class VST3LoadCheckTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetVSTLoadCheckProgram(HALVANE_PLUGIN_CHECK);
        ClearVSTLoadCheckResults();
        // The child's crash is to reach the host as the signal.
        for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
        {
            // The variable may be unset, and then the list starts empty. The text is copied before
            // Set changes the variable, and the new options go last so that they win over earlier
            // settings of the same name.
            const char* options = std::getenv(name);
            m_environment.Set(name, std::string(options != nullptr ? options : "") + ":handle_segv=0:handle_abort=0");
        }
    }
    void TearDown() override
    {
        SetVSTLoadCheckProgram("-");
        ClearVSTLoadCheckResults();
        // The default comes from a fresh settings object, so a short limit set by one test doesn't
        // reach the next.
        GetVSTHostSettings().loadCheckTimeoutMilliseconds = VSTHostSettings().loadCheckTimeoutMilliseconds;
    }

    // With WNOHANG, waitpid gives 0 for a child that still runs and a process ID for one that
    // ended but was not reaped. Only ECHILD means that neither is left. It looks at all children
    // of the test process, and reaps a finished one that it finds.
    static bool NoVst3ChildLeft()
    {
        int status = 0;
        return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }

    Halvane::Testing::ScopedEnvironment m_environment;
    CManualTimerProvider m_timers;
};

TEST_F(VST3LoadCheckTests, ModulesThatCrashHangOrReportNonsenseAreRefusedAndNeverLoaded)
{
    // Each variant fails at a different stage and has its own reason text. Signal 6 is SIGABRT,
    // and the "1 s" comes from the limit of 1000 ms set in the loop.
    const struct
    {
        const char* variant;
        const char* reason;
    } rows[] = {{"HalvaneTestVST3CrashInCreate", "crashed while loading (signal 6)"},
                {"HalvaneTestVST3EndlessInitialize", "did not answer within 1 s"},
                {"HalvaneTestVST3HugeBusses", "reports 1000 audio input busses"},
                {"HalvaneTestVST3EntryFails", "its ModuleEntry refused to start"},
                {"HalvaneTestVST3NoFactory", "gives no factory"}};
    for (const auto& row : rows)
    {
        // Only the module that never answers gets a short time limit: a
        // sound child of this sanitized build may need more than a second
        // to start on a busy machine.
        const bool hangs = std::strstr(row.reason, "did not answer") != nullptr;
        GetVSTHostSettings().loadCheckTimeoutMilliseconds =
            hangs ? 1000 : VSTHostSettings().loadCheckTimeoutMilliseconds;
        const std::string path = Vst3TestBundlePath(row.variant);
        std::unique_ptr<CVST3PluginAdapter> adapter(
            CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &m_timers));
        EXPECT_EQ(adapter, nullptr) << row.variant;
        ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr) << row.variant;
        EXPECT_STREQ(Platform::OS::GetLastErrorText(), row.reason);
        // A refusal must come before the host loads the module, so this process may hold no load
        // of its shared object.
        EXPECT_EQ(Halvane::Testing::PluginModuleLoadsLeft(Vst3TestObjectPath(row.variant)), 0) << row.variant;
        EXPECT_TRUE(NoVst3ChildLeft()) << row.variant;
    }
}

TEST_F(VST3LoadCheckTests, SoundModulesPassAndListOrLoad)
{
    const std::string path = Vst3TestBundlePath();
    CVST3PluginAdapter::CVST3ShellIterator items(path.c_str());
    items.First();
    EXPECT_FALSE(items.IsDone());
    items.SetDone();
    std::unique_ptr<CVST3PluginAdapter> adapter(
        CVST3PluginAdapter::Create(path.c_str(), kVst3TestProcessorCID, &m_timers));
    EXPECT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_TRUE(NoVst3ChildLeft());
    // This call returns the reason itself as text. The module is sound, so the refusal comes from
    // the class identifier alone.
    EXPECT_EQ(RunVST3LoadCheck(path.c_str(), "not an identifier", false), "names no class");
}

// A bundle folder keeps its size and time when the shared object inside is
// replaced: the kept answer must not stand for the new module.
TEST_F(VST3LoadCheckTests, AReplacedModuleInsideAnUnchangedBundleIsCheckedAgain)
{
    namespace fs = std::filesystem;
    Halvane::Testing::ScopedTempFolder folder;
    const fs::path bundle = folder.Path() / "Swapped.vst3";
    const fs::path objects = bundle / "Contents" / "x86_64-linux";
    fs::create_directories(objects);
    // A VST3 bundle's shared object carries the bundle's name, so the copy has to be renamed to
    // match the folder.
    const fs::path module = objects / "Swapped.so";
    fs::copy_file(Vst3TestObjectPath(), module);
    const auto bundleTime = fs::last_write_time(bundle);

    EXPECT_TRUE(PassVST3LoadCheck(bundle.c_str(), kVst3TestProcessorCID, false)) << Platform::OS::GetLastErrorText();
    EXPECT_TRUE(PassVST3LoadCheck(bundle.c_str(), kVst3TestProcessorCID, false)) << "kept";

    const fs::path incoming = objects / "incoming.tmp";
    fs::copy_file(Vst3TestObjectPath("HalvaneTestVST3CrashInCreate"), incoming);
    // The copy is made under another name and then moved, so the module is replaced in one step by
    // a different file and not overwritten in place.
    fs::rename(incoming, module);
    // Puts the old time back, so that nothing about the outer folder can tell the check of the
    // change.
    fs::last_write_time(bundle, bundleTime);
    EXPECT_FALSE(PassVST3LoadCheck(bundle.c_str(), kVst3TestProcessorCID, false));
    ASSERT_NE(Platform::OS::GetLastErrorText(), nullptr);
    EXPECT_STREQ(Platform::OS::GetLastErrorText(), "crashed while loading (signal 6)");
    EXPECT_TRUE(NoVst3ChildLeft());
}

} // namespace
} // namespace OrvexTest
