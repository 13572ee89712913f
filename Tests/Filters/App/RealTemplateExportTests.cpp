// The built players as the export's templates: an exported gain.cxx loads in
// our own VST 2 and VST3 hosts and scales a block by the gain set.
#include "Filters/App/CHalvaneExportAction.h"

#include "AppActionTest.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Platform/OS/PluginModule.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
namespace DSP = Orvex::Audio::DSP;

// Streams over owned buffers, one per channel.
class CBlockStreams : public DSP::StreamVector
{
public:
    // Each stream keeps a raw pointer into its channel's samples. Growing the outer vector moves
    // the inner ones but leaves their heap storage in place, so earlier pointers stay valid.
    // Resizing a channel later would break its stream.
    CBlockStreams(std::int32_t channels, std::int32_t length)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            streams.push_back(std::make_unique<DSP::CAudioStream>(buffers.back().data(), length));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        // An index outside 0 .. count - 1 gives null instead of reading past the vector.
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }

    // Declared before the streams, so the samples are destroyed after the streams that point at
    // them.
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<DSP::CAudioStream>> streams;
};

// Sets the parameter named "Gain" to 0.25 and runs blocks of a sine until
// they come out at a quarter (the script loads in the background). The
// largest error of the last block; a large number when it never settles.
double GainError(Orvex::Audio::Plugin::IAudioProcessor& processor)
{
    auto& parameters = processor.GetParameters();
    std::int32_t gain = -1;
    // The index is looked up by name, so the test does not depend on the order in which a host
    // lists its parameters. The search runs to the end, so the last match would win.
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        if (std::string(parameters.GetAt(i)->GetInfo().GetName()) == "Gain")
            gain = i;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the early return below stops the run before index -1 is used.
    EXPECT_GE(gain, 0);
    if (gain < 0)
        return 1e9;
    // A maximum of 1 or less marks the normalised kind: a gain of 0.25 on the scale 0 .. 2 is 0.25
    // / 2 = 0.125 there. With a larger maximum the script's own 0.25 is passed as it is.
    const auto& info = parameters.GetAt(gain)->GetInfo();
    // A host's parameter is either normalised or in the script's 0 .. 2.
    processor.SetParameter(gain, info.GetMax() <= 1.0 ? 0.125 : 0.25);

    const DSP::IIOConfiguration& configuration = processor.GetIOConfiguration();
    const std::int32_t ins = configuration.GetInputs().GetCount();
    const std::int32_t outs = configuration.GetOutputs().GetCount();
    EXPECT_GT(outs, 0);
    constexpr std::int32_t kBlock = 256;
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = kBlock;
    setup.inputsCount = ins;
    setup.outputsCount = outs;
    // The block size and channel counts given here are those of the buffers below, and every
    // Process call keeps to them. Prepare comes before Start, and both before the first block.
    processor.Prepare(44100.0, setup);
    processor.Start();
    CBlockStreams inputs(ins, kBlock);
    CBlockStreams outputs(outs, kBlock);
    // Holds only pointers to the two stream sets, so one structure serves all blocks; the loop
    // refills the input samples in place.
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = kBlock;
    // Stays this large if the deadline passes before any block has run, so the caller's limit of
    // 1e-6 fails.
    double error = 1e9;
    std::int64_t t = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // A 1000 Hz sine of amplitude 0.5, the same in every input channel. The phase counts from
        // t, which moves on by 256 samples a block, so the signal has no jump at block borders.
        for (auto& channel : inputs.buffers)
            for (std::int32_t s = 0; s < kBlock; ++s)
                channel[static_cast<std::size_t>(s)] =
                    static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(t + s) / 44100.0));
        t += kBlock;
        processor.Process(data);
        // Reset for each block, so blocks processed before the gain took effect do not count
        // against the last one.
        error = 0.0;
        // Compares only channels that exist on both sides. The right output peaks at 0.25 * 0.5 =
        // 0.125, so silence would leave an error of about 0.125, far above the limit.
        for (std::int32_t c = 0; c < std::min(ins, outs); ++c)
            for (std::int32_t s = 0; s < kBlock; ++s)
                error = std::max(error, std::abs(0.25 * inputs.buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] -
                                                 outputs.buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)]));
        // The same limit as in the tests' checks, so leaving the loop here means the check passes.
        if (error < 1e-6)
            break;
        // Gives the background load time between blocks; the deadline of 20 s bounds the whole
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    processor.Stop();
    return error;
}

