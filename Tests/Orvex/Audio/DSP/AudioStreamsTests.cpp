/*
 * Checks sample streams and the bulk operations on them: clear, copy, mix, sanitize, compare and
 * crossfade. A stream views a float buffer in which sample k lies at offset + k * increment, so an
 * increment of 0 repeats one float. It also carries a silent flag that these operations read or
 * set, in some cases without touching the samples. Many tests therefore look at both the raw array
 * and the stream, and the order of those looks matters, because reading a lazy stream can write
 * its pending zeros. Small tests of the empty streams and the fixed parameter values follow.
 */
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/CParamsValues.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using OrvexTest::Audio::MakeInterleaved;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using OrvexTest::Audio::SamplesOf;

TEST(AudioStreamTest, WholeLengthClearOnlySetsTheFlagAndZerosAppearOnAccess)
{
    for (const bool lazy : {false, true})
    {
        float buffer[4] = {1, 2, 3, 4};
        CAudioStream stream(buffer, 4, 0, 1, false);
        stream.SetLazyClear(lazy);
        ClearSamples(stream, 4);
        EXPECT_TRUE(stream.IsSilent());
        // A lazy stream has not touched its buffer yet.
        EXPECT_EQ(buffer[0], lazy ? 1.0F : 0.0F) << lazy;
        // SamplesOf reads through the stream, which makes a lazy one write its pending zeros. The
        // raw check of buffer[3] holds in both modes only after this read.
        EXPECT_EQ(SamplesOf(stream), std::vector<float>(4, 0.0F));
        EXPECT_EQ(buffer[3], 0.0F);
        EXPECT_TRUE(stream.IsSilent());
        // Asking for writable samples drops the flag even when nothing is stored, as the stream
        // cannot see what the caller does with the pointer.
        stream.GetWriteSamples();
        EXPECT_FALSE(stream.IsSilent());
    }
}

TEST(AudioStreamTest, ClearingFewerSamplesWritesZerosWithTheIncrement)
{
    float buffer[6] = {1, 1, 1, 1, 1, 1};
    CAudioStream strided(buffer, 3, 1, 2, false);
    // Two of the three samples are cleared: offset 1 and increment 2 reach indices 1 and 3. Index
    // 5 keeps its 1, so the stream as a whole must not be flagged silent.
    ClearSamples(strided, 2);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 6), (std::vector<float>{1, 0, 1, 0, 1, 1}));
    EXPECT_FALSE(strided.IsSilent());
    float single = 5.0F;
    CAudioStream constant(&single, 10, 0, 0, false);
    ClearSamples(constant, 3);
    EXPECT_EQ(single, 0.0F);
}

TEST(AudioStreamTest, UnsilencingDropsAPendingClearWithoutZeroing)
{
    float buffer[2] = {3, 4};
    CAudioStream stream(buffer, 2, 0, 1, false);
    stream.SetLazyClear(true);
    stream.SetSilent(true);
    // No read came between setting and dropping the flag, so the pending zeros were not written
    // and 3 and 4 survive.
    stream.SetSilent(false);
    EXPECT_EQ(SamplesOf(stream), (std::vector<float>{3, 4}));
    // The dynamic stream zeroes on any change of the flag.
    CDynamicAudioStream dynamic(2);
    dynamic.GetWriteSamples()[0] = 9.0F;
    dynamic.SetSilent(true);
    dynamic.SetSilent(false);
    EXPECT_EQ(dynamic.GetSamples()[0], 0.0F);
}

TEST(AudioStreamTest, CopyOfAnOwningStreamOwnsItsOwnSamples)
{
    float* buffer = new float[5]{0, 1, 2, 3, 4};
    CAudioStream owner(buffer, 2, 1, 2, true);
    CAudioStream copy(owner);
    EXPECT_NE(copy.GetSamples(), owner.GetSamples());
    EXPECT_EQ(SamplesOf(copy), (std::vector<float>{1, 3}));
    float external[2] = {7, 8};
    CAudioStream view(external, 2, 0, 1, false);
    // A stream that does not own its buffer is copied as a second view, so the external array has
    // to outlive both.
    CAudioStream viewCopy(view);
    EXPECT_EQ(viewCopy.GetSamples(), external);
}

