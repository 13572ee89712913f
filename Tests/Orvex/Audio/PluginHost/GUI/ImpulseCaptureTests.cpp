/*
 * Tests the capture of a plug-in's impulse response on two levels. The first fixture hands a
 * processor straight to the static Capture and reads back the WAV file. The second connects the
 * action to a model and lets Execute build a copy of the hosted value, capture it and write a
 * numbered file into the documents folder. There Connect has to come before Execute, and the copy
 * is gone by the time a test looks, so what it saw is read from CopiesSeen. That record and the
 * file number run on from test to test, so tests compare them with a reading taken beforehand.
 */
#include "Orvex/Audio/PluginHost/GUI/CCapturePluginAsImpulseAction.h"

#include "ImpulseCaptureTestSupport.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Makes the factory for CResponseValue exist in this program, static members included, without any
// code here using it. It stands outside the test namespace because an explicit instantiation must
// be placed in a namespace that encloses its template.
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Capture::CResponseValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;

namespace OrvexTest::Capture
{
namespace
{

using Orvex::Audio::PluginHost::CCapturePluginAsImpulseAction;
namespace fs = std::filesystem;
using Orvex::Audio::CAudioData;

struct Captured
{
    bool result = false;
    SWavFile wav;
};

class ImpulseCapture : public ::testing::Test
{
protected:
    // Sends the action's files into the temporary folder instead of the user's documents. The
    // folder itself is not created here.
    void SetUp() override { environment.Set("XDG_DOCUMENTS_DIR", documents.c_str()); }

    // Reads the file back after a failure too, in which case a missing file shows up as an invalid
    // wav. Runs within one test share the file name.
    Captured Run(CResponseProcessor& processor, double rate, std::int32_t block)
    {
        const std::string path = temp / "capture.wav";
        Captured captured;
        captured.result = CCapturePluginAsImpulseAction::Capture(processor, rate, block, path.c_str());
        captured.wav = ReadWav(path);
        return captured;
    }

    // Must match the naming of the action: number 7 is IRCapture7.wav in the documents folder.
    std::string CaptureFile(std::int32_t number) const
    {
        return documents + "/IRCapture" + std::to_string(number) + ".wav";
    }

