// The component's set-up: bus arrangements against the filter's
// configurations, processing set-ups and sample sizes.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <string>

namespace OrvexTest::VST3Plugin
{
namespace
{

namespace DSP = Orvex::Audio::DSP;

// Checks how the component settles its layout and processing set-up before blocks run. The fixture
// adds a filter with three configurations, against which arrangements are matched; other tests
// build filters of their own or use the default one. Arrangements are set while the component is
// inactive, activation follows, and blocks then show which configuration is in force. The
// remaining tests cover the unused input of an instrument, the counting of set-up hand-overs,
// refused 64-bit samples and a state taken before any set-up.
class VST3PlugSetupTest : public VST3PlugTest
{
protected:
    // A filter whose configurations are mono, stereo and 5.1.
    CVST3Plug& MakeThreeConfigurations()
    {
        // The place in the list is the index the tests expect in ioConfigIndex: mono is 0, stereo
        // 1 and surround 2.
        const DSP::CIOConfiguration mono(1, 1, "Mono");
        const DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const DSP::CIOConfiguration surround(6, 6, "Surround");
        const DSP::IIOConfiguration* list[] = {&mono, &stereo, &surround};
        const DSP::CProcessInfo info(3, list, 1);
        return MakePlugOver(new OrvexTest::Audio::CTestFilter(info));
    }
};

TEST_F(VST3PlugSetupTest, ArrangementsChooseTheConfigurationThatFitsBest)
{
    struct Case
    {
        const char* name;
        std::vector<Vst::SpeakerArrangement> inputs;
        std::vector<Vst::SpeakerArrangement> outputs;
        Steinberg::tresult result;
        // The index stays -1 when no configuration was chosen.
        std::int32_t config;
        // A 0 here and in the next field means that the bus must keep the arrangement it had
        // before the call.
        Vst::SpeakerArrangement inputArrangement;
        Vst::SpeakerArrangement outputArrangement;
    };
    // With all 64 bits set the arrangement has 64 speakers, far more than the six channels of the
    // widest configuration.
    const Vst::SpeakerArrangement all = ~0ULL;
    // A refusal can still change the buses. Mono in with stereo out answers kResultFalse, yet
    // configuration 1 is taken and both buses become stereo, which the host can then read back.
    // Only the 64-speaker row leaves everything as it was.
    const Case cases[] = {
        {"stereo", {Vst::SpeakerArr::kStereo}, {Vst::SpeakerArr::kStereo}, Steinberg::kResultOk, 1,
         Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo},
        {"mono in, stereo out", {Vst::SpeakerArr::kMono}, {Vst::SpeakerArr::kStereo}, Steinberg::kResultFalse, 1,
         Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo},
        {"trailing empty", {Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kEmpty}, {Vst::SpeakerArr::kStereo},
         Steinberg::kResultOk, 1, Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo},
        {"mono", {Vst::SpeakerArr::kMono}, {Vst::SpeakerArr::kMono}, Steinberg::kResultOk, 0, Vst::SpeakerArr::kMono,
         Vst::SpeakerArr::kMono},
        {"64 speakers", {all}, {all}, Steinberg::kResultFalse, -1, 0, 0},
    };
    for (const Case& row : cases)
    {
        // A new plug for every row keeps one row's choice from being the starting point of the
        // next; the expected -1 depends on that.
        MakeThreeConfigurations();
        // Taken from the input bus but used for the output as well, which holds because both start
        // with the same arrangement.
        Vst::SpeakerArrangement before = 0;
        plug->getBusArrangement(Vst::kInput, 0, before);
        // The call takes pointers to non-const arrangements, so it gets copies and the table stays
        // constant.
        auto inputs = row.inputs;
        auto outputs = row.outputs;
        EXPECT_EQ(row.result, plug->setBusArrangements(inputs.data(), static_cast<Steinberg::int32>(inputs.size()),
                                                       outputs.data(), static_cast<Steinberg::int32>(outputs.size())))
            << row.name;
        EXPECT_EQ(row.config, plug->GetSetup().ioConfigIndex) << row.name;
        Vst::SpeakerArrangement arrangement = 0;
        plug->getBusArrangement(Vst::kInput, 0, arrangement);
        EXPECT_EQ(row.inputArrangement != 0 ? row.inputArrangement : before, arrangement) << row.name;
        plug->getBusArrangement(Vst::kOutput, 0, arrangement);
        EXPECT_EQ(row.outputArrangement != 0 ? row.outputArrangement : before, arrangement) << row.name;
        ReleasePlug();
    }
}

// The test filter that keeps the number of input and output streams of its
// last block.
class CStreamCountingFilter : public OrvexTest::Audio::CTestFilter
{
public:
    using CTestFilter::CTestFilter;

