// The bundle as a VST3 host loads it: renamed copies beside exported
// packages, driven by the test host over Vst3.h and the layer's helpers.
#include "Common/OrvexExt/VST3Plugin/VST3TestHost.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Platform/PluginFormats/Vst3EventList.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"
#include "Platform/PluginFormats/Vst3ParameterChanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

namespace fs = std::filesystem;
namespace Vst = Steinberg::Vst;
using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::PlayerIdentity;

const std::string kModuleScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
const std::string kPlayerScripts = HALVANE_TEST_DATA_DIR "/Players";
constexpr double kModuleRate = 48000.0;
constexpr std::int32_t kModuleBlock = 512;

std::string Title(const Steinberg::char16* text)
{
    std::string out;
    for (std::size_t i = 0; text[i] != 0; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// Stereo buffers, one parameter list and one event list for blocks.
struct CModuleBlock
{
    CModuleBlock()
    {
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(kModuleBlock, 0.0F);
            out[c].assign(kModuleBlock, 0.0F);
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = inPointers;
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outPointers;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
    }

    Vst::ProcessData& Block(std::int32_t samples)
    {
        data.numSamples = samples;
        return data;
    }

    void AddPoint(Vst::ParamID id, std::int32_t offset, double value)
    {
        std::int32_t index = 0;
        Vst::IParamValueQueue* queue = changes.addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, index);
    }

    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[2] = {};
    float* outPointers[2] = {};
    Vst::AudioBusBuffers inputBus{};
    Vst::AudioBusBuffers outputBus{};
    Vst::ParameterChanges changes{16, 16};
    Vst::EventList events{16};
    Vst::ProcessData data{};
};

class VST3ModuleTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // An exported player named `name` in its own bundle, running `script`.
    CPlayerPackageBuilder Export(const std::string& name, const std::string& script,
                                 const PlayerIdentity& identity = {}, const std::string& version = "1.2.3")
    {
        const fs::path binary = Temp().Path() / (name + ".vst3") / "Contents" / "x86_64-linux";
        CPlayerPackageBuilder builder(binary, name);
        builder.CopyModule(HALVANE_VST3_PLAYER_MODULE);
        builder.CopyScript(script);
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(identity);
        record.metadata.productInfo.SetVersion(version.c_str());
        EXPECT_TRUE(builder.WritePackage(record));
        return builder;
    }

    std::string Bundle(const std::string& name) const { return (Temp().Path() / (name + ".vst3")).string(); }

    // The usual host set-up, on the main thread: initialize, the handler,
    // stereo, 48 kHz and blocks of up to 512, active and processing.
    void HostSetUp(CTestHostInstance& instance, Vst::IComponentHandler* handler)
    {
        main.Call([&] {
            EXPECT_EQ(Steinberg::kResultOk, instance.component->initialize(nullptr));
            instance.controller->initialize(nullptr);
            instance.controller->setComponentHandler(handler);
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            Vst::SpeakerArrangement stereoOut = Vst::SpeakerArr::kStereo;
            instance.processor->setBusArrangements(&stereo, 1, &stereoOut, 1);
            instance.component->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
            instance.component->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
            Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kModuleBlock, kModuleRate};
            EXPECT_EQ(Steinberg::kResultOk, instance.processor->setupProcessing(setup));
            instance.component->setActive(1);
            instance.processor->setProcessing(1);
            return 0;
        });
    }

    void HostTearDown(CTestHostInstance& instance)
    {
        main.Poll(nullptr);
        main.Call([&] {
            instance.processor->setProcessing(0);
            instance.component->setActive(0);
            instance.controller->setComponentHandler(nullptr);
            instance.controller->terminate();
            instance.component->terminate();
            instance.Release();
            return 0;
        });
    }

    // The ID of the plug-in parameter with the title.
    static Vst::ParamID FindParam(Vst::IEditController& controller, const char* title)
    {
        for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            controller.getParameterInfo(i, info);
            if (Title(info.title) == title)
                return info.id;
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    }

    CTestHostMainThread main;
};

TEST_F(VST3ModuleTest, ExportsOnlyItsThreeEntryPoints)
{
    const std::string command = std::string("nm -D --defined-only '") + HALVANE_VST3_PLAYER_MODULE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    EXPECT_EQ(0, pclose(pipe));
    EXPECT_EQ((std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}), names);
}