    // Declared first because documents is built from it. Members are destroyed in reverse, so the
    // environment object also goes before the folder does.
    Halvane::Testing::ScopedTempFolder temp;
    Halvane::Testing::ScopedEnvironment environment;
    std::string documents = temp / "Documents";
};

// A second at 48000 Hz is 93.75 blocks of 512, which comes to 94 whole blocks before the impulse
// and 94 after it, 189 calls in all.
TEST_F(ImpulseCapture, APassThroughGivesOneSampleAfterASecondOfSilence)
{
    CResponseProcessor processor;
    const Captured captured = Run(processor, 48000.0, 512);
    ASSERT_TRUE(captured.result);
    // 94 blocks of pre-roll, the impulse block, 94 silent blocks.
    EXPECT_EQ(processor.processCalls.load(), 94 + 1 + 94);
    EXPECT_EQ(processor.lastSamplesCount, 512);
    EXPECT_EQ(processor.starts, 1);
    EXPECT_EQ(processor.stops, 1);
    ASSERT_TRUE(captured.wav.valid);
    // Both outputs are equal, so one channel is enough, and the zeros after the last sounding
    // sample are cut off: one sample is left of a block of 512.
    EXPECT_EQ(captured.wav.channels, 1);
    EXPECT_EQ(captured.wav.samples, std::vector<float>{1.0F});
}

TEST_F(ImpulseCapture, DifferentOutputsKeepTheirChannelsToTheLongerResponse)
{
    CResponseProcessor processor(Response::kTwoDifferent);
    const Captured captured = Run(processor, 48000.0, 512);
    ASSERT_TRUE(captured.result);
    ASSERT_EQ(captured.wav.channels, 2);
    // Four interleaved frames: output 0 is 1, 0, 0, 0 and output 1 is 0, 0, 0, 0.5. The shorter
    // response is filled up with zeros to the length of the longer one.
    EXPECT_EQ(captured.wav.samples, (std::vector<float>{1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.5F}));
}

TEST_F(ImpulseCapture, BlocksAre4096SamplesUnlessSet)
{
    // 0 and -1 fall back to 4096, while 100 shows that a positive size is used as given.
    for (const std::int32_t block : {0, -1, 4096, 100})
    {
        CResponseProcessor processor;
        ASSERT_TRUE(Run(processor, 48000.0, block).result);
        EXPECT_EQ(processor.lastSamplesCount, block > 0 ? block : 4096) << block;
    }
}

// Thirty seconds and the latency, in whole blocks, after the pre-roll.
TEST_F(ImpulseCapture, AResponseThatNeverDecaysStopsAtTheMaximum)
{
    CResponseProcessor processor(Response::kNoDecay);
    processor.latency = 50;
    const Captured captured = Run(processor, 1000.0, 100);
    ASSERT_TRUE(captured.result);
    // One second at 1000 Hz is 10 blocks of 100. Thirty seconds and the latency are 30000 + 50 =
    // 30050 samples, or 300.5 blocks, which comes to 301.
    EXPECT_EQ(processor.processCalls.load(), 10 + 301);
    // The maximum is counted in whole blocks, so the file holds 30100 samples rather than 30050.
    // The pre-roll is not in it, although this processor sounds there too, and the equal outputs
    // again make one channel.
    EXPECT_EQ(captured.wav.samples.size(), 1U * 301 * 100);
}

// A rate so low that thirty seconds make less than half a block: the impulse
// block alone, without pre-roll or tail.
TEST_F(ImpulseCapture, ATinyRateStillHoldsTheImpulseBlock)
{
    CResponseProcessor processor;
    // Thirty seconds at this rate are 0.3 samples, against a block of 64.
    const Captured captured = Run(processor, 0.01, 64);
    ASSERT_TRUE(captured.result);
    EXPECT_EQ(processor.processCalls.load(), 1);
    EXPECT_EQ(captured.wav.samples, std::vector<float>{1.0F});
}

TEST_F(ImpulseCapture, TheFileHoldsFloatSamplesAtTheTruncatedRate)
{
    CResponseProcessor processor;
    // The fraction tells truncation from rounding, which would give 44101.
    const Captured captured = Run(processor, 44100.7, 512);
    ASSERT_TRUE(captured.wav.valid);
    // Tag 3 is the float format of WAV; with 32 bits it is what ReadWav relies on when it copies
    // the samples.
    EXPECT_EQ(captured.wav.formatTag, 3);
    EXPECT_EQ(captured.wav.bits, 32);
    EXPECT_EQ(captured.wav.sampleRate, 44100U);
}

TEST_F(ImpulseCapture, ARateNoFileCanCarryFailsAtOnce)
{
    // None of these fits the file's unsigned 32-bit rate field: a negative number, no number, and
    // one above 4294967295. The refusal has to come before the first block, hence the count of 0.
    for (const double rate : {-1.0, std::nan(""), 1e12})
    {
        CResponseProcessor processor;
        EXPECT_FALSE(Run(processor, rate, 512).result) << rate;
        EXPECT_EQ(processor.processCalls.load(), 0);
    }
}

TEST_F(ImpulseCapture, ASilentResponseFails)
{
    CResponseProcessor processor(Response::kSilent);
    const Captured captured = Run(processor, 48000.0, 512);
    EXPECT_FALSE(captured.result);
    EXPECT_TRUE(captured.wav.samples.empty());
}

// The action over a model holding a hosted value of the factory's.
class ImpulseCaptureAction : public ImpulseCapture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since it redirects the documents folder.
        ImpulseCapture::SetUp();
        SetLive(static_cast<std::int32_t>(Response::kPassThrough));
        // Set before any Connect, so that the messages of Connect reach the log.
        action.SetListener(&log);
        setting.Name(action);
    }

    // The local value ends on return, and its destructor writes its own idle counts to CopiesSeen.
    // Those counts therefore mean something only after a capture.
    void SetLive(std::int32_t response)
    {
        CResponseValue live;
        live.Load(response);
        property.SetValue(live);
    }

    // Asks the stored value for its concrete type by GUID. The result is not checked, so the
    // property must hold a CResponseValue, as it does after SetLive.
    const CResponseValue& Live() const
    {
        return *static_cast<const CResponseValue*>(property.GetValue().GetObject(CResponseValue::kClassGUID));
    }

