/*
 * Checks the ring buffer and the multichannel delay, from single writes up to playing out a tail
 * of silence. The ring tests use sample-by-sample Write as the reference that the bulk writes must
 * match. The delay tests keep one order: construct, Setup, SetDelay, then blocks through Process,
 * PushInput or ProcessSilentInput. A line keeps its samples between calls, so several tests look
 * at the second block rather than the first. Inputs often count up from 1, which lets an expected
 * output be read as the input sample that emerged.
 */
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/TCircularBuffer.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::Core::TCircularBuffer;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using OrvexTest::Audio::SamplesOf;

TEST(CircularBufferTest, SizesRoundUpToPowersOfTwo)
{
    // A request of 0 still gets one slot, and an exact power such as 64 stays as it is while 65
    // goes up to 128. Masking with size - 1 wraps an index correctly only because the size is a
    // power of two.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {1000, 1024}};
    for (const auto& [request, size] : cases)
    {
        TCircularBuffer<float> buffer(request);
        EXPECT_EQ(buffer.GetCount(), size) << request;
        EXPECT_EQ(buffer.GetMask(), size - 1);
    }
    TCircularBuffer<float> ring(4);
    ring.Fill(0.0F);
    // Four writes fill the ring exactly, so 1 to 4 are all still present and the oldest lies four
    // samples back.
    for (int i = 1; i <= 4; ++i)
        ring.Write(static_cast<float>(i));
    // A delay equal to the size reads before the write.
    EXPECT_EQ(ring.ReadDelayed(4), 1.0F);
    EXPECT_EQ(ring.ReadDelayed(1), 4.0F);
    // A copy has to bring the write position along with the samples: two back from the newest
    // value, 4, is 3.
    const TCircularBuffer<float> copy(ring);
    EXPECT_EQ(copy.ReadDelayed(2), 3.0F);
}

// Block writes leave the ring as the same values written one by one: every
// start position, counts around and beyond the size, strided sources.
TEST(CircularBufferTest, BlockWritesMatchSampleWrites)
{
    // The start value moves the write position over each slot, so spans have to wrap at different
    // places. Counts of size + 3 and 3 * size + 1 pass over slots more than once, where only the
    // last size values may remain.
    for (const int size : {2, 8})
        for (int start = 0; start < size; ++start)
            for (const int count : {0, 1, size - 1, size, size + 3, 3 * size + 1})
                for (const int step : {1, 2})
                {
                    SCOPED_TRACE(testing::Message() << "size " << size << " start " << start << " count " << count
                                                    << " step " << step);
                    // The extra element keeps the vector from being empty when count is 0, so the
                    // span write still gets a real address.
                    std::vector<float> source(static_cast<std::size_t>(count * step + 1));
                    for (std::size_t i = 0; i < source.size(); ++i)
                        source[i] = static_cast<float>(i + 1);
                    TCircularBuffer<float> expected(size);
                    expected.Fill(-1.0F);
                    // Both copies share the -1 fill, so slots that no write has reached compare
                    // equal as well.
                    TCircularBuffer<float> spans(expected);
                    TCircularBuffer<float> repeated(expected);
                    // The lead-in value 0.5 differs from the fill and from the written values, so
                    // a write that lands in the wrong slot changes a comparison.
                    for (int i = 0; i < start; ++i)
                        for (auto* ring : {&expected, &spans, &repeated})
                            ring->Write(0.5F);
                    // Copied after the lead-in, so it begins at the same write position as
                    // repeated. It receives 7.0 one sample at a time and is the reference for
                    // WriteRepeated.
                    TCircularBuffer<float> zeros(expected);
                    for (int i = 0; i < count; ++i)
                        expected.Write(source[static_cast<std::size_t>(i * step)]);
                    spans.WriteSpan(source.data(), step, count);
                    for (int i = 0; i < count; ++i)
                        zeros.Write(7.0F);
                    repeated.WriteRepeated(7.0F, count);
                    EXPECT_EQ(expected.GetWriteIndex(), spans.GetWriteIndex());
                    EXPECT_EQ(zeros.GetWriteIndex(), repeated.GetWriteIndex());
                    // Delays from 1 to size reach each slot once, so the whole contents are
                    // compared and not just the newest samples.
                    for (int delay = 1; delay <= size; ++delay)
                    {
                        EXPECT_EQ(expected.ReadDelayed(delay), spans.ReadDelayed(delay)) << delay;
                        EXPECT_EQ(zeros.ReadDelayed(delay), repeated.ReadDelayed(delay)) << delay;
                    }
                }
}

TEST(MultiChannelDelayTest, DelaysTheInputByTheDelay)
{
    CMultiChannelDelay delay(0);
    delay.Setup(4, 1);
    delay.SetDelay(4);
    auto in = MakeStreams(1, 6, [](int, int k) { return k + 1; });
    auto out = MakeZeroStreams(1, 6);
    delay.Process(MakeBlock(in.get(), out.get(), 6));
    EXPECT_EQ(SamplesOf(out->GetStream(0)), (std::vector<float>{0, 0, 0, 0, 1, 2}));
    // The line carries over between calls: with a delay of 4 this block puts out 3, 4 and 5 from
    // the first block, while 6 to 9 stay in the line.
    auto more = MakeStreams(1, 3, [](int, int k) { return k + 7; });
    auto out2 = MakeZeroStreams(1, 3);
    delay.Process(MakeBlock(more.get(), out2.get(), 3));
    EXPECT_EQ(SamplesOf(out2->GetStream(0)), (std::vector<float>{3, 4, 5}));
}