// A block's host buffer, whatever the stream pointed at before: the same
// buffer again (the usual block), the same one at an offset, another one, or
// one of its own (freed: the sanitizer build sees a leak).
TEST(AudioStreamTest, AttachPointsAtTheBlockBufferFromAnyEarlierState)
{
    float host[6] = {0, 1, 2, 3, 4, 5};
    struct Case
    {
        const char* name;
        float* buffer;
        std::int32_t offset;
        bool owned;
        std::int32_t length;
        std::int32_t increment;
        std::vector<float> read;
    };
    float other[2] = {9, 9};
    // The read values follow from host: length 3 with increment 2 gives 0, 2, 4, and increment 0
    // repeats host[0]. The new[] array passes to the stream built in the loop, so that case can
    // serve one stream only.
    const Case cases[] = {
        {"same buffer", host, 0, false, 3, 2, {0, 2, 4}},
        {"same buffer at an offset", host, 2, false, 4, 1, {0, 1, 2, 3}},
        {"another buffer", other, 0, false, 2, 1, {0, 1}},
        {"an owned buffer", new float[4]{7, 7, 7, 7}, 0, true, 3, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CAudioStream stream(c.buffer, 2, c.offset, 1, c.owned);
        // Attach takes no offset and no ownership: both must fall back to 0 and false, or the
        // stream would read host shifted or delete an array that lives on the stack.
        stream.Attach(host, c.length, c.increment);
        EXPECT_EQ(host, stream.GetBuffer()) << c.name;
        EXPECT_EQ(0, stream.GetOffset()) << c.name;
        EXPECT_FALSE(stream.IsOwned()) << c.name;
        EXPECT_EQ(c.length, stream.GetLength()) << c.name;
        EXPECT_EQ(c.increment, stream.GetIncrement()) << c.name;
        EXPECT_EQ(c.read, SamplesOf(stream)) << c.name;
    }
}

TEST(AudioStreamTest, CopySamplesFromASilentSourceOfEqualLengthWritesNothing)
{
    auto source = MakeZeroStreams(1, 8);
    source->GetStream(0).SetSilent(true);
    float target[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    CAudioStream out(target, 8, 0, 1, false);
    // Lazy mode makes the claim visible: the copy just raises the target's flag, so the 5s stay in
    // the array. A stream that is not lazy would zero them at once.
    out.SetLazyClear(true);
    CopySamples(source->GetStream(0), out, 8);
    EXPECT_TRUE(out.IsSilent());
    EXPECT_EQ(target[0], 5.0F);
}

TEST(AudioStreamTest, CopySamplesStepsEachSideByItsOwnIncrement)
{
    auto interleaved = MakeInterleaved(2, 4, [](int c, int f) { return 10 * c + f; });
    float target[4] = {};
    CAudioStream out(target, 4, 0, 1, false);
    // Channel 1 starts at index 1 and steps by 2, while the target steps by 1. Using one increment
    // for both sides would pull in channel 0, whose values are below 10.
    CopySamples(interleaved->GetStream(1), out, 4);
    EXPECT_EQ(std::vector<float>(target, target + 4), (std::vector<float>{10, 11, 12, 13}));
    // A constant target receives one sample.
    float single = 0.0F;
    CAudioStream constant(&single, 4, 0, 0, false);
    CopySamples(out, constant, 4);
    EXPECT_EQ(single, 10.0F);
    // A null source buffer reads as zeros.
    CAudioStream empty(nullptr, 4, 0, 1, false);
    // target[3] still holds 13 from the first copy, so a 0 there shows that the target was cleared
    // and the copy not skipped.
    CopySamples(empty, out, 4);
    EXPECT_EQ(target[3], 0.0F);
}

TEST(AudioStreamTest, StreamVectorsSpreadTheLastInput)
{
    struct Case
    {
        int inputs;
        int outputs;
        std::vector<float> expectedFirstSamples;
    };
    // With 2 inputs and 3 outputs the outputs get 1, 2, 2, as the last input repeats. With 2
    // inputs and 1 output the second input is dropped.
    const Case cases[] = {{1, 2, {1, 1}}, {2, 1, {1}}, {2, 3, {1, 2, 2}}};
    for (const Case& c : cases)
    {
        auto in = MakeStreams(c.inputs, 4, [](int ch, int) { return ch + 1; });
        auto out = MakeZeroStreams(c.outputs, 4);
        CopyStreams(in->GetStreams(), out->GetStreams(), 4);
        for (int o = 0; o < c.outputs; ++o)
            EXPECT_EQ(out->GetStream(o).GetSamples()[3], c.expectedFirstSamples[static_cast<std::size_t>(o)]);
        // Output 0 holds 1 from the copy and gets input 0 added: 1 + 1 = 2. With 2 inputs and 1
        // output, a result of 4 would mean the surplus input was mixed in too.
        MixStreams(in->GetStreams(), out->GetStreams(), 4);
        EXPECT_EQ(out->GetStream(0).GetSamples()[0], 2.0F);
    }
    auto in = MakeStreams(1, 4, [](int, int) { return 3; });
    auto out = MakeStreams(2, 4, [](int, int) { return 9; });
    // Unlike CopyStreams, this does not repeat the last input: output 1 has no input of its own
    // and goes silent instead of getting 3.
    CopyStreamsAndClear(in->GetStreams(), out->GetStreams(), 4);
    EXPECT_EQ(SamplesOf(out->GetStream(0)), std::vector<float>(4, 3.0F));
    EXPECT_TRUE(out->GetStream(1).IsSilent());
    EXPECT_EQ(SamplesOf(out->GetStream(1)), std::vector<float>(4, 0.0F));
}

TEST(AudioStreamTest, MixSkipsSilentSourcesAndRevivesSilentTargets)
{
    auto source = MakeStreams(1, 3, [](int, int k) { return k + 1; });
    auto target = MakeStreams(1, 3, [](int, int) { return 7; });
    // From here on the target's 7s count as zeros, so the mix must give 1, 2, 3 and not 8, 9, 10.
    // It also has to drop the flag, or the result would read as silence.
    target->GetStream(0).SetSilent(true);
    MixSamples(source->GetStream(0), target->GetStream(0), 3);
    EXPECT_FALSE(target->GetStream(0).IsSilent());
    EXPECT_EQ(SamplesOf(target->GetStream(0)), (std::vector<float>{1, 2, 3}));
    source->GetStream(0).SetSilent(true);
    MixSamples(source->GetStream(0), target->GetStream(0), 3);
    EXPECT_EQ(SamplesOf(target->GetStream(0)), (std::vector<float>{1, 2, 3}));
}

TEST(AudioStreamTest, SanitizeZeroesNonNormalSamplesAndSkipsSilentStreams)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), 0.5F};
    auto streams = MakeStreams(2, 5, [&bad](int, int k) { return bad[k]; });
    CAudioStream& silent = streams->GetStream(1);
    // This stream holds the same bad values as the first. Taking its writable samples would drop
    // the flag, so a flag still set at the end shows that the stream was skipped.
    silent.SetLazyClear(true);
    silent.SetSilent(true);
    SanitizeStreams(streams->GetStreams());
    EXPECT_EQ(SamplesOf(streams->GetStream(0)), (std::vector<float>{0, 0, 0, 0, 0.5F}));
    EXPECT_TRUE(silent.IsSilent());
}