    // The -1 tells "no block yet" or "no streams given" apart from a block with 0 streams.
    std::int32_t lastInputs = -1;
    std::int32_t lastOutputs = -1;

protected:
    void DoProcess(const DSP::FilterProcessData& data) override
    {
        // The base filter runs first, so the audio is still processed and the host's input and
        // output can be compared.
        CTestFilter::DoProcess(data);
        lastInputs = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        lastOutputs = data.outputs != nullptr ? data.outputs->GetCount() : -1;
    }
};

// The blocks after a new arrangement run with the configuration it chose,
// however many blocks ran with the one before.
TEST_F(VST3PlugSetupTest, BlocksAfterANewArrangementRunWithItsConfiguration)
{
    const DSP::CIOConfiguration mono(1, 1, "Mono");
    const DSP::CIOConfiguration stereo(2, 2, "Stereo");
    const DSP::IIOConfiguration* list[] = {&mono, &stereo};
    // The pointer is kept beside the plug so that the counts can be read after each block.
    auto* counting = new CStreamCountingFilter(DSP::CProcessInfo(2, list, 1));
    MakePlugOver(counting);
    // Mono comes back as the last step to show that a configuration used earlier can be chosen
    // again after another has run.
    const struct
    {
        const char* name;
        Vst::SpeakerArrangement arrangement;
        std::int32_t channels;
    } steps[] = {{"mono", Vst::SpeakerArr::kMono, 1},
                 {"stereo", Vst::SpeakerArr::kStereo, 2},
                 {"mono again", Vst::SpeakerArr::kMono, 1}};
    for (const auto& step : steps)
    {
        // Arrangements may only change while the component is inactive, so processing stops first
        // and activation is undone after it. Activate below brings both back for the new layout.
        plug->setProcessing(0);
        plug->setActive(0);
        Vst::SpeakerArrangement in = step.arrangement;
        Vst::SpeakerArrangement out = step.arrangement;
        ASSERT_EQ(Steinberg::kResultOk, plug->setBusArrangements(&in, 1, &out, 1)) << step.name;
        Activate(64);
        CHostBlock host(64, step.channels, step.channels);
        // Several blocks per step show that the configuration holds beyond the first block after
        // the change.
        for (int block = 0; block < 3; ++block)
        {
            // The second argument moves on by 64 a block, 0, 64, 128, so the blocks carry
            // different audio and stale output would not match.
            host.FillSine(64, block * 64.0);
            ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64))) << step.name;
            EXPECT_EQ(step.channels, counting->lastInputs) << step.name;
            EXPECT_EQ(step.channels, counting->lastOutputs) << step.name;
            // Every host channel reaches the filter and comes back.
            EXPECT_EQ(host.in, host.out) << step.name;
        }
    }
}