TEST(MultiChannelDelayTest, NoDelayCopiesAndClearsTheLineOnce)
{
    // A negative request counts as no delay, and the stored value reads back as 0, not as -5.
    for (const int requested : {0, -5})
    {
        CMultiChannelDelay delay(1);
        delay.Setup(8, -1);
        // A block with a real delay runs first, so that the line holds signal and its cleared flag
        // is known to be false before the switch.
        delay.SetDelay(3);
        auto in = MakeStreams(1, 4, [](int, int k) { return k + 1; });
        auto out = MakeZeroStreams(1, 4);
        delay.Process(MakeBlock(in.get(), out.get(), 4));
        EXPECT_FALSE(delay.GetLine(0).cleared);
        delay.SetDelay(requested);
        // The output is this block's own input. The three samples still in the line from the
        // previous block are dropped rather than played out.
        delay.Process(MakeBlock(in.get(), out.get(), 4));
        EXPECT_EQ(SamplesOf(out->GetStream(0)), (std::vector<float>{1, 2, 3, 4}));
        EXPECT_TRUE(delay.GetLine(0).cleared);
        EXPECT_EQ(delay.GetLine(0).delay, 0);
    }
}

TEST(MultiChannelDelayTest, ChannelCountsAreReconciled)
{
    // Two inputs meet three outputs. With three lines the third output has a line but no input, so
    // it is zeroed and flagged silent; with two lines it has no line and is left untouched.
    auto in = MakeStreams(2, 4, [](int, int) { return 1; });
    for (const int lines : {3, 2})
    {
        CMultiChannelDelay delay(lines);
        delay.Setup(2, -1);
        delay.SetDelay(1);
        // Filling the outputs with 5 tells an untouched channel from one that was written with
        // zeros.
        auto out = MakeStreams(3, 4, [](int, int) { return 5; });
        delay.Process(MakeBlock(in.get(), out.get(), 4));
        EXPECT_EQ(out->GetStream(2).IsSilent(), lines == 3) << lines;
        EXPECT_EQ(out->GetStream(2).GetSamples()[0], lines == 3 ? 0.0F : 5.0F);
    }
}

TEST(MultiChannelDelayTest, SilentInputPlaysOutTheLongestDelay)
{
    CMultiChannelDelay delay(2);
    delay.Setup(16, -1);
    auto in = MakeStreams(2, 4, [](int, int) { return 1; });
    auto out = MakeZeroStreams(2, 4);
    delay.SetDelay(3);
    delay.Process(MakeBlock(in.get(), out.get(), 4));
    std::vector<bool> answers;
    // Lines of 3 and 10 samples: the second line's delay set by hand.
    delay.GetLine(1).delay = 10;
    // The longest line decides. At the start of the first three blocks 0, 4 and 8 samples of
    // silence have passed, all below 10, so signal remains; before the fourth 12 have passed and
    // the answer turns false.
    for (int i = 0; i < 5; ++i)
        answers.push_back(delay.ProcessSilentInput(MakeBlock(nullptr, out.get(), 4)));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_FALSE(delay.ProcessSilentInput(MakeBlock(nullptr, nullptr, 4)));
}

// Silent blocks play the line out: it holds signal until `delay` samples of
// silence have passed through it, and not one block longer.
TEST(MultiChannelDelayTest, SilentInputStopsOnceTheDelayHasPlayedOut)
{
    // One answer is expected per silent block, so the length of the list also sets how many blocks
    // are run.
    struct Case
    {
        int delay;
        int block;
        std::vector<bool> answers;
    };
    // The number of true answers is the delay divided by the block size, rounded up: 7 / 4 gives
    // 2, 9 / 4 gives 3 and 4 / 8 gives 1.
    const Case cases[] = {
        {8, 4, {true, true, false}},
        {7, 4, {true, true, false}},
        {9, 4, {true, true, true, false}},
        {1, 1, {true, false}},
        {4, 8, {true, false}},
    };
    for (const Case& c : cases)
    {
        CMultiChannelDelay delay(1);
        delay.Setup(16, -1);
        delay.SetDelay(c.delay);
        auto out = MakeZeroStreams(1, c.block);
        std::vector<bool> answers;
        // No input was processed beforehand, yet the first answers are true: a line counts as
        // holding signal once its delay is set.
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            answers.push_back(delay.ProcessSilentInput(MakeBlock(nullptr, out.get(), c.block)));
        EXPECT_EQ(answers, c.answers) << "delay " << c.delay << ", blocks of " << c.block;
    }
}

TEST(MultiChannelDelayTest, PushedInputComesOutLater)
{
    CMultiChannelDelay delay(1);
    delay.Setup(4, -1);
    delay.SetDelay(2);
    auto in = MakeStreams(1, 2, [](int, int k) { return k + 1; });
    // PushInput works without an output stream, and the Process call below works without an input.
    // Two samples pushed into a delay of 2 emerge right at the start of the next block.
    delay.PushInput(MakeBlock(in.get(), nullptr, 2));
    auto out = MakeZeroStreams(1, 2);
    delay.Process(MakeBlock(nullptr, out.get(), 2));
    EXPECT_EQ(SamplesOf(out->GetStream(0)), (std::vector<float>{1, 2}));
}

} // namespace