    // A missing folder counts as empty. The names are sorted because a directory is listed in no
    // fixed order.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (fs::exists(documents))
            for (const auto& entry : fs::directory_iterator(documents))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Has to stay above the references below, which are bound to its members.
    CCaptureModel setting;
    CModelDouble& model = setting.model;
    CRecordingLog log;
    Orvex::DataModel::Objects::CCaptureCustomProperty& property = setting.property;
    Orvex::DataModel::Objects::CCaptureParam& sampleRate = setting.sampleRate;
    Orvex::DataModel::Objects::CCaptureParam& blockSize = setting.blockSize;
    Orvex::DataModel::Objects::CCaptureParam& channels = setting.channels;
    Orvex::DataModel::Objects::CCaptureParam& busses = setting.busses;
    // Declared last and so destroyed first, while the log and the model it was connected to still
    // exist.
    CCapturePluginAsImpulseAction action;
};

TEST_F(ImpulseCaptureAction, CapturesACopyIntoConsecutiveFiles)
{
    ASSERT_TRUE(action.Connect(model));
    EXPECT_TRUE(log.lines.empty());
    // The number belongs to the class and not to this action, so earlier tests may have moved it
    // on.
    const std::int32_t first = CCapturePluginAsImpulseAction::GetNextCaptureNumber();
    const int made = CopiesSeen().made;
    action.Execute();
    action.Execute();
    // One new value per Execute.
    EXPECT_EQ(CopiesSeen().made, made + 2);
    EXPECT_EQ(CCapturePluginAsImpulseAction::GetNextCaptureNumber(), first + 2);
    const SWavFile wav = ReadWav(CaptureFile(first));
    EXPECT_EQ(wav.samples, std::vector<float>{1.0F});
    EXPECT_TRUE(ReadWav(CaptureFile(first + 1)).valid);
    // The live plug-in processed nothing; the copies went with their capture.
    EXPECT_EQ(Live().GetResponsePlugin()->processor.processCalls.load(), 0);
    // The count of the second copy alone, since each destructor overwrites the record.
    EXPECT_EQ(CopiesSeen().processCalls, 94 + 1 + 94);
    EXPECT_EQ(CopiesSeen().samplesCount, 512);
}

// The live instance goes on processing on its own thread: the capture shares
// nothing with it but the state it read.
TEST_F(ImpulseCaptureAction, ACaptureRunsBesideTheLivePluginsBlocks)
{
    ASSERT_TRUE(action.Connect(model));
    // The reference is valid throughout, because nothing sets the property again before the thread
    // has been joined.
    CResponseProcessor& live = Live().GetResponsePlugin()->processor;
    std::unique_ptr<CAudioData> in = OrvexTest::Audio::MakeStreams(2, 64, [](std::int32_t, std::int32_t) { return 0.25; });
    std::unique_ptr<CAudioData> out = OrvexTest::Audio::MakeZeroStreams(2, 64);
    const DSP::FilterProcessData block = OrvexTest::Audio::MakeBlock(in.get(), out.get(), 64);
    std::atomic<bool> stop{false};
    live.Start();
    std::thread audio([&] {
        while (!stop.load())
            live.Process(block);
    });
    const std::int32_t first = CCapturePluginAsImpulseAction::GetNextCaptureNumber();
    action.Execute();
    // Waits for ten live blocks, so that the test cannot pass with a thread that never got to run.
    while (live.processCalls.load() < 10)
        std::this_thread::yield();
    stop.store(true);
    // Joined before the live processor is stopped and before the streams used by the thread are
    // destroyed.
    audio.join();
    live.Stop();
    // A clean impulse shows that none of the live input of 0.25 got into the capture, and the
    // exact call count below that no live block was counted with the copy's.
    EXPECT_EQ(ReadWav(CaptureFile(first)).samples, std::vector<float>{1.0F});
    EXPECT_EQ(CopiesSeen().processCalls, 94 + 1 + 94);
}