TEST_F(VST3PlugSetupTest, AnInstrumentStillOffersAnUnusedInput)
{
    // No inputs and two outputs make the filter an instrument.
    MakePlugOver(new OrvexTest::Audio::CTestFilter(0, 2));
    ASSERT_EQ(1, plug->getBusCount(Vst::kAudio, Vst::kInput));
    Vst::BusInfo info{};
    ASSERT_EQ(Steinberg::kResultOk, plug->getBusInfo(Vst::kAudio, Vst::kInput, 0, info));
    EXPECT_EQ(2, info.channelCount);
    // The bus is listed with two channels but is not active by default, so a host need not connect
    // it.
    EXPECT_EQ(0U, info.flags & Vst::BusInfo::kDefaultActive);
    std::string name;
    for (int i = 0; info.name[i] != 0; ++i)
        name += static_cast<char>(info.name[i]);
    EXPECT_EQ("Unused", name);
    ASSERT_EQ(Steinberg::kResultOk, plug->getBusInfo(Vst::kAudio, Vst::kOutput, 0, info));
    EXPECT_EQ(Vst::BusInfo::kDefaultActive, info.flags & Vst::BusInfo::kDefaultActive);
}

TEST_F(VST3PlugSetupTest, ARepeatedSetupReachesTheInternalsOnce)
{
    MakePlug();
    // Only the difference from this count matters, as making the plug may already have handed over
    // a set-up.
    const std::int32_t before = plug->GetSetupHandOvers();
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 48000.0};
    plug->setupProcessing(setup);
    plug->setActive(1);
    const std::int32_t settled = plug->GetSetupHandOvers();
    EXPECT_EQ(before + 1, settled) << "activation after the set-up changes nothing";
    // Neither the same set-up again nor switching off and on may raise the count.
    plug->setupProcessing(setup);
    plug->setActive(0);
    plug->setActive(1);
    EXPECT_EQ(settled, plug->GetSetupHandOvers()) << "nothing changed since the last hand-over";
    // One changed field is enough for a new hand-over.
    setup.sampleRate = 44100.0;
    plug->setupProcessing(setup);
    EXPECT_EQ(settled + 1, plug->GetSetupHandOvers());
    // A block size above the limit is cut to kMaxBlockSize instead of being kept as asked.
    setup.maxSamplesPerBlock = 1000000;
    plug->setupProcessing(setup);
    EXPECT_EQ(CVST3Plug::kMaxBlockSize, plug->GetSetup().maxBlockSize) << "the largest prepared block";
}

TEST_F(VST3PlugSetupTest, SixtyFourBitSamplesAreRefusedAndBlocksStaySilent)
{
    MakePlug();
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 64, 48000.0};
    EXPECT_EQ(Steinberg::kResultFalse, plug->setupProcessing(setup));
    EXPECT_EQ(Steinberg::kResultFalse, plug->canProcessSampleSize(Vst::kSample64));
    EXPECT_EQ(Steinberg::kResultOk, plug->canProcessSampleSize(Vst::kSample32));
    // Activation follows although the set-up was refused, as a host that ignores the result might
    // do.
    plug->setActive(1);
    // The 3.0 filler shows that process really writes zeros into the 64-bit buffers.
    std::vector<double> left(64, 3.0);
    std::vector<double> right(64, 3.0);
    double* channels[] = {left.data(), right.data()};
    Vst::AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers64 = channels;
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample64;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &out;
    // The block reports success even though nothing can be rendered at this sample size; silence
    // is the answer.
    EXPECT_EQ(Steinberg::kResultOk, plug->process(data));
    EXPECT_EQ(0.0, left[10]);
    EXPECT_EQ(0.0, right[63]);
}

TEST_F(VST3PlugSetupTest, AnEarlyStateIsAPresetDocument)
{
    MakePlug();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(Steinberg::kResultOk, plug->getState(&stream));
    // The chunk is a 4-byte length, the text and a closing zero byte, so the text is 5 bytes
    // shorter than the stream: 105 bytes hold 100 characters.
    const std::string text(stream.getData() + 4, static_cast<std::size_t>(stream.getSize() - 5));
    EXPECT_NE(std::string::npos, text.find("<Preset")) << text;
    // Writing left the stream at its end, so it has to be rewound before setState can read it.
    stream.seek(0, Steinberg::IBStream::kIBSeekSet);
    EXPECT_EQ(Steinberg::kResultOk, plug->setState(&stream));
}

} // namespace
} // namespace OrvexTest::VST3Plugin
