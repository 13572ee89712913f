// HalvanePlayerAAX.so as the recording AAX-shaped host drives it: a renamed
// copy beside an exported package, reached only through its one export and
// what the description registers.
#include "Filters/FilterTestFolders.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Platform/OS/PluginModule.h"
#include "Platform/PluginFormats/AaxTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{

// These tests load our own modules and check what their unloading does
// (finalisers, threads, a new image on the next load): modules really go.
[[maybe_unused]] const bool g_modulesUnloadForReal = [] {
    // Runs while the program's globals are initialised, so the setting is in place before a test
    // loads a module.
    Platform::OS::SetPluginModulesStayMapped(false);
    return true;
}();

using AaxTesting::CAaxCollection;
using AaxTesting::CAaxController;
using AaxTesting::CAaxRenderContext;
using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::PlayerIdentity;

const std::string kAaxScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";

// Linux lists one entry per thread in this folder, so the count covers the whole process, the
// calling thread included.
std::size_t AaxThreadCount()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

// One loaded copy of the module; freed with the object.
class CLoadedAax
{
public:
    // A failed load is recorded as a test failure but does not end the test, so users check
    // `describe` or the result of calling it before going on.
    explicit CLoadedAax(const std::string& path) : module(Platform::OS::LoadPluginModule(path.c_str()))
    {
        EXPECT_NE(module, nullptr) << Platform::OS::GetLastErrorText();
        describe = reinterpret_cast<AAX_GetEffectDescriptionsProc>(
            Platform::OS::FindPluginSymbol(module, "GetEffectDescriptions"));
    }
    // Objects made by the module run its code when destroyed, so they have to go before this one.
    // The tests declare their instances after it, and locals are destroyed in reverse order.
    ~CLoadedAax()
    {
        if (module != nullptr)
        {
            EXPECT_TRUE(Platform::OS::FreePluginModule(module));
        }
    }
    // A copy would free the same module handle a second time.
    CLoadedAax(const CLoadedAax&) = delete;
    CLoadedAax& operator=(const CLoadedAax&) = delete;

    void* module;
    AAX_GetEffectDescriptionsProc describe = nullptr;
};

// One instance made through the registered procedure, connected to its own
// controller as the first component declares it.
struct CAaxModuleInstance
{
    // Leaves `process` null and skips Initialize when the module makes no parameters; a
    // constructor cannot use ASSERT, so the tests check `parameters` themselves.
    CAaxModuleInstance(AaxTesting::CAaxEffect& effect) : parameters(effect.CreateParameters())
    {
        if (parameters == nullptr)
            return;
        // Set before Initialize, which is handed the controller and may already ask it about the
        // component.
        controller.component = effect.components.at(0);
        EXPECT_EQ(AAX_SUCCESS, parameters->Initialize(&controller, nullptr, nullptr));
        process = effect.components.at(0)->process;
    }
    // The parameter of that name, or null.
    AAX_IParameter* Find(const std::string& name) const
    {
        // Compares the whole name, case included, and returns the first match. The parameter
        // belongs to the instance, so the pointer is of no use after it.
        for (std::int32_t i = 0; i < parameters->GetNumberOfParameters(); ++i)
            if (parameters->GetParameter(i)->Name() == name)
                return parameters->GetParameter(i);
        return nullptr;
    }

    // Declared before `parameters` and so destroyed after it: the parameters were given a pointer
    // to this controller.
    CAaxController controller;
    std::unique_ptr<AAX_CEffectParameters> parameters;
    AAX_CProcessProc process = nullptr;
};

