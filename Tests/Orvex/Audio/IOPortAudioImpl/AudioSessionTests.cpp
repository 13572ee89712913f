/*
 * Checks how an audio session turns PortAudio stream callbacks into calls of an IAudioIOCallback,
 * and how it opens, runs and closes its stream. A fake PortAudio stands in for the library: it
 * records the opening parameters and lets a test run the stream callback by hand. A host buffer
 * goes in with its times, the session cuts it into chunks of at most one block, and ChunkRecorder
 * notes what it was given. LastStream is the stream opened latest, so each test runs it right
 * after opening its session.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioSession.h"

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioDevice.h"
#include "Orvex/Audio/IOPortAudioImpl/FakePortAudio.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Orvex::Audio::DSP::IAudioStream;
using Orvex::Audio::IO::CAudioIOTimeInfo;
using Orvex::Audio::IOPortAudioImpl::CAudioDevice;
using Orvex::Audio::IOPortAudioImpl::CAudioSession;
using OrvexTest::FakePaStream;

// Records every chunk; writes the chunk's number + 1 into its outputs; answers
// false on the chunk numbered `refuseAt`.
class ChunkRecorder : public Orvex::Audio::IO::IAudioIOCallback
{
public:
    // Holds the channel pointers and not the samples, so a test can tell whether the session
    // passed the host's own memory. They are valid only as long as the buffers they came from.
    struct Chunk
    {
        int frames;
        std::vector<const float*> inputs;
        std::vector<const float*> outputs;
        CAudioIOTimeInfo times;
    };

    // Marks each output with the number of the chunk that rendered it, counted from 1, so 0 can
    // only be silence. It writes before it answers, so a refused chunk has its samples too.
    bool Process(const Orvex::Containers::IConstVector<IAudioStream>& inputs,
                 Orvex::Containers::IVector<IAudioStream>& outputs, std::int32_t frameCount,
                 const CAudioIOTimeInfo* times) override
    {
        Chunk& chunk = chunks[static_cast<std::size_t>(count)];
        chunk.frames = frameCount;
        // The times may be null, and are then recorded as a default value.
        chunk.times = times != nullptr ? *times : CAudioIOTimeInfo{};
        // Each record has room for four channels. Further ones are ignored here, while the output
        // loop below leaves them unwritten.
        for (std::int32_t c = 0; c < inputs.GetCount() && c < 4; ++c)
            chunk.inputs[static_cast<std::size_t>(c)] = inputs.GetAt(c)->GetSamples();
        for (std::int32_t c = 0; c < outputs.GetCount() && c < 4; ++c)
        {
            float* samples = outputs.GetAt(c)->GetWriteSamples();
            chunk.outputs[static_cast<std::size_t>(c)] = samples;
            for (std::int32_t k = 0; k < frameCount; ++k)
                samples[k] = static_cast<float>(count + 1);
        }
        ++count;
        // The count has already moved on, so count - 1 is this chunk's number. Numbers start at 0,
        // so the default refuseAt of -1 never matches.
        return count - 1 != refuseAt;
    }

    // Room made up front, so the callback itself allocates nothing.
    ChunkRecorder() : chunks(4096, Chunk{0, std::vector<const float*>(4), std::vector<const float*>(4), {}}) {}

    // Indexed by count with no bounds check, so one recorder can take at most 4096 chunks. The
    // largest test here uses 1500.
    std::vector<Chunk> chunks;
    int count = 0;
    int refuseAt = -1;
};

// Gives every test one host API with a duplex, a playback-only and a capture-only device, two
// channels in each direction they have.
class AudioSessionTest : public OrvexTest::FakePortAudioTest
{
protected:
    void SetUp() override
    {
        FakePortAudioTest::SetUp();
        AddHostApi("JACK Audio Connection Kit", paJACK,
                   {{"duplex", 0, 2, 2}, {"playback", 0, 0, 2}, {"capture", 0, 2, 0}});
        // The numbers are PortAudio device indexes and follow the order of the list above, so a
        // device inserted there shifts them. The format test relies on capture being 2 and
        // playback 1.
        m_duplex = std::make_unique<CAudioDevice>(0, nullptr);
        m_playback = std::make_unique<CAudioDevice>(1, nullptr);
        m_capture = std::make_unique<CAudioDevice>(2, nullptr);
    }

    // Puts the raw pointer from CAudioSession::Open under ownership. It is null when the opening
    // is refused, so tests check it before use.
    std::unique_ptr<CAudioSession> Open(const CAudioDevice* input, const CAudioDevice* output, int inputs, int outputs,
                                        double rate, int block)
    {
        return std::unique_ptr<CAudioSession>(CAudioSession::Open(input, output, inputs, outputs, rate, block));
    }

    // Channel buffers of `frames` samples, input c holding c + 0.5 and outputs
    // holding a value that no callback writes.
    struct Buffers
    {
        // The 7.0 in the outputs shows up any frame that was neither rendered nor zeroed.
        Buffers(int inputs, int outputs, int frames)
            : inputData(static_cast<std::size_t>(inputs), std::vector<float>(static_cast<std::size_t>(frames))),
              outputData(static_cast<std::size_t>(outputs), std::vector<float>(static_cast<std::size_t>(frames), 7.0F))
        {
            for (std::size_t c = 0; c < inputData.size(); ++c)
            {
                std::fill(inputData[c].begin(), inputData[c].end(), static_cast<float>(c) + 0.5F);
                // Points into vectors that already have their final size. Resizing them, or
                // copying the whole struct, would leave these pointers at the wrong memory.
                inputPointers.push_back(inputData[c].data());
            }
            for (auto& channel : outputData)
                outputPointers.push_back(channel.data());
        }
        std::vector<std::vector<float>> inputData;
        std::vector<std::vector<float>> outputData;
        std::vector<float*> inputPointers;
        std::vector<float*> outputPointers;
    };

    std::unique_ptr<CAudioDevice> m_duplex;
    std::unique_ptr<CAudioDevice> m_playback;
    std::unique_ptr<CAudioDevice> m_capture;
};

// 160 frames with a block of 64 give 64, 64 and 32: the rest is handed on at once as a short chunk
// and isn't kept for the next buffer.
TEST_F(AudioSessionTest, CutsAHostBufferOfTwoAndAHalfBlocksIntoThreeChunks)
{
    auto session = Open(m_duplex.get(), m_duplex.get(), -1, -1, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    ChunkRecorder recorder;
    session->SetCallback(&recorder);
    Buffers buffers(2, 2, 160);
    const PaStreamCallbackTimeInfo times{10.0, 10.5, 11.0};

    const int result =
        m_portAudio.RunCallback(*m_portAudio.LastStream(), buffers.inputPointers, buffers.outputPointers, 160, &times);

    EXPECT_EQ(result, paContinue);
    ASSERT_EQ(recorder.count, 3);
    const int expectedFrames[] = {64, 64, 32};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const ChunkRecorder::Chunk& chunk = recorder.chunks[static_cast<std::size_t>(i)];
        EXPECT_EQ(chunk.frames, expectedFrames[i]);
        for (std::size_t c = 0; c < 2; ++c)
        {
            // Comparing addresses and not values shows that the chunks are windows into the host
            // buffer, moved on by 64 samples each time, with no copy between.
            EXPECT_EQ(chunk.inputs[c], buffers.inputData[c].data() + 64 * i);
            EXPECT_EQ(chunk.outputs[c], buffers.outputData[c].data() + 64 * i);
        }
        // All three times move on with the chunk's first frame. For chunk 1 that is 64 / 48000,
        // about 1.33 ms after the buffer's own times.
        EXPECT_DOUBLE_EQ(chunk.times.inputTime, 10.0 + 64.0 * i / 48000.0);
        EXPECT_DOUBLE_EQ(chunk.times.currentTime, 10.5 + 64.0 * i / 48000.0);
        EXPECT_DOUBLE_EQ(chunk.times.outputTime, 11.0 + 64.0 * i / 48000.0);
    }
    // The last frame belongs to the third chunk, whose mark is 3.
    EXPECT_EQ(buffers.outputData[1][159], 3.0F);
}

// The refused chunk keeps what it wrote, frames 0 to 63 at 1.0. Frames 64 to 191 are zeroed, since
// the host would otherwise play whatever the buffer held, and the stream is told to abort.
TEST_F(AudioSessionTest, RefusedChunkEndsTheBufferAndZeroesTheFramesNotRendered)
{
    auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    ChunkRecorder recorder;
    recorder.refuseAt = 0;
    session->SetCallback(&recorder);
    Buffers buffers(2, 2, 192);

    const int result =
        m_portAudio.RunCallback(*m_portAudio.LastStream(), buffers.inputPointers, buffers.outputPointers, 192, nullptr);

    EXPECT_EQ(result, paAbort);
    EXPECT_EQ(recorder.count, 1);
    for (const auto& channel : buffers.outputData)
    {
        for (int k = 0; k < 192; ++k)
            ASSERT_EQ(channel[static_cast<std::size_t>(k)], k < 64 ? 1.0F : 0.0F) << "frame " << k;
    }
}

// With no callback set, or with a block size of 0 that gives no chunk length to cut by, the
// session fills the outputs with zeros. It still returns paContinue, so the stream goes on
// running.
TEST_F(AudioSessionTest, BuffersThatNoCallbackRendersAreSilence)
{
    struct Case
    {
        const char* name;
        bool withCallback;
        int blockSize;
    };
    const Case cases[] = {{"no callback", false, 64}, {"block size 0", true, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, test.blockSize);
        ASSERT_NE(session, nullptr);
        ChunkRecorder recorder;
        if (test.withCallback)
            session->SetCallback(&recorder);
        Buffers buffers(2, 2, 100);
        EXPECT_EQ(m_portAudio.RunCallback(*m_portAudio.LastStream(), buffers.inputPointers, buffers.outputPointers, 100,
                                          nullptr),
                  paContinue);
        EXPECT_EQ(recorder.count, 0);
        for (const auto& channel : buffers.outputData)
            EXPECT_EQ(std::count(channel.begin(), channel.end(), 0.0F), 100);
    }
}

// A stream with one direction has no usable time for the other, so the session derives it from the
// current time and the buffer length. 240 frames at 48000 Hz last 5 ms, giving an input time of
// 1.995 or an output time of 2.005.
TEST_F(AudioSessionTest, OneWaySessionsMakeUpTheMissingDirectionsTimes)
{
    ChunkRecorder recorder;
    const PaStreamCallbackTimeInfo times{0.0, 2.0, 2.5};

    // 240 frames fit in one block of 256, so each session adds exactly one chunk to the shared
    // recorder: number 0 here and number 1 for the input session.
    auto outputOnly = Open(nullptr, m_playback.get(), 0, -1, 48000.0, 256);
    ASSERT_NE(outputOnly, nullptr);
    outputOnly->SetCallback(&recorder);
    Buffers outputBuffers(0, 2, 240);
    m_portAudio.RunCallback(*m_portAudio.LastStream(), {}, outputBuffers.outputPointers, 240, &times);
    ASSERT_EQ(recorder.count, 1);
    EXPECT_DOUBLE_EQ(recorder.chunks[0].times.inputTime, 2.0 - 240.0 / 48000.0);
    EXPECT_DOUBLE_EQ(recorder.chunks[0].times.outputTime, 2.5);

    const PaStreamCallbackTimeInfo inputTimes{1.5, 2.0, 0.0};
    auto inputOnly = Open(m_capture.get(), nullptr, -1, 0, 48000.0, 256);
    ASSERT_NE(inputOnly, nullptr);
    inputOnly->SetCallback(&recorder);
    Buffers inputBuffers(2, 0, 240);
    m_portAudio.RunCallback(*m_portAudio.LastStream(), inputBuffers.inputPointers, {}, 240, &inputTimes);
    ASSERT_EQ(recorder.count, 2);
    EXPECT_DOUBLE_EQ(recorder.chunks[1].times.inputTime, 1.5);
    EXPECT_DOUBLE_EQ(recorder.chunks[1].times.outputTime, 2.0 + 240.0 / 48000.0);
}

// A count of -1 means all channels of the device, while 0 or a lower number such as -3 leaves that
// direction out of the stream.
TEST_F(AudioSessionTest, ChannelCountsChooseTheStreamParameters)
{
    struct Case
    {
        const char* name;
        int inputs;
        int outputs;
        bool hasInput;
        int inputCount;
        bool hasOutput;
        int outputCount;
    };
    const Case cases[] = {
        {"all channels", -1, -1, true, 2, true, 2},
        {"no input", 0, 1, false, 0, true, 1},
        {"below one", -3, 2, false, 0, true, 2},
        {"one input", 1, 0, true, 1, false, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto session = Open(m_duplex.get(), m_duplex.get(), test.inputs, test.outputs, 44100.0, 128);
        ASSERT_NE(session, nullptr);
        const FakePaStream& stream = *m_portAudio.LastStream();
        EXPECT_EQ(stream.hasInput, test.hasInput);
        EXPECT_EQ(stream.hasOutput, test.hasOutput);
        EXPECT_EQ(session->GetInputChannelsCount(), test.inputCount);
        EXPECT_EQ(session->GetOutputChannelsCount(), test.outputCount);
        if (test.hasInput)
        {
            EXPECT_EQ(stream.input.channelCount, test.inputCount);
            EXPECT_EQ(stream.input.sampleFormat, paFloat32 | paNonInterleaved);
            // The suggested latency is one block's length in seconds: 128 / 44100, about 2.9 ms.
            EXPECT_DOUBLE_EQ(stream.input.suggestedLatency, 128.0 / 44100.0);
            EXPECT_EQ(stream.input.hostApiSpecificStreamInfo, nullptr);
        }
        EXPECT_EQ(stream.framesPerBuffer, 128UL);
        EXPECT_EQ(session->GetBlockSize(), 128);
    }
}

// NaN compares false with everything, so a plain test for a rate of 0 or less would let it pass.
// The call counters show that both the opening and the format check refuse before PortAudio is
// asked.
TEST_F(AudioSessionTest, UnusableRatesNeverReachPortAudio)
{
    for (double rate : {0.0, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_EQ(Open(m_duplex.get(), m_duplex.get(), -1, -1, rate, 64), nullptr);
        EXPECT_FALSE(CAudioSession::IsFormatSupported(m_duplex.get(), m_duplex.get(), rate));
    }
    EXPECT_EQ(m_portAudio.openCalls, 0);
    EXPECT_EQ(m_portAudio.formatCalls, 0);
}

// The check passes a latency of 0, unlike an opening, which derives it from the block size. It
// needs no session and opens no stream.
TEST_F(AudioSessionTest, FormatCheckAsksForEveryChannelWithoutLatency)
{
    EXPECT_TRUE(CAudioSession::IsFormatSupported(m_capture.get(), m_playback.get(), 96000.0));
    EXPECT_TRUE(m_portAudio.formatHadInput);
    EXPECT_TRUE(m_portAudio.formatHadOutput);
    EXPECT_EQ(m_portAudio.formatInput.device, 2);
    EXPECT_EQ(m_portAudio.formatInput.channelCount, 2);
    EXPECT_EQ(m_portAudio.formatOutput.device, 1);
    EXPECT_DOUBLE_EQ(m_portAudio.formatOutput.suggestedLatency, 0.0);

    // A device without input channels gives no input parameters.
    EXPECT_TRUE(m_playback->IsSampleRateSupported(48000.0));
    EXPECT_FALSE(m_portAudio.formatHadInput);

    // From here the fake refuses the format, and the device has to pass that answer on as false.
    m_portAudio.formatResult = paInvalidSampleRate;
    EXPECT_FALSE(m_duplex->IsSampleRateSupported(12345.0));
}

// Two refusals at different points: PortAudio turns down the first opening, and the session itself
// turns down the negative block size.
TEST_F(AudioSessionTest, RefusedOpeningGivesNoSession)
{
    m_portAudio.openResult = paInvalidChannelCount;
    EXPECT_EQ(Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64), nullptr);
    EXPECT_EQ(m_portAudio.openCalls, 1);
    EXPECT_EQ(Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, -1), nullptr);
    // The fake would still refuse here, so the null result alone proves little. The unchanged
    // counter shows that PortAudio was not called again.
    EXPECT_EQ(m_portAudio.openCalls, 1);
}

// Starting a running session fails, but stopping a stopped one succeeds, so callers may stop
// without asking first. After a stop the same session can be started again.
TEST_F(AudioSessionTest, StartStopAndAbortFollowTheStream)
{
    auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->IsRunning());
    EXPECT_TRUE(session->Start());
    EXPECT_TRUE(session->IsRunning());
    EXPECT_FALSE(session->Start());
    EXPECT_TRUE(session->Stop());
    EXPECT_TRUE(session->Stop());
    EXPECT_FALSE(session->IsRunning());
    EXPECT_TRUE(session->Start());
    EXPECT_TRUE(session->Abort());
    EXPECT_FALSE(session->IsRunning());

    EXPECT_DOUBLE_EQ(session->GetSampleRate(), 48000.0);
    EXPECT_DOUBLE_EQ(session->GetInputLatency(), 0.01);
    EXPECT_DOUBLE_EQ(session->GetOutputLatency(), 0.02);
    EXPECT_DOUBLE_EQ(session->GetCpuLoad(), 0.25);
    // Changed while the session is open, so GetTime has to ask the stream's clock and cannot
    // return a stored value.
    m_portAudio.streamTime = 3.75;
    EXPECT_DOUBLE_EQ(session->GetTime(), 3.75);

    // Fetched before the reset, as the test looks at the fake's record of the stream after the
    // session is gone.
    FakePaStream* stream = m_portAudio.LastStream();
    // Running again, so destroying the session has to deal with a live stream and not just an idle
    // one.
    session->Start();
    session.reset();
    EXPECT_TRUE(stream->closed);
    EXPECT_FALSE(stream->running);
}

// A recorder may be destroyed once it has been cleared, so the session must not keep using the old
// pointer in later buffers of the same stream.
TEST_F(AudioSessionTest, ClearedCallbackIsNotCalledAgain)
{
    auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    ChunkRecorder recorder;
    session->SetCallback(&recorder);
    Buffers buffers(2, 2, 64);
    m_portAudio.RunCallback(*m_portAudio.LastStream(), buffers.inputPointers, buffers.outputPointers, 64, nullptr);
    session->SetCallback(nullptr);
    m_portAudio.RunCallback(*m_portAudio.LastStream(), buffers.inputPointers, buffers.outputPointers, 64, nullptr);
    EXPECT_EQ(recorder.count, 1);
}

// The session reaches the stream callback only through userData. With null there, the callback has
// nothing to render with and must abort without touching it.
TEST_F(AudioSessionTest, StreamCallbackWithoutSessionAborts)
{
    auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    // A copy, so the open stream keeps its own userData and the session can close it as usual.
    FakePaStream stream = *m_portAudio.LastStream();
    stream.userData = nullptr;
    EXPECT_EQ(m_portAudio.RunCallback(stream, {}, {}, 64, nullptr), paAbort);
}

// The callback runs on the audio thread, where an allocation could block and cause a dropout, so
// it must not make a single one.
TEST_F(AudioSessionTest, StreamCallbackAllocatesNothing)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    auto session = Open(m_duplex.get(), m_duplex.get(), 2, 2, 48000.0, 64);
    ASSERT_NE(session, nullptr);
    ChunkRecorder recorder;
    session->SetCallback(&recorder);
    Buffers buffers(2, 2, 100);
    const PaStreamCallbackTimeInfo times{1.0, 1.0, 1.0};
    FakePaStream& stream = *m_portAudio.LastStream();
    // Pointers are taken beforehand and the callback is called directly, so nothing that
    // RunCallback or its vectors might allocate gets into the count.
    float** inputs = buffers.inputPointers.data();
    float** outputs = buffers.outputPointers.data();

    OrvexTest::CScopedAllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        stream.callback(inputs, outputs, i % 2 == 0 ? 100 : 64, &times, 0, stream.userData);
    // Stopped before the checks, because the test framework may allocate on its own.
    counter.Stop();

    EXPECT_EQ(counter.Count(), 0);
    // The 500 buffers of 100 frames give two chunks each, 64 and 36, and the 500 of 64 frames give
    // one: 1000 + 500 = 1500. This shows that the callback did its full work while it was counted.
    EXPECT_EQ(recorder.count, 1500);
}

} // namespace
