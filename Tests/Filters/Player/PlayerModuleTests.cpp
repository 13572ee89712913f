// Player modules as a host loads them: renamed copies of the test player
// module, each beside its own exported package.
#include "Filters/CHlvPlayerProject.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Filters/Player/PlayerTestProbe.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterPropertyKind.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Platform/OS/PluginModule.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PlayerModuleTests
{

// These tests load our own modules and check what their unloading does
// (finalisers, threads, a new image on the next load): modules really go.
[[maybe_unused]] const bool g_modulesUnloadForReal = [] {
    // Runs while this program's globals are initialised, before a test loads a module; the
    // variable exists for that side effect alone.
    Platform::OS::SetPluginModulesStayMapped(false);
    return true;
}();

namespace fs = std::filesystem;
namespace DSP = Orvex::Audio::DSP;
using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::IPlayerTestProbe;
using Halvane::Testing::PlayerIdentity;
using Orvex::Audio::Plugin::PluginDefinition;

const std::string kScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
// How many parameters come before the script's in a generic package, and so also the zero-based
// index of the script's first one.
constexpr int kReserved = 7;

// A loaded copy of the test player and its probe; freed with the object.
class CLoadedPlayer
{
public:
    // Failures are recorded with EXPECT because a constructor cannot leave through a fatal
    // assertion; the probe is then null, and the tests assert on it before going on.
    explicit CLoadedPlayer(const std::string& path, bool* newlyLoaded = nullptr)
        : m_module(Platform::OS::LoadPluginModule(path.c_str(), newlyLoaded))
    {
        EXPECT_NE(m_module, nullptr) << Platform::OS::GetLastErrorText();
        const auto entry = reinterpret_cast<Halvane::Testing::PlayerTestProbeEntry>(
            Platform::OS::FindPluginSymbol(m_module, Halvane::Testing::kPlayerTestProbeExport));
        EXPECT_NE(entry, nullptr);
        probe = entry != nullptr ? entry() : nullptr;
    }
    ~CLoadedPlayer() { Free(); }
    // A copy would free the same module handle a second time.
    CLoadedPlayer(const CLoadedPlayer&) = delete;
    CLoadedPlayer& operator=(const CLoadedPlayer&) = delete;

    void Free()
    {
        // The handle and the probe are cleared at the end, so the destructor does nothing after an
        // explicit call.
        if (m_module != nullptr)
        {
            // The registered maker lives inside the module's probe, so it is withdrawn while the
            // module is still there.
            probe->SetTestMaker(false);
            EXPECT_TRUE(Platform::OS::FreePluginModule(m_module));
            // The count must reach zero: an object of this class expects to be the sole holder of
            // its module, so two of them on one path at once would fail here.
            EXPECT_EQ(0, Platform::OS::GetModuleLoadCount(m_module));
        }
        m_module = nullptr;
        probe = nullptr;
    }

    IPlayerTestProbe* probe = nullptr;

private:
    void* m_module;
};

std::size_t ThreadCount()
{
    // Linux lists one directory per thread of the process there, and the iterator skips the dot
    // entries, so the distance is the number of threads.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

class PlayerModuleTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // An exported gain player named `name` in its own folder.
    CPlayerPackageBuilder Export(const std::string& name, const PlayerIdentity& identity = {})
    {
        // Each name gets a folder and a module file of its own, which gives each player its own
        // image and therefore its own globals. The returned builder knows the paths and can still
        // alter the package before or between loads.
        CPlayerPackageBuilder builder(Temp() / name, name);
        builder.CopyModule(HALVANE_PLAYER_TEST_MODULE);
        builder.CopyScript(kScripts + "/gain.cxx");
        EXPECT_TRUE(builder.WritePackage(CPlayerPackageBuilder::Record(identity)));
        return builder;
    }

    // Blocks of a sine through a definition's filter at gain 0.5; the largest
    // distance from the reference.
    static double GainError(DSP::IFilter& filter)
    {
        // Blocks of at most 64 frames, two channels in and out; the setup goes in before the
        // properties and the block processed below matches it.
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = 64;
        setup.inputsCount = 2;
        setup.outputsCount = 2;
        filter.SetProcessingSetup(48000.0, setup);
        DSP::CFilterProperties properties;
        properties.LoadDefaults(filter);
        // The defaults are not meant as changes: after this, the gain is the one value flagged
        // when the properties are applied.
        properties.ClearDirty();
        // 25 % of the generic range.
        properties.GetParamValues().SetValue(kReserved, 25.0);
        // The value alone is not enough, the change has to be flagged too. On the generic scale 50
        // stands for a Gain of 1, so 25 gives the 0.5 the reference uses.
        properties.GetDirtyFlags(DSP::kFilterParams).GetAt(kReserved)->SetDirty();
        filter.ApplyProperties(properties);
        properties.ReleaseItems();
        // Each channel starts one radian after the one before, so swapped or duplicated channels
        // would not match the reference.
        const auto sine = [](int c, int k) { return 0.8 * std::sin(0.05 * k + c); };
        auto in = OrvexTest::Audio::MakeStreams(2, 64, sine);
        auto out = OrvexTest::Audio::MakeZeroStreams(2, 64);
        filter.Process(OrvexTest::Audio::MakeBlock(in.get(), out.get(), 64));
        // The largest error counts, not a sum, and it starts with the first sample: the gain must
        // be fully in force from the beginning of the block. The reference sine is rounded to
        // float before it is halved.
        double error = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 64; ++k)
                error =
                    std::max(error, std::abs(0.5 * static_cast<float>(sine(c, k)) - out->GetStream(c).GetSamples()[k]));
        return error;
    }

    // Counts overlapping hits, since the search goes on one character after each find: "aa" occurs
    // twice in "aaa".
    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(PlayerModuleTest, AValidPackageGivesDefinitionsThatRunItsScript)
{
    const CPlayerPackageBuilder builder = Export("Gain");
    CLoadedPlayer player(builder.ModulePath());
    ASSERT_NE(player.probe, nullptr);
    // Standard error is captured around the check because a package that loads must print nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(player.probe->CheckPackageLoaded());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(player.probe->HasPlayerSkin());
    // Registered although the package has no skin, so that the missing GUI below is due to the
    // skin and not to a missing maker.
    player.probe->SetTestMaker(true);

    PluginDefinition first;
    PluginDefinition second;
    player.probe->GetPluginDefinition(first);
    player.probe->GetPluginDefinition(second);
    ASSERT_NE(first.filter, nullptr);
    ASSERT_NE(second.filter, nullptr);
    // Each definition gets a filter of its own, while the product and package infos are the same
    // objects in both; that is why releasing one must leave the infos alone.
    EXPECT_NE(first.filter, second.filter);
    EXPECT_EQ(first.productInfo, second.productInfo);
    EXPECT_EQ(first.packageInfo, second.packageInfo);
    ASSERT_NE(first.productInfo, nullptr);
    EXPECT_STREQ("Probe Player", first.productInfo->GetName());
    EXPECT_STREQ("Probe Audio", first.packageInfo->GetManufacturer());
    EXPECT_EQ(25.0, first.defaultOutputRefreshRate);
    EXPECT_FALSE(first.options.guiFlag);
    EXPECT_TRUE(first.options.dspLoadMeter);
    EXPECT_EQ(nullptr, first.host);
    EXPECT_EQ(nullptr, first.modelHook);
    // No skin: no GUI, and the maker is never asked.
    EXPECT_EQ(nullptr, first.gui);
    EXPECT_EQ(0, player.probe->GetMakerCalls());

    // Run before the release, which deletes the filter; a small error shows that the script really
    // processes the audio.
    EXPECT_LT(GainError(*first.filter), 1e-6);
    player.probe->ReleaseDefinition(first);
    player.probe->ReleaseDefinition(second);
}

TEST_F(PlayerModuleTest, APackageWithASkinAsksTheMakerOncePerDefinition)
{
    const CPlayerPackageBuilder builder = Export("Skinned");
    // Added before the module is loaded, so the skin is there whenever the module looks for it.
    builder.AddSkin();
    CLoadedPlayer player(builder.ModulePath());
    ASSERT_NE(player.probe, nullptr);
    EXPECT_TRUE(player.probe->HasPlayerSkin());

    PluginDefinition definition;
    player.probe->GetPluginDefinition(definition);
    EXPECT_EQ(nullptr, definition.gui) << "no maker registered: no editor";
    player.probe->ReleaseDefinition(definition);

    player.probe->SetTestMaker(true);
    // The count equals the instance number, 1 then 2, which proves two things: one call per
    // definition, and none for the definition filled above without a maker. The same definition
    // can be filled again because the release resets it.
    for (int instance = 1; instance <= 2; ++instance)
    {
        player.probe->GetPluginDefinition(definition);
        EXPECT_NE(nullptr, definition.gui);
        EXPECT_EQ(instance, player.probe->GetMakerCalls());
        player.probe->ReleaseDefinition(definition);
    }
    // These are the constants of the latest call, the one for the second instance.
    EXPECT_STREQ("false", player.probe->GetMakerConstant("SCRIPT_EDIT_MODE"));
    EXPECT_EQ(builder.ScriptFolder() + "/default-data", player.probe->GetMakerConstant("SCRIPT_DATA_PATH"));
    // The script's slots of a package of generic parameters, counted as the
    // program counts them: the parameters after the reserved ones, the input
    // strings after "Script File", the script's output strings.
    for (const auto& [count, expected] : {std::pair<const char*, const char*>{"SCRIPT_PARAMS_COUNT", "48"},
                                          {"SCRIPT_OUT_PARAMS_COUNT", "32"},
                                          {"SCRIPT_STRINGS_COUNT", "16"},
                                          {"SCRIPT_OUT_STRINGS_COUNT", "16"}})
        EXPECT_STREQ(player.probe->GetMakerConstant(count), expected) << count;
}

TEST_F(PlayerModuleTest, ADamagedPackageIsReportedOnEveryCheck)
{
    const CPlayerPackageBuilder builder = Export("Damaged");
    // Emptied after a valid export, so the file is still there and its content is what the module
    // must refuse.
    builder.WriteBytes({});
    CLoadedPlayer player(builder.ModulePath());
    ASSERT_NE(player.probe, nullptr);
    // The second check must report again, in full: a failure remembered from the first may not
    // silence it. Each round captures its own output, so the message is counted once per check and
    // not in total.
    for (int check = 0; check < 2; ++check)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.probe->CheckPackageLoaded());
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1u, Count(printed, "Load Plugin Error")) << printed;
        EXPECT_EQ(1u, Count(printed, "Failed to load plug-in: detected corrupted plug-in data.")) << printed;
    }
}