// Gives a test a package exported to a temporary folder and a collection to be described into.
// Export writes module, script and package record; the test then loads the copied module from that
// folder.
class AAXModuleTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // The gain package, stereo and mono.
    CPlayerPackageBuilder Export(const std::string& name)
    {
        CPlayerPackageBuilder builder(Temp() / name, name);
        builder.CopyModule(HALVANE_AAX_PLAYER_MODULE);
        builder.CopyScript(kAaxScripts + "/gain.cxx");
        PlayerIdentity identity;
        identity.name = name;
        identity.identifier = "HvGn";
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(identity);
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        // Stereo comes first here and mono second, the reverse of the order in which the first
        // test expects the components. That makes the reordering visible.
        Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
        Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo, &mono};
        record.config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(2, list, 0);
        EXPECT_TRUE(builder.WritePackage(record));
        return builder;
    }

    // Polls the condition until it holds; false after ten seconds.
    template <typename TCondition>
    static bool WaitUntil(TCondition condition)
    {
        // The steady clock keeps the limit right even when the system time is changed. The
        // condition is tested before the clock, so one that already holds succeeds at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static std::size_t Occurrences(const std::string& text, const std::string& what)
    {
        std::size_t count = 0;
        // Searches on from one character past the last match, so overlapping matches count too:
        // "aa" is found twice in "aaa".
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    CAaxCollection collection;
};

// Follows the description from the exported function to the registered effect, then checks the
// names, the component order and the IDs against what Export wrote.
TEST_F(AAXModuleTest, TheModuleDescribesItsPackageThroughItsOneExport)
{
    const CPlayerPackageBuilder builder = Export("Gain Player");
    CLoadedAax loaded(builder.ModulePath());
    ASSERT_NE(loaded.describe, nullptr);
    EXPECT_EQ(nullptr, Platform::OS::FindPluginSymbol(loaded.module, "AAXRegisterPlugin"));
    ASSERT_EQ(AAX_SUCCESS, loaded.describe(&collection));
    ASSERT_EQ(1u, collection.effects.size());
    EXPECT_EQ("com.probe.Gain Player.so", collection.effects[0].first);
    EXPECT_EQ("Probe Audio", collection.manufacturer);
    EXPECT_EQ("Gain Player", collection.packageNames.at(0));
    auto& effect = *collection.Effect();
    // Mono and stereo, by main counts.
    ASSERT_EQ(2u, effect.components.size());
    EXPECT_EQ(0x00000001, effect.components[0]->properties->Get(AAX_eProperty_InputStemFormat));
    EXPECT_EQ(0x00010002, effect.components[1]->properties->Get(AAX_eProperty_InputStemFormat));
    // The four characters of the identifier that Export sets, "HvGn".
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('H', 'v', 'G', 'n')),
              effect.components[0]->properties->Get(AAX_eProperty_ProductID));
    // This ID goes by the place in Export's list, where mono has index 1, and not by the
    // component's own place, which is 0.
    EXPECT_EQ(static_cast<std::int32_t>(AAX_FourCC('0', '0', '1', '0')),
              effect.components[0]->properties->Get(AAX_eProperty_PlugInID_Native))
        << "the mono configuration is the second";
}

// The view as the host meets it: the skin's size only for a package with a
// skin (one naming the application's editor-only actions, or one hosting a
// plug-in through the host action, the six small "PluginHost::" actions and
// the VST 2 loader), (0, 0) without.
TEST_F(AAXModuleTest, TheViewSizeIsTheSkinsOnlyForASkinnedPackage)
{
    for (const Halvane::Testing::PlayerSkinCase& c : Halvane::Testing::kPlayerSkinCases)
    {
        SCOPED_TRACE(c.name);
        const CPlayerPackageBuilder builder = Export(c.name);
        // A case without a writer keeps the package as Export made it.
        if (c.write != nullptr)
            c.write(builder);
        CLoadedAax loaded(builder.ModulePath());
        ASSERT_NE(loaded.describe, nullptr);
        // A fresh collection for the case, so Effect() cannot return one that an earlier, already
        // unloaded module registered.
        CAaxCollection described;
        ASSERT_EQ(AAX_SUCCESS, loaded.describe(&described));
        {
            // The inner scope ends the instance while its module is still loaded.
            CAaxModuleInstance instance(*described.Effect());
            ASSERT_NE(instance.parameters, nullptr);
            std::unique_ptr<AAX_CEffectGUI> gui(described.Effect()->CreateGUI());
            ASSERT_NE(gui, nullptr);
            gui->Initialize(instance.parameters.get());
            // Starts from a size no case should report, so a call that leaves it untouched fails
            // even where (0, 0) is expected.
            AAX_Point size{-1.0F, -1.0F};
            EXPECT_EQ(AAX_SUCCESS, gui->GetViewSize(&size));
            EXPECT_EQ(size.horz, c.width);
            EXPECT_EQ(size.vert, c.height);
            EXPECT_EQ(gui->GetViewSize(nullptr), -20004);
            // The view goes before the data model, as a host lets them go.
            gui.reset();
        }
    }
}

