/*
 * Exercises a property value that holds an audio plug-in and decides when, and with which
 * settings, the plug-in is prepared. A fake plug-in owns a fake processor that logs its Prepare
 * calls, and a small value class loads that plug-in. The tests change the audio settings, the
 * channel map or the metadata on the value and then read the log to see what reached the
 * processor. The fixture loads the plug-in and empties the log first, so counts in its tests start
 * from zero. A flag set by the plug-in's destructor shows when the last holder has let go.
 */
#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/PluginHost/DSP/IAudioInitConfig.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/Plugin/NoParameters.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

namespace DSP = Orvex::Audio::DSP;
using Orvex::Audio::PluginHost::CAudioPluginPropertyValue;
using Orvex::Audio::PluginHost::IAudioPluginPropertyValue;

// One logged Prepare call. The setup is held by value, so later calls cannot alter an earlier
// entry.
struct Prepared
{
    double rate;
    DSP::ProcessingSetup setup;
};

using OrvexTest::CNoParameters;

// A processor offering 1 in 1 out, 2 in 2 out and 2 in 2 out over two input
// busses, recording each Prepare.
class CPreparedProcessor : public Orvex::Audio::Plugin::IAudioProcessor
{
public:
    CPreparedProcessor() : m_info(MakeInfo()) {}

    // Static because the constructor calls it while m_info is still being built. The order of the
    // list fixes the indices the tests expect: 0 for mono, 1 for stereo, 2 for split.
    static DSP::CProcessInfo MakeInfo()
    {
        DSP::CIOConfiguration mono(1, 1, "Mono");
        DSP::CIOConfiguration stereo(2, 2, "Stereo");
        DSP::CIOConfiguration split(2, 2, "Split");
        // Split has the same 2 in 2 out as stereo, so the second input bus is what tells the two
        // apart when a configuration is chosen.
        DSP::CIOConfiguration::Resize(split.GetEditableInputBusses(), 2);
        const DSP::IIOConfiguration* list[] = {&mono, &stereo, &split};
        return DSP::CProcessInfo(3, list, 1);
    }

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_info; }
    const DSP::IIOConfiguration& GetIOConfiguration() const override { return m_info; }
    std::int32_t GetTailSize() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override { prepared.push_back({sampleRate, setup}); }
    void Start() override {}
    void Process(const DSP::FilterProcessData&) override {}
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Orvex::Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>& GetParameters() override { return m_parameters; }
    const Orvex::Containers::IConstVector<Orvex::DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return m_parameters;
    }
    void SetParameter(std::int32_t, double) override {}

    std::vector<Prepared> prepared;

private:
    DSP::CProcessInfo m_info;
    CNoParameters m_parameters;
};

class CPreparedPlugin : public Orvex::Audio::Plugin::IAudioPlugin
{
public:
    // Keeps a reference to the caller's flag and writes it in the destructor, so the flag must
    // outlive the plug-in.
    explicit CPreparedPlugin(bool& destroyed) : m_destroyed(destroyed) {}
    ~CPreparedPlugin() override { m_destroyed = true; }

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }
    Orvex::Audio::Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>* GetPresets() override { return nullptr; }
    Orvex::System::IFileLoader* GetPresetLoader() override { return nullptr; }
    Orvex::System::IFileSaver* GetPresetSaver() override { return nullptr; }
    Orvex::Audio::Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    CPreparedProcessor processor;

private:
    bool& m_destroyed;
    DSP::CFilterProductInfo m_product{"Maker", "Fake"};
};

// The smallest format value: it loads the plug-in it is given.
class CTestPluginValue : public CAudioPluginPropertyValue
{
public:
    CTestPluginValue() = default;
    CTestPluginValue(const CTestPluginValue& other) = default;

    // Hands the raw pointer to a reference counted owner, so the caller must not delete the
    // plug-in. The item has to be set before ApplyAudioInit, which then prepares the new plug-in
    // at once with the settings the value already holds; passing true shows up as
    // setup.initialize.
    void Load(CPreparedPlugin* plugin)
    {
        SetPluginItem(new Orvex::Core::MTRefCountItem<Orvex::Audio::Plugin::IAudioPlugin*,
                                                      Orvex::Core::TOwnership<Orvex::Audio::Plugin::IAudioPlugin>>(plugin));
        ApplyAudioInit(true);
    }

    Orvex::Core::CCharString GetPluginName() const override { return Orvex::Core::CCharString("Fake"); }
    void ConnectPreferences(Orvex::Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}
    // Goes through the defaulted copy constructor, so a clone refers to the same plug-in instead
    // of loading a second one. The caller owns the returned object.
    IDynamicPropertyValue* Clone() const override { return new CTestPluginValue(*this); }
    const char* GetClassGUID() const override { return "{00000000-0000-0000-0000-00000000F00D}"; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }
};

// A count of -1 leaves the number of channels open. Fields not named here, such as the bus counts,
// keep the defaults of AudioInitParams.
DSP::AudioInitParams Settings(double rate, int block, int inputs = -1, int outputs = -1)
{
    DSP::AudioInitParams settings;
    settings.sampleRate = rate;
    settings.maxBlockSize = block;
    settings.inputsCount = inputs;
    settings.outputsCount = outputs;
    return settings;
}

class AudioPluginPropertyValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new CPreparedPlugin(destroyed);
        value.Load(plugin);
        // Loading already prepares the plug-in, so that entry is dropped to let the tests count
        // their own calls from zero.
        prepared().clear();
    }

    std::vector<Prepared>& prepared() { return plugin->processor.prepared; }

    // Declared before the value because members are destroyed in reverse order: the plug-in's
    // destructor still writes here while the value goes away.
    bool destroyed = false;
    CPreparedPlugin* plugin = nullptr;
    CTestPluginValue value;
};

// Two equal SetAudioInit calls must give one Prepare, and writing back an unchanged map must give
// none. Changing the mute flag then brings the log from one entry to two.
TEST_F(AudioPluginPropertyValueTest, OnlyEffectiveChangesPrepareThePlugin)
{
    value.SetAudioInit(Settings(48000.0, 256));
    value.SetAudioInit(Settings(48000.0, 256));
    ASSERT_EQ(prepared().size(), 1U);
    EXPECT_EQ(prepared()[0].rate, 48000.0);
    EXPECT_EQ(prepared()[0].setup.maxBlockSize, 256);
    // The initializing Prepare took place during loading, so a later change of settings arrives
    // without that mark.
    EXPECT_FALSE(prepared()[0].setup.initialize);
    EXPECT_EQ(prepared()[0].setup.paramSlotsCount, 2);

    // A copy, so edits to it have no effect on the value until SetIOMap hands it back.
    DSP::CProcessorIOMap map = value.GetIOMap();
    value.SetIOMap(map);
    EXPECT_EQ(prepared().size(), 1U);
    map.SetMuteUnusedChannels(true);
    value.SetIOMap(map);
    EXPECT_EQ(prepared().size(), 2U);
}

// A count set in the map overrides the one in the settings but is cut to what the plug-in offers:
// 4 mapped inputs become 2, and the open output count takes 2 from the settings, which selects
// index 1. With 2 inputs and 1 mapped output no offered configuration fits, so the index is -1.
// Counts left open on both sides stay -1 and select index 0.
TEST_F(AudioPluginPropertyValueTest, ChannelCountsComeFromTheMapWithinThePlugin)
{
    struct Case
    {
        const char* label;
        int mapInputs;
        int mapOutputs;
        DSP::AudioInitParams settings;
        int inputs;
        int outputs;
        int index;
    };
    DSP::AudioInitParams twoBusses = Settings(44100.0, 64, 2, 2);
    // With one input bus 2 in 2 out would mean stereo; asking for two busses moves the choice to
    // index 2.
    twoBusses.inputBussesCount = 2;
    const Case cases[] = {
        {"unset map: the settings' counts", -1, -1, Settings(44100.0, 64, 1, 1), 1, 1, 0},
        {"map of 4 inputs on 2", 4, -1, Settings(44100.0, 64, 1, 2), 2, 2, 1},
        {"map outputs only", -1, 1, Settings(44100.0, 64, 2, 2), 2, 1, -1},
        {"automatic on all channels", -1, -1, Settings(44100.0, 64), -1, -1, 0},
        {"bus count picks the split", -1, -1, twoBusses, 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        DSP::CProcessorIOMap map;
        map.SetInputsCount(c.mapInputs);
        map.SetOutputsCount(c.mapOutputs);
        value.SetIOMap(map);
        // SetIOMap may itself prepare the plug-in with the previous case's settings, so the log is
        // emptied before this case's settings go in.
        prepared().clear();
        value.SetAudioInit(c.settings);
        value.ApplyAudioInit(false);
        // Must be an ASSERT, since back() on an empty vector is undefined.
        ASSERT_FALSE(prepared().empty()) << c.label;
        const DSP::ProcessingSetup& setup = prepared().back().setup;
        EXPECT_EQ(setup.inputsCount, c.inputs) << c.label;
        EXPECT_EQ(setup.outputsCount, c.outputs) << c.label;
        EXPECT_EQ(setup.ioConfigIndex, c.index) << c.label;
    }
}

// The clone and the original reach one plug-in, so settings given to the clone appear in the log
// the fixture reads. Destroying the clone must leave the plug-in alive for the original.
TEST_F(AudioPluginPropertyValueTest, CopiesShareThePluginUntilTheLastGoes)
{
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    auto* copy = dynamic_cast<CTestPluginValue*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPlugin(), value.GetPlugin());
    copy->SetAudioInit(Settings(96000.0, 32));
    EXPECT_EQ(prepared().size(), 1U);
    // Giving new audio settings to the copy does not make it unequal, so these settings take no
    // part in the comparison.
    EXPECT_TRUE(copy->IsEqual(value));
    clone.reset();
    EXPECT_FALSE(destroyed);
    {
        // Differs from the fixture's value in two ways: it holds no plug-in and its map asks for
        // one output.
        CTestPluginValue other;
        DSP::CProcessorIOMap map;
        map.SetOutputsCount(1);
        other.SetIOMap(map);
        EXPECT_FALSE(other.IsEqual(value));
    }
}