TEST_F(ImpulseCaptureAction, TheCopyGetsTheModelsAudioSettings)
{
    blockSize.SetValue(0.0);
    channels.SetValue(1.0);
    busses.SetValue(1.0);
    ASSERT_TRUE(action.Connect(model));
    action.Execute();
    EXPECT_EQ(CopiesSeen().settings.sampleRate, 48000.0);
    // The 0 reaches the copy unchanged; only the capture itself turns it into blocks of 4096, as
    // samplesCount shows.
    EXPECT_EQ(CopiesSeen().settings.maxBlockSize, 0);
    EXPECT_EQ(CopiesSeen().settings.inputsCount, 1);
    EXPECT_EQ(CopiesSeen().settings.outputBussesCount, 1);
    EXPECT_EQ(CopiesSeen().samplesCount, 4096);

    // Without the block size and the counts: 0, -1 and 0.
    model.Remove("dsp.max_block_size");
    model.Remove("dsp.connected_inputs_count");
    model.Remove("dsp.input_busses_count");
    // Needed again because Remove destroyed the wrappers found by the first Connect. Its success
    // shows that these objects are optional.
    ASSERT_TRUE(action.Connect(model));
    action.Execute();
    EXPECT_EQ(CopiesSeen().settings.maxBlockSize, 0);
    EXPECT_EQ(CopiesSeen().settings.inputsCount, -1);
    EXPECT_EQ(CopiesSeen().settings.inputBussesCount, 0);
    EXPECT_EQ(CopiesSeen().samplesCount, 4096);
}

TEST_F(ImpulseCaptureAction, AnExistingFileIsKeptAndItsNumberSkipped)
{
    ASSERT_TRUE(action.Connect(model));
    const std::int32_t first = CCapturePluginAsImpulseAction::GetNextCaptureNumber();
    // SetUp only names the folder, so it has to be made before a file can be put there.
    fs::create_directories(documents);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before Execute looks for a free name.
    std::ofstream(CaptureFile(first)) << "mine";
    action.Execute();
    std::ifstream kept(CaptureFile(first));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "mine");
    EXPECT_TRUE(ReadWav(CaptureFile(first + 1)).valid);
    // One capture moves the number by two: one for the name taken, one for the file written.
    EXPECT_EQ(CCapturePluginAsImpulseAction::GetNextCaptureNumber(), first + 2);
}

TEST_F(ImpulseCaptureAction, AFailedCaptureLeavesNoFileAndKeepsItsNumber)
{
    SetLive(static_cast<std::int32_t>(Response::kSilent));
    ASSERT_TRUE(action.Connect(model));
    const std::int32_t first = CCapturePluginAsImpulseAction::GetNextCaptureNumber();
    action.Execute();
    // The next capture will use the same number, so a failure leaves no gap in the file names.
    EXPECT_EQ(CCapturePluginAsImpulseAction::GetNextCaptureNumber(), first);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ImpulseCaptureAction, NothingHappensWithoutALoadedPlugin)
{
    SetLive(-1);
    ASSERT_TRUE(action.Connect(model));
    // Read after SetLive, which makes a value itself. Connect succeeds, since the property is
    // there even with nothing loaded in it, and Execute then does not even make a copy.
    const int made = CopiesSeen().made;
    action.Execute();
    EXPECT_EQ(CopiesSeen().made, made);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ImpulseCaptureAction, ConnectReportsEachMissingObject)
{
    model.Remove("dsp.max_block_size");
    model.Remove("dsp.output_busses_count");
    model.Remove("global");
    // These three are reported but optional, so Connect still succeeds. The log has to list them
    // in exactly this order.
    EXPECT_TRUE(action.Connect(model));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dsp.max_block_size: Unknown identifier (object does not exist).",
                                                   "dsp.output_busses_count: Unknown identifier (object does not exist).",
                                                   "global: Unknown identifier (object does not exist)."}));

    log.lines.clear();
    model.Remove("dsp.sample_rate");
    EXPECT_FALSE(action.Connect(model));
    // Put back so that the property alone makes the next Connect fail.
    model.Add<Orvex::DataModel::IConstCaptureParam>("dsp.sample_rate", &sampleRate);
    model.Remove("dsp.input_property1");
    model.AddPlain("dsp.input_property1");
    log.lines.clear();
    EXPECT_FALSE(action.Connect(model));
    ASSERT_FALSE(log.lines.empty());
    // Only the first line is compared, because the three objects removed at the start are still
    // missing and may be reported after it.
    EXPECT_EQ(log.lines[0], "dsp.input_property1: Unknown property identifier (wrong object type).");
    const int made = CopiesSeen().made;
    // The action had connected once before, so this also shows that a failed Connect does not
    // leave it working with the earlier objects.
    action.Execute();
    EXPECT_EQ(CopiesSeen().made, made);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

} // namespace
} // namespace OrvexTest::Capture