// Sets the gain to 0.5 by text and compares the rendered output with half the input, sample by
// sample.
TEST_F(AAXModuleTest, ASineComesOutAtTheGainSet)
{
    const CPlayerPackageBuilder builder = Export("Half");
    CLoadedAax loaded(builder.ModulePath());
    ASSERT_EQ(AAX_SUCCESS, loaded.describe(&collection));
    CAaxModuleInstance instance(*collection.Effect());
    ASSERT_NE(instance.parameters, nullptr);
    AAX_IParameter* gain = instance.Find("Gain");
    ASSERT_NE(gain, nullptr);
    ASSERT_TRUE(gain->SetValueWithString("0.5"));
    CAaxRenderContext context(instance.controller, 2, 2, 512);
    // Fills both channels with a sine, renders n frames and returns the largest distance from half
    // the input. The second channel runs one radian ahead, so swapped channels would show. With 64
    // frames the first channel passes its peak of 0.8, so a block passed through unchanged gives
    // an error of about 0.4, far above the 1e-6 allowed.
    const auto gainError = [&](std::int32_t n) {
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < n; ++k)
                context.input[c][static_cast<std::size_t>(k)] = static_cast<float>(0.8 * std::sin(0.05 * k + c));
        context.Render(instance.process, n);
        double error = 0.0;
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < n; ++k)
                error = std::max(error, std::abs(0.5 * context.input[c][static_cast<std::size_t>(k)] -
                                                 context.output[c][static_cast<std::size_t>(k)]));
        return error;
    };
    // The script loads in the background; until it runs, blocks pass through.
    ASSERT_TRUE(WaitUntil([&] { return gainError(64) < 1e-6; }));
    // Goes up to the 512 frames the context was made for and back down, so a change of block size
    // must not disturb the result.
    for (const std::int32_t n : {64, 512, 64})
        EXPECT_LT(gainError(n), 1e-6) << n;
}

// Saves the state of one instance and loads it into another of the same effect, then compares the
// two by text, by normalised value and by the module's own comparison.
TEST_F(AAXModuleTest, TheChunkRestoresASecondInstance)
{
    const CPlayerPackageBuilder builder = Export("Chunky");
    CLoadedAax loaded(builder.ModulePath());
    ASSERT_EQ(AAX_SUCCESS, loaded.describe(&collection));
    CAaxModuleInstance first(*collection.Effect());
    CAaxModuleInstance second(*collection.Effect());
    ASSERT_NE(first.parameters, nullptr);
    ASSERT_NE(second.parameters, nullptr);
    // Set on the first instance only; the second has to learn it from the chunk.
    ASSERT_TRUE(first.Find("Gain")->SetValueWithString("0.125"));
    std::int32_t chunks = 0;
    ASSERT_EQ(AAX_SUCCESS, first.parameters->GetNumberOfChunks(&chunks));
    ASSERT_EQ(2, chunks);
    AAX_CTypeID id = 0;
    // Index 1 is the second of the two chunks; its ID is used for the size, the reading and the
    // restoring below.
    ASSERT_EQ(AAX_SUCCESS, first.parameters->GetChunkIDFromIndex(1, &id));
    EXPECT_EQ(AAX_FourCC('P', 'r', 'b', 'e'), id) << "the package's manufacturer code";
    std::uint32_t size = 0;
    ASSERT_EQ(AAX_SUCCESS, first.parameters->GetChunkSize(id, &size));
    // The size has to be asked for first, because the record is made with room for that many
    // bytes.
    AaxTesting::CAaxChunkRecord record(size);
    record.Chunk()->fChunkID = id;
    ASSERT_EQ(AAX_SUCCESS, first.parameters->GetChunk(id, record.Chunk(), record.bytes));
    ASSERT_EQ(AAX_SUCCESS, second.parameters->SetChunk(id, record.Chunk(), record.bytes));
    AAX_CString firstText;
    AAX_CString secondText;
    first.Find("Gain")->GetValueString(32, &firstText);
    second.Find("Gain")->GetValueString(32, &secondText);
    EXPECT_EQ(firstText, secondText);
    EXPECT_DOUBLE_EQ(first.Find("Gain")->GetNormalizedValue(), second.Find("Gain")->GetNormalizedValue());
    // Starts false, so the check below passes only when the call really sets it.
    bool equal = false;
    ASSERT_EQ(AAX_SUCCESS, second.parameters->CompareActiveChunk(record.Chunk(), record.bytes, &equal));
    EXPECT_TRUE(equal);
}