TEST_F(VST3ModuleTest, TheFactoryDescribesThePackageItLoaded)
{
    Export("Gain", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("Gain"));
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_TRUE(module.entry(nullptr));
    Steinberg::IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, module.getFactory());
    EXPECT_EQ(3U, factory->addRef()) << "two calls hold two references";
    factory->release();
    factory->release();

    Steinberg::PFactoryInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, factory->getFactoryInfo(&info));
    EXPECT_STREQ("Probe Audio", info.vendor);
    EXPECT_EQ(16, info.flags);
    ASSERT_EQ(1, factory->countClasses());
    void* object = nullptr;
    ASSERT_EQ(Steinberg::kResultOk, factory->queryInterface(Steinberg::IPluginFactory3::iid.toTUID(), &object));
    auto* factory3 = static_cast<Steinberg::IPluginFactory3*>(object);
    Steinberg::PClassInfo2 classInfo{};
    ASSERT_EQ(Steinberg::kResultOk, factory3->getClassInfo2(0, &classInfo));
    const unsigned char expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, std::memcmp(expected, classInfo.cid, 16));
    EXPECT_STREQ("Audio Module Class", classInfo.category);
    EXPECT_STREQ("Probe Player", classInfo.name);
    EXPECT_STREQ("Fx", classInfo.subCategories);
    EXPECT_STREQ("Probe Audio", classInfo.vendor);
    EXPECT_STREQ("1.2.3", classInfo.version);
    EXPECT_STREQ("VST 3.7.1", classInfo.sdkVersion);
    EXPECT_EQ(0x7FFFFFFF, classInfo.cardinality);
    EXPECT_EQ(0U, classInfo.classFlags);
    Steinberg::PClassInfoW wide{};
    ASSERT_EQ(Steinberg::kResultOk, factory3->getClassInfoUnicode(0, &wide));
    EXPECT_EQ("Probe Player", Title(wide.name));
    EXPECT_EQ("1.2.3", Title(wide.version));
    EXPECT_EQ(0, std::memcmp(expected, wide.cid, 16));
    factory3->release();
    EXPECT_EQ(0U, factory->release());
    EXPECT_TRUE(module.exit());
}

TEST_F(VST3ModuleTest, ADamagedPackageListsItsClassButMakesNoInstance)
{
    const CPlayerPackageBuilder builder = Export("Damaged", kModuleScripts + "/gain.cxx");
    builder.WriteBytes({1, 2, 3});
    CTestHostModule module(Bundle("Damaged"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(1, factory->countClasses());
    Steinberg::PClassInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, factory->getClassInfo(0, &info));
    testing::internal::CaptureStderr();
    void* object = &info;
    EXPECT_NE(Steinberg::kResultOk,
              factory->createInstance(info.cid, Vst::IComponent::iid.toTUID(), &object));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, object);
    const std::string message = "Failed to load plug-in: detected corrupted plug-in data.";
    EXPECT_NE(std::string::npos, shown.find(message)) << shown;
    EXPECT_EQ(shown.find(message), shown.rfind(message)) << "the message once: " << shown;
    factory->release();
}

TEST_F(VST3ModuleTest, AGainPackageScalesTheHostsAudio)
{
    Export("GainBlocks", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("GainBlocks"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    CTestHostInstance instance;
    ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
    HostSetUp(instance, nullptr);
    const Vst::ParamID gain = FindParam(*instance.controller, "Gain");
    // The host's controller and processor agree on the value, as after a
    // project load: a quarter of the range 0 .. 2.
    main.Call([&] { return instance.controller->setParamNormalized(gain, 0.25); });
    CModuleBlock host;
    for (const std::int32_t samples : {64, 512})
    {
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                host.in[c][static_cast<std::size_t>(k)] = static_cast<float>(0.8 * std::sin(0.05 * k + c));
        host.changes.clearQueue();
        host.AddPoint(gain, 0, 0.25);
        ASSERT_EQ(Steinberg::kResultOk, instance.processor->process(host.Block(samples)));
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                ASSERT_NEAR(0.5F * host.in[c][static_cast<std::size_t>(k)], host.out[c][static_cast<std::size_t>(k)],
                            1e-6)
                    << samples << " " << c << " " << k;
    }
    HostTearDown(instance);
    factory->release();
}

} // namespace
} // namespace OrvexTest::VST3Plugin
