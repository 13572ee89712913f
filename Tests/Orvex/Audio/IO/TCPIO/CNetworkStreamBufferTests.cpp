/*
 * Checks the ring buffer that carries audio and MIDI from a pushing side to a pulling side, and
 * the registry that hands out one such buffer per port. The feeder pushes numbered ramps and
 * PullInto reads into outputs filled with a marker, so a test can tell which samples arrived,
 * which were silenced and which were not written. A table covers starting, channel mapping and
 * overflow. Separate tests cover MIDI times, disabled streams, oversized pushes, allocation, two
 * threads and the registry.
 */
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"

#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamRegistry.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/System/IWorkerTask.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace TCPIO = Orvex::Audio::IO::TCPIO;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using TCPIO::CDynamicStreamSet;
using TCPIO::CNetworkStreamBuffer;

namespace
{

// Channel c of a pushed block holds 1000 * (c + 1) + the running sample index,
// so every delivered sample tells where it came from.
class CStreamBufferFeeder
{
public:
    // The capacity is the largest count that a single Push may ask for.
    explicit CStreamBufferFeeder(std::int32_t channels, std::int32_t capacity = 8192)
    {
        m_streams.Resize(channels, capacity);
    }

    void Push(CNetworkStreamBuffer& buffer, std::int32_t count, const CBufferMIDITarget* midi = nullptr)
    {
        for (std::int32_t c = 0; c < m_streams.GetCount(); ++c)
        {
            // After a push of 100, a push of 200 runs from 1100 to 1299 on channel 0 and from 2100
            // on channel 1. A float holds whole numbers of this size exactly, so the tests can
            // compare without a tolerance.
            float* samples = m_streams.Get(c)->GetWriteSamples();
            for (std::int32_t k = 0; k < count; ++k)
                samples[k] = static_cast<float>(1000 * (c + 1) + m_next + k);
        }
        // Advanced once per block, after all channels are filled, so that the channels stay in
        // step.
        m_next += count;
        TCPIO::NetworkPushBlock block;
        block.inputs = &m_streams;
        block.count = count;
        block.midiEvents = midi != nullptr ? &midi->GetBlockEvents() : nullptr;
        buffer.Push(block);
    }

private:
    CDynamicStreamSet m_streams;
    std::int32_t m_next = 0;
};

struct SPullResult
{
    bool result = false;
    std::int32_t delivered = -1;
    std::vector<std::vector<float>> outputs;
};

// Makes one pull and returns copies of the outputs. Every sample starts at -1, a value the feeder
// never produces, which separates an output left alone from one filled with silence.
SPullResult PullInto(CNetworkStreamBuffer& buffer, std::int32_t outputs, std::int32_t n, bool variable,
                     CBufferMIDITarget* midi = nullptr)
{
    CDynamicStreamSet streams;
    streams.Resize(outputs, n);
    for (std::int32_t c = 0; c < outputs; ++c)
    {
        float* samples = streams.Get(c)->GetWriteSamples();
        for (std::int32_t k = 0; k < n; ++k)
            samples[k] = -1.0F;
    }
    TCPIO::NetworkPullRequest request;
    request.outputs = &streams;
    request.count = n;
    request.midiTarget = midi;
    SPullResult result;
    std::int32_t delivered = -1;
    // Passing a pointer for the delivered count is what selects a variable pull. A fixed pull gets
    // null, and the result then keeps -1 as its count.
    result.result = buffer.Pull(request, variable ? &delivered : nullptr);
    result.delivered = delivered;
    for (std::int32_t c = 0; c < outputs; ++c)
    {
        const float* samples = streams.Get(c)->GetSamples();
        // The samples are copied because the stream set ends with this function.
        result.outputs.emplace_back(samples, samples + n);
    }
    return result;
}

// 40960 lies between 32768 and 65536 and is rounded up, while 65536 is already a power of two and
// stays. Preparing the same buffer again may also change its channel count.
TEST(NetworkStreamBuffer, PrepareRoundsRingsToPowersOfTwo)
{
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(2, 40960);
    EXPECT_EQ(2, buffer.GetChannelsCount());
    EXPECT_EQ(65536, buffer.GetRingSize());
    buffer.Prepare(1, 65536);
    EXPECT_EQ(1, buffer.GetChannelsCount());
    EXPECT_EQ(65536, buffer.GetRingSize());
}

// The cases of one buffer's life, each from a fresh buffer.
struct SBufferCase
{
    const char* name;
    // The channels of the ring, which may differ from both the streams pushed and the outputs
    // pulled; the mapping cases depend on that.
    std::int32_t channels;
    std::int32_t pushedStreams;
    std::vector<std::int32_t> pushes;
    std::int32_t outputs;
    std::int32_t n;
    bool variable;
    // Multiplied by the block size at the start, this gives the highest fill allowed after a pull:
    // 8 times 256 is 2048.
    double overflowFactor;
    // Expected of the last pull.
    bool result;
    // Compared for variable pulls only, so fixed cases simply carry 0.
    std::int32_t delivered;
    // Per output: the first expected value (-1: the output was left alone,
    // 0: silent), then ascending by one per sample.
    std::vector<float> firstValues;
    bool startedAfter;
};

class NetworkStreamBufferCases : public ::testing::TestWithParam<SBufferCase>
{
};

TEST_P(NetworkStreamBufferCases, DeliversWhatTheCaseExpects)
{
    const SBufferCase& param = GetParam();
    CNetworkStreamBuffer buffer(7);
    buffer.Prepare(param.channels, 4096);
    buffer.SetOverflowFactor(param.overflowFactor);
    CStreamBufferFeeder feeder(param.pushedStreams);
    SPullResult pulled;
    for (std::int32_t count : param.pushes)
    {
        // Results of pulls in between are overwritten. Those pulls matter for the state they leave
        // behind, such as a started buffer or a refused start.
        if (count < 0)
            pulled = PullInto(buffer, param.outputs, param.n, param.variable);
        else
            feeder.Push(buffer, count);
    }
    pulled = PullInto(buffer, param.outputs, param.n, param.variable);
    // A false result does not always mean silence. In the overflow case the last pull still hands
    // out samples 1256 to 1511, and false reports that playback stopped because 2100 minus 256
    // more consumed at this pull is judged against the limit.
    EXPECT_EQ(param.result, pulled.result);
    if (param.variable)
    {
        EXPECT_EQ(param.delivered, pulled.delivered);
    }
    // A variable pull is checked only as far as it delivered, 100 of 256 samples in the variable
    // case.
    const std::int32_t checked = param.variable ? param.delivered : param.n;
    ASSERT_EQ(param.firstValues.size(), pulled.outputs.size());
    for (std::size_t c = 0; c < param.firstValues.size(); ++c)
    {
        const float first = param.firstValues[c];
        for (std::int32_t k = 0; k < checked; ++k)
        {
            // Zero and negative first values stand for a constant output, which cannot clash with
            // a ramp because the feeder's values begin at 1000.
            const float expected = first <= 0.0F ? first : first + static_cast<float>(k);
            ASSERT_EQ(expected, pulled.outputs[c][static_cast<std::size_t>(k)]) << "output " << c << " sample " << k;
        }
    }
    EXPECT_EQ(param.startedAfter, buffer.IsStarted());
}

// A push count of -1 is a pull made between the pushes.
INSTANTIATE_TEST_SUITE_P(
    Table, NetworkStreamBufferCases,
    ::testing::Values(
        // 100 buffered, fixed 256: no start, outputs cleared.
        SBufferCase{"fixed_100", 2, 2, {100}, 2, 256, false, 2.0, false, 0, {0.0F, 0.0F}, false},
        // then 300 buffered: starts with the newest 256 (samples 44 .. 299).
        SBufferCase{"fixed_300", 2, 2, {100, -1, 200}, 2, 256, false, 2.0, true, 0, {1044.0F, 2044.0F}, true},
        // variable pulls start at once with what is there.
        SBufferCase{"variable_100", 2, 2, {100}, 2, 256, true, 2.0, true, 100, {1000.0F, 2000.0F}, true},
        // a mono block fills both channels.
        SBufferCase{"mono_into_stereo", 2, 1, {256}, 2, 256, false, 2.0, true, 0, {1000.0F, 1000.0F}, true},
        // two streams into four channels: channels 3 and 4 are zeros.
        SBufferCase{"two_into_four", 4, 2, {256}, 4, 256, false, 2.0, true, 0, {1000.0F, 2000.0F, 0.0F, 0.0F},
                    true},
        // one channel pulled into two outputs: both get it.
        SBufferCase{"one_into_two", 1, 1, {512}, 2, 256, false, 2.0, true, 0, {1256.0F, 1256.0F}, true},
        // started at 256 with factor 8: a fill above 2048 stops playback after the pull.
        SBufferCase{"overflow", 2, 2, {256, -1, 2100}, 2, 256, false, 8.0, false, 0, {1256.0F, 2256.0F}, false},
        // ... and a fill of exactly 2048 does not.
        SBufferCase{"no_overflow", 2, 2, {256, -1, 2048}, 2, 256, false, 8.0, true, 0, {1256.0F, 2256.0F}, true}),
    [](const ::testing::TestParamInfo<SBufferCase>& info) { return std::string(info.param.name); });

// Event times are given relative to their own block and are shifted by the fill found at the push.
// The events at 5 and 150 arrive behind 100 buffered samples and so become 105 and 250. The start
// then drops 44 samples, which leaves 61 and 206.
TEST(NetworkStreamBuffer, MidiTimesFollowTheFillAndTheStart)
{
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(1, 4096);
    CStreamBufferFeeder feeder(1);
    CBufferMIDITarget first(4);
    first.ReceiveEvent(CMIDIEvent(0x90, 60, 1, 10.0));
    feeder.Push(buffer, 100, &first);
    CBufferMIDITarget second(4);
    second.ReceiveEvent(CMIDIEvent(0x90, 61, 1, 5.0));
    second.ReceiveEvent(CMIDIEvent(0x90, 62, 1, 150.0));
    feeder.Push(buffer, 200, &second);
    // 300 buffered; the start keeps the newest 256, dropping the first 44
    // samples (and the event at 10) and moving the rest back by 44.
    CBufferMIDITarget received(8);
    const SPullResult pulled = PullInto(buffer, 1, 256, false, &received);
    EXPECT_TRUE(pulled.result);
    ASSERT_EQ(2, received.GetEventArray().GetCount());
    EXPECT_EQ(61, received.GetEventArray()[0].GetData()[1]);
    EXPECT_DOUBLE_EQ(105.0 - 44.0, received.GetEventArray()[0].GetTimeStamp());
    EXPECT_DOUBLE_EQ(250.0 - 44.0, received.GetEventArray()[1].GetTimeStamp());
    // A block pushed now starts at the read position.
    CBufferMIDITarget third(4);
    // The pull above emptied the buffer, so the fill adds nothing and the event keeps its time of
    // 20.
    third.ReceiveEvent(CMIDIEvent(0x90, 63, 1, 20.0));
    feeder.Push(buffer, 256, &third);
    CBufferMIDITarget next(8);
    EXPECT_TRUE(PullInto(buffer, 1, 256, false, &next).result);
    ASSERT_EQ(1, next.GetEventArray().GetCount());
    EXPECT_DOUBLE_EQ(20.0, next.GetEventArray()[0].GetTimeStamp());
}

// The switches take effect when a block is pushed. Both are back on before the pull, yet the block
// stays silent and its event is gone.
TEST(NetworkStreamBuffer, DisabledAudioAndMidiPushSilenceAndNoEvents)
{
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(1, 1024);
    buffer.SetAudioEnabled(false);
    buffer.SetMIDIEnabled(false);
    CStreamBufferFeeder feeder(1);
    CBufferMIDITarget midi(4);
    midi.ReceiveEvent(CMIDIEvent(0x90, 60, 1, 1.0));
    feeder.Push(buffer, 256, &midi);
    buffer.SetAudioEnabled(true);
    buffer.SetMIDIEnabled(true);
    CBufferMIDITarget received(4);
    const SPullResult pulled = PullInto(buffer, 1, 256, false, &received);
    // Silence still counts towards the fill: 256 silent samples are enough for a fixed pull of 256
    // to start.
    EXPECT_TRUE(pulled.result);
    for (float sample : pulled.outputs[0])
        ASSERT_EQ(0.0F, sample);
    EXPECT_EQ(0, received.GetEventArray().GetCount());
}

TEST(NetworkStreamBuffer, PushLongerThanTheRingKeepsTheNewestSamples)
{
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(1, 256);
    CStreamBufferFeeder feeder(1, 1000);
    feeder.Push(buffer, 1000);
    // Of 1000 samples only the last 256 stay, indices 744 to 999, which carry the values 1744 to
    // 1999.
    EXPECT_EQ(256, buffer.GetFill());
    const SPullResult pulled = PullInto(buffer, 1, 256, false);
    EXPECT_TRUE(pulled.result);
    EXPECT_EQ(1744.0F, pulled.outputs[0][0]);
    EXPECT_EQ(1999.0F, pulled.outputs[0][255]);
}

// Push and Pull are meant for the audio path, where an allocation could stall. All buffers and
// targets are therefore set up before the counter starts.
TEST(NetworkStreamBuffer, PushAndPullAllocateNothing)
{
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(2, 4096);
    CStreamBufferFeeder feeder(2);
    CBufferMIDITarget midi(4);
    midi.ReceiveEvent(CMIDIEvent(0x90, 60, 1, 3.0));
    CDynamicStreamSet outputs;
    outputs.Resize(2, 256);
    CBufferMIDITarget received(64);
    TCPIO::NetworkPullRequest request;
    request.outputs = &outputs;
    request.count = 256;
    request.midiTarget = &received;
    OrvexTest::CScopedAllocationCounter counter;
    for (int i = 0; i < 50; ++i)
    {
        feeder.Push(buffer, 256, &midi);
        buffer.Pull(request, nullptr);
        // Emptied after each block so that events do not pile up in the target over the 50 rounds.
        received.Clear();
    }
    // Counting ends before the skip message and the checks, which may allocate themselves. The
    // loop runs even where counting is unavailable, so the code is exercised there as well.
    counter.Stop();
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    EXPECT_EQ(0, counter.Count());
}

class CCountingTask : public Orvex::System::IWorkerTask
{
public:
    void Trigger() override { ++triggers; }
    // Atomic because pushes on the producer thread raise it while the test thread holds the object
    // and reads it at the end.
    std::atomic<int> triggers{0};
};

// One thread pushes and one pulls with no lock in the test. Their pace is not controlled, so a
// pull may find nothing or a full ring, and the test checks only that a pull never reports more
// than was asked for and that each push triggers the task once.
TEST(NetworkStreamBuffer, ProducerAndConsumerOnTwoThreads)
{
    HalvaneTests::CWatchdog watchdog;
    CNetworkStreamBuffer buffer(1);
    buffer.Prepare(2, 8192);
    CCountingTask task;
    buffer.SetNotifyTarget(&task);
    constexpr int kBlocks = 2000;
    std::thread producer([&buffer] {
        // The feeder lives on the producer thread, so its running index is not shared.
        CStreamBufferFeeder feeder(2);
        for (int i = 0; i < kBlocks; ++i)
            feeder.Push(buffer, 64);
    });
    CDynamicStreamSet outputs;
    outputs.Resize(2, 64);
    TCPIO::NetworkPullRequest request;
    request.outputs = &outputs;
    request.count = 64;
    for (int i = 0; i < kBlocks; ++i)
    {
        std::int32_t delivered = 0;
        buffer.Pull(request, &delivered);
        ASSERT_LE(delivered, 64);
    }
    // Joining first makes sure that all 2000 pushes are done before the triggers are compared.
    producer.join();
    EXPECT_EQ(kBlocks, task.triggers.load());
}

TEST(NetworkStreamRegistry, AcquireHoldsAPortReleaseDestroysAndAcquireCreatesAgain)
{
    TCPIO::CNetworkStreamRegistry registry;
    CNetworkStreamBuffer* first = registry.Acquire(9001);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(9001, first->GetPort());
    // A port has one holder at a time: a second request gets null, not a shared buffer, while
    // other ports stay available.
    EXPECT_EQ(nullptr, registry.Acquire(9001));
    CNetworkStreamBuffer* other = registry.Acquire(9002);
    EXPECT_NE(nullptr, other);
    first->SetClientName("someone");
    // The buffer is destroyed here, so the old pointer must not be used again. The name set above
    // is gone when the port is acquired anew.
    registry.Release(first);
    CNetworkStreamBuffer* again = registry.Acquire(9001);
    ASSERT_NE(nullptr, again);
    EXPECT_STREQ(CNetworkStreamBuffer::kNotConnected, again->GetClientName().GetString());
    // Releasing null is allowed and does nothing, so a caller whose Acquire failed needs no check.
    registry.Release(nullptr);
    registry.Release(again);
    registry.Release(other);
}

TEST(NetworkStreamRegistry, KeptBuffersSurviveReleaseAsNotConnected)
{
    TCPIO::CNetworkStreamRegistry registry;
    CNetworkStreamBuffer* buffer = registry.Acquire(9003);
    ASSERT_NE(nullptr, buffer);
    // Switches this buffer from being destroyed on release to being kept for its port, so the next
    // Acquire returns the same object. The client name is still reset, since the connection has
    // ended.
    buffer->SetKeepOnRelease(true);
    buffer->SetClientName("sender");
    registry.Release(buffer);
    EXPECT_EQ(buffer, registry.Acquire(9003));
    EXPECT_STREQ(CNetworkStreamBuffer::kNotConnected, buffer->GetClientName().GetString());
    // The shared registry is one object for all callers, separate from the local one used in this
    // test.
    EXPECT_EQ(&TCPIO::GetNetworkStreamRegistry(), &TCPIO::GetNetworkStreamRegistry());
}

} // namespace