// The package is damaged after the export and before the load. Describing must still register an
// effect, while making parameters or a view returns null and reports the error.
TEST_F(AAXModuleTest, ADamagedPackageMakesNeitherInstanceNorGUIAndSaysSoOnceEach)
{
    const CPlayerPackageBuilder builder = Export("Damaged");
    builder.WriteBytes({1, 2, 3});
    CLoadedAax loaded(builder.ModulePath());
    // The description still runs.
    loaded.describe(&collection);
    auto* effect = collection.Effect();
    ASSERT_NE(effect, nullptr);
    // Captured separately for the two calls, so two messages from one and none from the other
    // cannot pass as one each.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, effect->CreateParameters());
    const std::string afterParameters = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, effect->CreateGUI());
    const std::string afterGUI = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, Occurrences(afterParameters, "Load Plugin Error")) << afterParameters;
    EXPECT_EQ(1u, Occurrences(afterGUI, "Load Plugin Error")) << afterGUI;
}

// Counts the process's threads before the module is loaded and again after its instances are gone
// and it has been freed; the two numbers must agree.
TEST_F(AAXModuleTest, NoInstanceLeavesAThreadBehind)
{
    const CPlayerPackageBuilder builder = Export("Threads");
    // Taken before the helper thread starts, so that thread is not part of the expected number.
    const std::size_t threads = AaxThreadCount();
    // On a thread of its own: a thread that ran the module's code keeps the
    // image until the thread ends.
    std::thread([&] {
        CLoadedAax loaded(builder.ModulePath());
        // An ASSERT here leaves only the lambda; the checks after the join still run.
        ASSERT_EQ(AAX_SUCCESS, loaded.describe(&collection));
        // A second round shows whether making an instance again in the same loaded module leaves
        // something behind. The locals go in reverse order, so the context and the view are gone
        // before the instance they were made from.
        for (int i = 0; i < 2; ++i)
        {
            CAaxModuleInstance instance(*collection.Effect());
            ASSERT_NE(instance.parameters, nullptr);
            std::unique_ptr<AAX_CEffectGUI> gui(collection.Effect()->CreateGUI());
            EXPECT_NE(gui, nullptr);
            CAaxRenderContext context(instance.controller, 2, 2, 64);
            context.Render(instance.process, 64);
        }
        // Dropped while the module is still loaded, since `loaded` is destroyed only when the
        // lambda ends.
        collection = CAaxCollection();
    }).join();
    void* settle = Platform::OS::LoadPluginModule(builder.ModulePath().c_str());
    EXPECT_TRUE(Platform::OS::FreePluginModule(settle));
    // Polled, because a finishing thread can stay listed for a moment. The count must match
    // exactly, and on failure both numbers are printed.
    EXPECT_TRUE(WaitUntil([&] { return AaxThreadCount() == threads; })) << AaxThreadCount() << " " << threads;
}

} // namespace