TEST(AudioPluginPropertyValueLookupTest, AnswersItsInterfacesAndThePluginOnceLoaded)
{
    // Stands outside the block because the plug-in's destructor writes to it when the value leaves
    // that scope.
    bool destroyed = false;
    {
        CTestPluginValue value;
        EXPECT_EQ(value.GetObject("{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}"), &value.GetIOMap());
        // The plug-in's interface is answered with null until a plug-in is loaded; the same query
        // is repeated after Load.
        EXPECT_EQ(value.GetObject("{E900AD5C-B0A3-480f-A963-328411029EE6}"), nullptr);
        // The casts select the base whose address is expected, as an object with several bases can
        // have a different address for each.
        EXPECT_EQ(value.GetObject("{1CB9A905-C305-400d-8779-1D74B17255AB}"),
                  static_cast<IAudioPluginPropertyValue*>(&value));
        EXPECT_EQ(value.GetObject("{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}"), static_cast<DSP::IAudioInit*>(&value));
        EXPECT_EQ(value.GetObject("{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}"), &value);
        EXPECT_EQ(value.GetObject("{00000000-0000-0000-0000-000000000000}"), nullptr);
        EXPECT_EQ(value.GetObject(nullptr), nullptr);
        // Settings kept without a plug-in reach it when it loads.
        value.SetAudioInit(Settings(22050.0, 16));
        auto* plugin = new CPreparedPlugin(destroyed);
        value.Load(plugin);
        EXPECT_EQ(value.GetObject("{E900AD5C-B0A3-480f-A963-328411029EE6}"),
                  static_cast<Orvex::Audio::Plugin::IAudioPlugin*>(plugin));
        ASSERT_EQ(plugin->processor.prepared.size(), 1U);
        EXPECT_EQ(plugin->processor.prepared[0].rate, 22050.0);
        EXPECT_TRUE(plugin->processor.prepared[0].setup.initialize);
    }
    EXPECT_TRUE(destroyed);
}

// Metadata offering a configurator that halves the block size, or nothing.
class CConfigMetadata : public Orvex::Runtime::INamedObjectsFactory
{
public:
    explicit CConfigMetadata(bool offer) : m_offer(offer) {}

    class CHalfBlock : public DSP::IAudioInitConfig
    {
    public:
        // Changes a copy, so the requested settings stay as they were. The division is an integer
        // one: 512 gives 256, and an odd 33 would give 16.
        DSP::AudioInitParams Configure(const DSP::IProcessInfo&, const DSP::AudioInitParams& requested) override
        {
            DSP::AudioInitParams result = requested;
            result.maxBlockSize /= 2;
            return result;
        }
    };

    // Creates an object only if offering is switched on and both the name and the interface GUID
    // match; otherwise the answer is null, which stands for having no configurator.
    void* CreateObject(const char* name, const char* interfaceGUID, Orvex::System::IThreadInvoker*) override
    {
        if (!m_offer || std::strcmp(name, "AudioInitConfig") != 0 ||
            std::strcmp(interfaceGUID, DSP::IAudioInitConfig::GetStaticTypeGUID()) != 0)
            return nullptr;
        // Cast to the interface before it turns into void*, because the receiver can only cast it
        // back to exactly that type.
        return static_cast<DSP::IAudioInitConfig*>(new CHalfBlock());
    }
    // Deletes nothing, so freeing an object from CreateObject is left to whoever received it.
    bool DestroyObject(void*, const char*) override { return false; }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }

private:
    bool m_offer;
};

// A factory without a configurator lets 512 through unchanged. With one, the same request prepares
// the plug-in again because the effective block size is now 256, while the requested settings
// still read 512.
TEST_F(AudioPluginPropertyValueTest, MetadataConfiguratorTransformsTheSettings)
{
    CConfigMetadata without(false);
    value.ConnectMetadata(&without);
    value.SetAudioInit(Settings(48000.0, 512));
    ASSERT_EQ(prepared().size(), 1U);
    EXPECT_EQ(prepared().back().setup.maxBlockSize, 512);
    EXPECT_EQ(value.GetEffectiveAudioInit().maxBlockSize, 512);

    CConfigMetadata with(true);
    value.ConnectMetadata(&with);
    value.SetAudioInit(Settings(48000.0, 512));
    ASSERT_EQ(prepared().size(), 2U);
    EXPECT_EQ(prepared().back().setup.maxBlockSize, 256);
    EXPECT_EQ(value.GetRequestedAudioInit().maxBlockSize, 512);

    // The fixture's value outlives both local factories, so it is disconnected before they go out
    // of scope. Applying the settings again then brings back the full 512.
    value.DisconnectMetadata();
    value.ApplyAudioInit(false);
    EXPECT_EQ(prepared().back().setup.maxBlockSize, 512);
}

} // namespace