TEST(AudioStreamTest, SilenceTestsHonourFlagsIncrementsAndThresholds)
{
    auto loud = MakeStreams(1, 4, [](int, int k) { return k == 3 ? 0.5F : 0.0F; });
    EXPECT_FALSE(IsBelow(loud->GetStream(0), 0.1F));
    // A peak equal to the threshold counts as below here, while the constant stream further down
    // is not below its own value of 0.25. A change to either comparison has to keep these two
    // boundaries.
    EXPECT_TRUE(IsBelow(loud->GetStream(0), 0.5F));
    EXPECT_EQ(GetActiveLength(loud->GetStreams(), 0.1F), 4);
    loud->GetStream(0).SetSilent(true);
    EXPECT_TRUE(IsBelow(loud->GetStream(0), 0.1F));
    EXPECT_EQ(GetActiveLength(loud->GetStreams(), 0.1F), 0);
    float value = 0.25F;
    CAudioStream constant(&value, 8, 0, 0, false);
    EXPECT_TRUE(IsBelow(constant, 0.3F));
    EXPECT_FALSE(IsBelow(constant, 0.25F));
    CAudioStreams one(1, &constant, false);
    // One stored value stands for all 8 samples, so the active length is either 8 or 0.
    EXPECT_EQ(GetActiveLength(one, 0.25F), 8);
    EXPECT_EQ(GetActiveLength(one, 0.3F), 0);
    EXPECT_TRUE(AreBelow(CEmptyStreams(0, 4), 0.0F));
}

TEST(AudioStreamTest, IsSameAsTakesNaNAsEqualAndComparesLengths)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto a = MakeStreams(1, 4, [nan](int, int k) { return k == 2 ? nan : k; });
    auto b = MakeStreams(1, 4, [](int, int k) { return k; });
    auto longer = MakeStreams(1, 6, [](int, int k) { return k; });
    // The NaN at index 2 faces a plain 2 and still matches; a length of -1 compares the streams
    // whole.
    EXPECT_TRUE(IsSameAs(a->GetStream(0), b->GetStream(0), -1));
    b->GetStream(0).GetWriteSamples()[3] = 9.0F;
    EXPECT_FALSE(IsSameAs(a->GetStream(0), b->GetStream(0), 4));
    EXPECT_TRUE(IsSameAs(a->GetStream(0), b->GetStream(0), 3));
    // The first four samples match, NaN included, so it is the lengths 4 and 6 that make these
    // streams differ.
    EXPECT_FALSE(IsSameAs(a->GetStream(0), longer->GetStream(0), 4));
    EXPECT_TRUE(IsSameAs(longer->GetStream(0), longer->GetStream(0), -1));
}