TEST_F(PlayerModuleTest, TwoRenamedCopiesInOneProcessKeepTheirOwnPackages)
{
    PlayerIdentity alpha;
    alpha.name = "Alpha";
    alpha.identifier = "Alph";
    PlayerIdentity beta;
    beta.name = "Beta";
    beta.identifier = "Beta";
    const CPlayerPackageBuilder a = Export("Alpha", alpha);
    const CPlayerPackageBuilder b = Export("Beta", beta);
    // With one package gone the two modules must answer differently; if they shared any package
    // state, one of the answers below would be wrong.
    fs::remove(b.PackagePath());
    CLoadedPlayer first(a.ModulePath());
    CLoadedPlayer second(b.ModulePath());
    ASSERT_NE(first.probe, nullptr);
    ASSERT_NE(second.probe, nullptr);
    // Different probes mean that the loader made two images, on which the rest of the test
    // depends.
    ASSERT_NE(first.probe, second.probe);

    EXPECT_STREQ("Alpha", first.probe->GetPackage().metadata.productInfo.GetName());
    EXPECT_EQ(a.ScriptFolder(), first.probe->GetScriptFolder());
    EXPECT_EQ(b.ScriptFolder(), second.probe->GetScriptFolder());
    // Captured just to keep the expected report of the second module out of the test's output; the
    // text is not examined.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(first.probe->CheckPackageLoaded());
    EXPECT_FALSE(second.probe->CheckPackageLoaded());
    testing::internal::GetCapturedStderr();

    // A maker registered in one module is not the other's.
    a.AddSkin();
    // The skin and the maker are both given to the first module, so a call that leaked across from
    // the second would find all it needs and be counted.
    first.probe->SetTestMaker(true);
    PluginDefinition definition;
    second.probe->GetPluginDefinition(definition);
    // Without a package the module still fills the definition, with an empty product name.
    EXPECT_STREQ("", definition.productInfo->GetName());
    second.probe->ReleaseDefinition(definition);
    EXPECT_EQ(0, first.probe->GetMakerCalls());
}