// The two Linux templates are the built players; the export's script is the
// repository's gain.cxx.
class RealTemplateExportTest : public Halvane::Testing::AppActionTest
{
protected:
    // Runs a whole export before each test: it lays out the templates and the script in the
    // temporary folder, fills the model and executes the action. The tests then only load what was
    // written.
    void SetUp() override
    {
        AppActionTest::SetUp();
        // This tree sits under the "app data" folder that is handed to the action factory below.
        // Both that name and the exported file names contain spaces, so paths with spaces are
        // covered too.
        const fs::path bin = temp.Path() / "app data" / "Resources" / "bin";
        fs::create_directories(bin);
        fs::copy_file(HALVANE_VST_PLAYER_MODULE, bin / "vst2.linux.x64");
        fs::copy_file(HALVANE_VST3_PLAYER_MODULE, bin / "vst3.linux.x64");
        fs::create_directories(temp.Path() / "scripts");
        fs::copy_file(fs::path(HALVANE_SCRIPTS_DIR) / "gain.cxx", temp.Path() / "scripts" / "gain.cxx");
        // Set through a free function and not through the action, so it would outlast the test;
        // TearDown sets it again.
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram(HALVANE_PLUGIN_CHECK);

        pluginId.SetValue("HvGa");
        name.SetValue("Gain");
        maker.SetValue("Acme Sound");
        dsp.SetValue((temp / "scripts/gain.cxx").c_str());
        dest.SetValue((temp / "out").c_str());
        // The range is widened before the action runs, so that it takes in the 3 expected as the
        // result.
        for (CCaptureParam* param : {&result, &generic})
        {
            param->GetEditableInfo().SetMin(-1.0);
            param->GetEditableInfo().SetMax(10.0);
        }
        model.Add("id", pluginId);
        model.Add("name", name);
        model.Add("maker", maker);
        model.Add("dsp", dsp);
        model.Add("dest", dest);
        model.Add("result", result);
        model.Add("generic", generic);
        const std::string dataFolder = temp / "app data";
        // The second string of each pair is an id under which a value was added to the model
        // above; the two lists must stay in step.
        auto action = Make(PluginsFilters::CHalvaneExportActionFactory(dataFolder.c_str()),
                           {{"plugin_id_string_id", "id"},
                            {"plugin_name_string_id", "name"},
                            {"plugin_manufacturer_string_id", "maker"},
                            {"dsp_file_string_id", "dsp"},
                            {"dest_folder_string_id", "dest"},
                            {"use_generic_params_param_id", "generic"},
                            {"result_param_id", "result"}});
        action->Execute();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test tries to load a
        // player from a failed export. TearDown still runs.
        ASSERT_EQ(result.GetValue(), 3.0);
    }

    void TearDown() override
    {
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("");
        AppActionTest::TearDown();
    }

    // The export puts its Linux files in this subfolder of the destination set in SetUp.
    fs::path Linux() const { return temp.Path() / "out" / "Linux-x86_64"; }

    CCaptureString pluginId, name, maker, dsp, dest;
    CCaptureParam result, generic;
};

TEST_F(RealTemplateExportTest, ExportedVST2PlayerScalesABlockByItsGain)
{
    // The file name starts with the plug-in name set in SetUp, "Gain"; another name there needs
    // another one here.
    const std::string module = (Linux() / "Gain VST.so").string();
    // The adapter must outlive the call to GainError, which works on the processor it hands out.
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> adapter(
        Orvex::Audio::VSTHost::CreateVSTPluginAdapter(module.c_str(), 0));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_LT(GainError(*adapter->GetProcessor()), 1e-6);
}

TEST_F(RealTemplateExportTest, ExportedVST3PlayerScalesABlockByItsGain)
{
    const std::string bundle = (Linux() / "Gain VST3.vst3").string();
    using Orvex::Audio::VST3Host::CVST3PluginAdapter;
    // A VST3 bundle can hold several classes, and the adapter is created for one class ID. The
    // walk over the bundle supplies the ID of the first class, so the test needs no fixed ID.
    CVST3PluginAdapter::CVST3ShellIterator classes(bundle.c_str());
    classes.First();
    ASSERT_FALSE(classes.IsDone()) << Platform::OS::GetLastErrorText();
    // The ID is copied out while the iterator still stands on the class; SetDone then ends the
    // walk.
    const Steinberg::FUID classID = Steinberg::FUID::fromTUID(classes.classInfo.cid);
    classes.SetDone();
    // Declared before the adapter, which is given a pointer to it, so it is destroyed after the
    // adapter.
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<CVST3PluginAdapter> adapter(CVST3PluginAdapter::Create(bundle.c_str(), classID, &timers));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_LT(GainError(*adapter->GetProcessor()), 1e-6);
}

} // namespace