TEST(AudioStreamTest, InterleavedBufferIsFoundOnlyForSlicesOfOneBuffer)
{
    auto interleaved = MakeInterleaved(3, 5, [](int, int) { return 0; });
    std::int64_t total = 0;
    const float* base = GetInterleavedBuffer(interleaved->GetStreams(), &total);
    EXPECT_EQ(base, interleaved->GetStream(0).GetSamples());
    EXPECT_EQ(total, 15);
    EXPECT_EQ(GetInterleavedChannelIndex(interleaved->GetStreams(), 2), 2);
    EXPECT_EQ(GetInterleavedChannelIndex(interleaved->GetStreams(), 3), -1);
    auto separate = MakeZeroStreams(2, 5);
    EXPECT_EQ(GetInterleavedBuffer(separate->GetStreams(), nullptr), nullptr);
    EXPECT_EQ(GetInterleavedChannelIndex(separate->GetStreams(), 0), -1);
}

TEST(AudioStreamTest, CrossfadeRampsEveryChannelFromTheStoredGain)
{
    struct Case
    {
        float gain;
        float step;
        int n;
        float expectedGain;
        bool running;
    };
    // The gain moves by n * step and is held between 0 and 1: 128 / 256 = 0.5 is still running,
    // 0.99 + 12.8 stops at 1, and 0.5 - 1 stops at 0.
    const Case cases[] = {
        {0.0F, 1.0F / 256, 128, 0.5F, true}, {0.99F, 0.1F, 128, 1.0F, false}, {0.5F, -0.25F, 4, 0.0F, false}};
    for (const Case& c : cases)
    {
        auto first = MakeStreams(2, c.n, [](int, int) { return 1.0F; });
        auto second = MakeStreams(2, c.n, [](int, int) { return 3.0F; });
        auto out = MakeZeroStreams(2, c.n);
        float gain = c.gain;
        EXPECT_EQ(CrossfadeStreams(first->GetStreams(), second->GetStreams(), out->GetStreams(), c.n, gain, c.step, -1),
                  c.running);
        EXPECT_FLOAT_EQ(gain, c.expectedGain);
        // out = g * (3 - 1) + 1 with the first sample at the stored gain, on
        // both channels.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_FLOAT_EQ(out->GetStream(ch).GetSamples()[0], c.gain * 2.0F + 1.0F);
    }
    // A missing channel reads as 0; the limit keeps later channels untouched.
    auto first = MakeStreams(1, 2, [](int, int) { return 4.0F; });
    CEmptyStreams none(0, 2);
    auto out = MakeStreams(2, 2, [](int, int) { return 8.0F; });
    float gain = 0.5F;
    // With step 0 the gain stays at 0.5, giving 0.5 * (0 - 4) + 4 = 2. The last argument limits
    // the channels to 1; the -1 used above sets no limit.
    CrossfadeStreams(first->GetStreams(), none, out->GetStreams(), 2, gain, 0.0F, 1);
    EXPECT_EQ(SamplesOf(out->GetStream(0)), (std::vector<float>{2, 2}));
    EXPECT_EQ(SamplesOf(out->GetStream(1)), (std::vector<float>{8, 8}));
}

TEST(AudioStreamTest, EmptyStreamsShareOneSilentStream)
{
    CEmptyStreams streams(4, 16);
    EXPECT_EQ(streams.GetCount(), 4);
    EXPECT_EQ(streams.GetAt(0), streams.GetAt(3));
    EXPECT_EQ(streams.GetAt(4), nullptr);
    EXPECT_TRUE(streams.GetAt(1)->IsSilent());
    EXPECT_EQ(streams.GetAt(1)->GetLength(), 16);
    EXPECT_EQ(streams.GetAt(1)->GetIncrement(), 0);
    // Written by somebody, handed out silent again.
    streams.GetAt(0)->GetWriteSamples()[0] = 1.0F;
    // The write dropped the flag of the one shared stream, so GetAt has to set it again whichever
    // index is asked for.
    EXPECT_TRUE(streams.GetAt(2)->IsSilent());
}

TEST(ParamsValuesTest, FixedCountIgnoresOutOfRangeAccess)
{
    const double initial[] = {1.0, 2.0, 3.0};
    CParamsValues values(3, initial);
    values.SetValue(3, 9.0);
    values.SetValue(-1, 9.0);
    // The count given at construction is final: asking for 10 leaves it at 3, and index 5 still
    // reads as 0.
    values.SetCount(10);
    EXPECT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values.GetValue(5), 0.0);
    EXPECT_EQ(values.GetValue(2), 3.0);
    EXPECT_EQ(CParamsValues(2).GetValue(1), 0.0);
}

} // namespace