// The package changes between rounds: valid, then three bytes of damage, then valid with a skin.
// Each round therefore expects an answer the previous one did not give, and state left over from
// an earlier load would show.
TEST_F(PlayerModuleTest, UnloadedAndLoadedAgainTheModuleReadsItsPackageAgain)
{
    const CPlayerPackageBuilder builder = Export("Again");
    // Taken before the first load, as the number to return to after each round.
    const std::size_t threads = ThreadCount();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const bool damaged = round == 1;
        if (damaged)
            builder.WriteBytes({1, 2, 3});
        else
            ASSERT_TRUE(builder.WritePackage(CPlayerPackageBuilder::Record()));
        if (round == 2)
            builder.AddSkin();
        // On a thread of its own: a thread that ran the module's code keeps
        // the image (its thread-local objects) until the thread ends.
        std::thread([&] {
            bool newlyLoaded = false;
            CLoadedPlayer player(builder.ModulePath(), &newlyLoaded);
            // Leaves the thread's function and not the test, so the lines after the join still
            // run.
            ASSERT_NE(player.probe, nullptr);
            EXPECT_TRUE(newlyLoaded) << "the last round's module is gone";
            // Rounds 0 and 2 must load, round 1 must not; a remembered result would fail in round
            // 1 or 2.
            EXPECT_EQ(!damaged, player.probe->CheckPackageLoaded());
            EXPECT_EQ(round == 2, player.probe->HasPlayerSkin());
            PluginDefinition definition;
            player.probe->GetPluginDefinition(definition);
            // Holds in the damaged round as well: a definition has a filter even when the package
            // was refused.
            EXPECT_NE(nullptr, definition.filter);
            // The filter's code is in the module, so the definition is released before the player
            // object goes out of scope and unloads it.
            player.probe->ReleaseDefinition(definition);
        }).join();
        // The system lets the image go at the next unload after that thread
        // ended.
        void* settle = Platform::OS::LoadPluginModule(builder.ModulePath().c_str());
        EXPECT_TRUE(Platform::OS::FreePluginModule(settle));
        // A thread the module started and left behind would raise the count.
        EXPECT_EQ(threads, ThreadCount());
    }
}

TEST_F(PlayerModuleTest, AModuleReachedThroughALinkReadsThePackageBesideItsTarget)
{
    const CPlayerPackageBuilder builder = Export("Target");
    // The link gets a folder without any package, so a module that looked beside the path it was
    // loaded by would find nothing.
    fs::create_directories(Temp().Path() / "links");
    const fs::path link = Temp().Path() / "links" / "Link.so";
    fs::create_symlink(builder.ModulePath(), link);
    CLoadedPlayer player(link.string());
    ASSERT_NE(player.probe, nullptr);
    EXPECT_TRUE(player.probe->CheckPackageLoaded());
    EXPECT_EQ(builder.ScriptFolder(), player.probe->GetScriptFolder());
}

// Three threads fill and release definitions while a fourth reloads the
// script of a filter that blocks run through.
TEST_F(PlayerModuleTest, DefinitionsAndReloadsRaceWithBlocks)
{
    // Guards against a deadlock between the threads, which would otherwise hang the test run.
    HalvaneTests::CWatchdog watchdog;
    const CPlayerPackageBuilder builder = Export("Race");
    CLoadedPlayer player(builder.ModulePath());
    ASSERT_NE(player.probe, nullptr);
    PluginDefinition running;
    player.probe->GetPluginDefinition(running);
    ASSERT_NE(running.filter, nullptr);
    DSP::IFilter& filter = *running.filter;
    // Besides checking the gain, this call gives the filter its processing setup, which must be
    // done before blocks and reloads run at the same time.
    ASSERT_LT(GainError(filter), 1e-6);

    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            // Each thread fills and releases its own definition; what they share is the module's
            // state behind the probe.
            for (int i = 0; i < 3; ++i)
            {
                PluginDefinition definition;
                player.probe->GetPluginDefinition(definition);
                EXPECT_NE(definition.filter, nullptr);
                player.probe->ReleaseDefinition(definition);
            }
            ++finished;
        });
    threads.emplace_back([&] {
        // "Reload" switched on and off: a reload each time.
        DSP::CFilterProperties properties;
        // Local to this thread, so the properties need no lock; the filter is what it shares with
        // the block loop.
        properties.LoadDefaults(filter);
        // The values go 1, 0, 1 and so on, ending at 0 with i = 20. Each differs from the one
        // before, so each pass is a real change of parameter 0.
        for (int i = 1; i <= 20; ++i)
        {
            // Drops the flags of the defaults and of the previous pass, leaving parameter 0 as the
            // one change.
            properties.ClearDirty();
            properties.GetParamValues().SetValue(0, i % 2);
            properties.GetDirtyFlags(DSP::kFilterParams).GetAt(0)->SetDirty();
            filter.ApplyProperties(properties);
        }
        properties.ReleaseItems();
        // Counted after the last use of the filter's properties, so the block loop keeps running
        // through the whole series of reloads.
        ++finished;
    });
    auto in = OrvexTest::Audio::MakeStreams(2, 64, [](int c, int k) { return 0.1 * c + 0.001 * k; });
    auto out = OrvexTest::Audio::MakeZeroStreams(2, 64);
    const auto block = OrvexTest::Audio::MakeBlock(in.get(), out.get(), 64);
    // Blocks run on this thread until the three definition threads and the reloading one have
    // finished. The output is not compared, since a reload may fall anywhere; the test is that
    // nothing crashes or hangs.
    while (finished.load() < 4)
        filter.Process(block);
    // Joined before the release below, which deletes the filter that the reloading thread works
    // on.
    for (std::thread& thread : threads)
        thread.join();
    player.probe->ReleaseDefinition(running);
}

} // namespace PlayerModuleTests
