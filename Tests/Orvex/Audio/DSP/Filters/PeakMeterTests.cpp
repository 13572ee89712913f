#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/TNCDynamicVector.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::Audio::DSP::Filters::CPeakMeter;
using Orvex::Audio::DSP::Filters::PeakMeterSettings;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

PeakMeterSettings Settings(int channels, bool onlyWhenObserved = true)
{
    PeakMeterSettings settings;
    settings.channelsCount = channels;
    settings.onlyWhenObserved = onlyWhenObserved;
    return settings;
}

ProcessingSetup Initializing()
{
    ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = 64;
    return setup;
}

class PeakMeterTest : public ::testing::Test
{
protected:
    void Prepare(CPeakMeter& meter) { meter.SetProcessingSetup(48000.0, Initializing()); }

    // Prepares the meter with every input parameter from `values`.
    void Prepare(CPeakMeter& meter, const double (&values)[CPeakMeter::kParamsCount])
    {
        Prepare(meter);
        for (int i = 0; i < CPeakMeter::kParamsCount; ++i)
            SetParam(meter, i, values[i]);
    }

    // One block of `n` samples where sample `at` (the last by default) is `value`.
    void Feed(CPeakMeter& meter, float value, int n = 64, int at = 63)
    {
        auto in = MakeStreams(meter.GetInputsCount(), n, [=](int, int k) { return k == at ? value : 0.0F; });
        auto out = MakeZeroStreams(0, n);
        FilterProcessData block = MakeBlock(in.get(), out.get(), n);
        block.outputsObserved = 1;
        meter.Process(block);
        meter.ComputeOutputData();
    }

    // Sets one input parameter, the others at their defaults.
    void SetParam(CPeakMeter& meter, int index, double value)
    {
        CFilterProperties properties;
        properties.LoadDefaults(meter);
        for (int i = 0; i < properties.GetParamValues().GetCount(); ++i)
            properties.GetParamValues().SetValue(i, m_values[i]);
        properties.GetParamValues().SetValue(index, value);
        m_values[index] = value;
        meter.ApplyProperties(properties);
        properties.ReleaseItems();
    }

    static constexpr double kDefaults[CPeakMeter::kParamsCount] = {0, 0, 400, 1500, 15, 0, 0};
    double m_values[CPeakMeter::kParamsCount] = {0, 0, 400, 1500, 15, 0, 0};
};

TEST_F(PeakMeterTest, DescribesSevenInputsAndFourOutputsPerChannel)
{
    const CPeakMeter one(Settings(1));
    EXPECT_EQ(one.GetInputParamsInfos().GetCount(), 7);
    EXPECT_STREQ(one.GetInputParamsInfos().GetAt(CPeakMeter::kClipReset)->GetComment(),
                 "Resets the Clip Memory when value changes");
    EXPECT_STREQ(one.GetOutputParamsInfos().GetAt(1)->GetName(), "Peak Hold");
    const CPeakMeter two(Settings(2));
    const char* const names[] = {"Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)",
                                 "Peak(2)", "Peak Hold(2)", "Peak Max(2)", "Clipped(2)"};
    ASSERT_EQ(two.GetOutputParamsInfos().GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(two.GetOutputParamsInfos().GetAt(i)->GetName(), names[i]);
    EXPECT_EQ(two.GetOutputParamsInfos().GetAt(0)->GetMin(), -60.0);
    EXPECT_EQ(two.GetOutputParamsInfos().GetAt(0)->GetUnit(), std::string("dB"));
    EXPECT_EQ(two.GetProcessInfo()->GetInputs().GetCount(), 2);
    EXPECT_EQ(two.GetProcessInfo()->GetOutputs().GetCount(), 0);
    EXPECT_STREQ(two.GetProductInfo().GetName(), "Peak Meter");
    EXPECT_EQ(two.GetProductInfo().GetCategory(), 13);
    PeakMeterSettings hidden = Settings(1);
    hidden.privateOutputs = true;
    const CPeakMeter privateMeter(hidden);
    EXPECT_EQ(privateMeter.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(privateMeter.GetPrivateOutputParamsValues().GetCount(), 4);
    EXPECT_EQ(privateMeter.GetPrivateOutputParamsInfos().GetCount(), 4);
}

TEST_F(PeakMeterTest, TailFollowsTheBallisticsAt48kHz)
{
    // Release 400 ms is 19 200 samples, meter hold 1500 ms 72 000 and a 20 dB
    // fall at 15 dB/s 64 000: the tail is the longer of 3.5 x 19 200 and
    // 3 x 64 000 + 72 000, at most 10 s.
    struct Case
    {
        int param;
        double value;
        int tail;
    };
    const Case cases[] = {{CPeakMeter::kAttack, 0.0, 264000},
                          {CPeakMeter::kHoldResetSpeed, 0.0, 72000},
                          {CPeakMeter::kHold, 100.0, 264000},
                          {CPeakMeter::kMeterHold, 0.0, 192000},
                          {CPeakMeter::kHoldResetSpeed, 1.0, 480000}};
    for (const Case& c : cases)
    {
        CPeakMeter meter(Settings(1));
        Prepare(meter);
        SetParam(meter, c.param, c.value);
        EXPECT_EQ(meter.GetTailSize(), c.tail) << c.param << "=" << c.value;
        // The next case starts from the defaults again.
        SetParam(meter, c.param, kDefaults[c.param]);
    }
    CPeakMeter noRelease(Settings(1));
    Prepare(noRelease);
    SetParam(noRelease, CPeakMeter::kHoldResetSpeed, 0.0);
    SetParam(noRelease, CPeakMeter::kMeterHold, 0.0);
    EXPECT_EQ(noRelease.GetTailSize(), 67200);
    SetParam(noRelease, CPeakMeter::kHold, 100.0);
    EXPECT_EQ(noRelease.GetTailSize(), 67200 + 4800);
}

TEST_F(PeakMeterTest, FullScaleReadsZeroDecibelsAndOnlyAboveItClips)
{
    CPeakMeter meter(Settings(1));
    Prepare(meter);
    Feed(meter, 1.0F);
    const auto& outputs = meter.GetOutputParamsValues();
    EXPECT_NEAR(outputs.GetValue(CPeakMeter::kPeak), 0.0, 1e-9);
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 0.0);
    Feed(meter, 1.01F);
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 1.0);
    // The clip memory stays until the switch changes, in either direction.
    Feed(meter, 0.0F);
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 1.0);
    SetParam(meter, CPeakMeter::kClipReset, 1.0);
    meter.ComputeOutputData();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 0.0);
    Feed(meter, 2.0F);
    SetParam(meter, CPeakMeter::kClipReset, 1.0);
    meter.ComputeOutputData();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 1.0);
    SetParam(meter, CPeakMeter::kClipReset, 0.0);
    meter.ComputeOutputData();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 0.0);
}

TEST_F(PeakMeterTest, MaximumHoldsUntilItsSwitchChanges)
{
    CPeakMeter meter(Settings(1));
    Prepare(meter);
    Feed(meter, 0.5F);
    const auto& outputs = meter.GetOutputParamsValues();
    const double max = outputs.GetValue(CPeakMeter::kPeakMax);
    EXPECT_NEAR(max, 20.0 * std::log10(0.5), 1e-6);
    SetParam(meter, CPeakMeter::kMaxPeakReset, 1.0);
    meter.ComputeOutputData();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kPeakMax), -60.0);
    Feed(meter, 0.25F);
    SetParam(meter, CPeakMeter::kMaxPeakReset, 0.0);
    meter.ComputeOutputData();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kPeakMax), -60.0);
}

TEST_F(PeakMeterTest, ZeroReleaseDropsAtOnceAndUnobservedBlocksReset)
{
    CPeakMeter meter(Settings(1));
    Prepare(meter);
    SetParam(meter, CPeakMeter::kRelease, 0.0);
    Feed(meter, 0.5F, 4, 2);
    // Sample 3 (0) follows at once: the envelope dropped to 0.
    EXPECT_EQ(meter.GetOutputParamsValues().GetValue(CPeakMeter::kPeak), -60.0);
    EXPECT_GT(meter.GetOutputParamsValues().GetValue(CPeakMeter::kPeakHold), -60.0);
    auto in = MakeStreams(1, 8, [](int, int) { return 0.9F; });
    auto out = MakeZeroStreams(0, 8);
    FilterProcessData block = MakeBlock(in.get(), out.get(), 8);
    block.outputsObserved = 0;
    meter.Process(block);
    meter.ComputeOutputData();
    EXPECT_EQ(meter.GetOutputParamsValues().GetValue(CPeakMeter::kPeakHold), -60.0);
    // A meter that always meters does not need an observer.
    CPeakMeter always(Settings(1, false));
    Prepare(always);
    always.Process(block);
    always.ComputeOutputData();
    EXPECT_NEAR(always.GetOutputParamsValues().GetValue(CPeakMeter::kPeak), 20.0 * std::log10(0.9), 1e-5);
}

TEST_F(PeakMeterTest, ResetKeepsClipAndMaximum)
{
    CPeakMeter meter(Settings(1));
    Prepare(meter);
    Feed(meter, 1.5F);
    meter.SetProcessingSetup(48000.0, ProcessingSetup());
    meter.ComputeOutputData();
    const auto& outputs = meter.GetOutputParamsValues();
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kPeak), -60.0);
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kClipped), 1.0);
    EXPECT_EQ(outputs.GetValue(CPeakMeter::kPeakMax), 0.0);
    std::unique_ptr<IFilter> clone(meter.Clone());
    clone->ComputeOutputData();
    EXPECT_EQ(clone->GetOutputParamsValues().GetValue(CPeakMeter::kClipped), 1.0);
}

// The meter's ballistics written out plainly, one channel and one sample at
// a time, with the negligible-value test on the exponent bits: the meter's
// own loops must give the same state (the levels to rounding, the clip flag
// exactly).
class CPlainMeterModel
{
public:
    CPlainMeterModel(const double (&values)[CPeakMeter::kParamsCount], double sr, int channels)
        : m_channels(static_cast<std::size_t>(channels))
    {
        SetBallistics(values, sr);
    }

    // New ballistics from the next sample on, the channels' state kept.
    void SetBallistics(const double (&values)[CPeakMeter::kParamsCount], double sr)
    {
        constexpr double ln10 = 2.302585092994046;
        const auto samples = [](double value) {
            return !(value > 0.0) ? 0 : value >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(value);
        };
        const double attack = values[CPeakMeter::kAttack] * sr * 0.001;
        const double release = values[CPeakMeter::kRelease] * sr * 0.001;
        m_peakHold = samples(values[CPeakMeter::kHold] * sr * 0.001 + 0.5);
        m_release = release != 0.0 ? std::exp(-ln10 / release) : 0.0;
        m_attack = attack != 0.0 ? std::exp(-ln10 / attack) : 0.0;
        m_meterHold = samples(values[CPeakMeter::kMeterHold] * sr * 0.001);
        const double speed = values[CPeakMeter::kHoldResetSpeed] * 0.05 / sr;
        m_fall = speed != 0.0 ? std::exp(-ln10 * speed) : 1.0;
    }

    void Feed(int c, float sample)
    {
        State& s = m_channels[static_cast<std::size_t>(c)];
        const double v = std::fabs(static_cast<double>(sample));
        if (v > s.envelope)
        {
            s.peakCounter = 0;
            s.envelope = (s.envelope - v) * m_attack + v;
        }
        else if (s.peakCounter < m_peakHold)
            ++s.peakCounter;
        else
            s.envelope = (s.envelope - v) * m_release + v;
        s.clipped = s.clipped || v > 1.0;
        if (Negligible(s.envelope))
            s.envelope = 0.0;
        s.maximum = std::max(s.maximum, s.envelope);
        const double w = std::fabs(s.envelope);
        if (s.hold < w)
        {
            s.holdCounter = 0;
            s.hold = w;
        }
        else if (s.holdCounter < m_meterHold)
            ++s.holdCounter;
        else
            s.hold = (s.hold - w) * m_fall + w;
        if (Negligible(s.hold))
            s.hold = 0.0;
    }

    double Level(int c, CPeakMeter::Output kind) const
    {
        const State& s = m_channels[static_cast<std::size_t>(c)];
        switch (kind)
        {
        case CPeakMeter::kPeak:
            return s.envelope;
        case CPeakMeter::kPeakHold:
            return s.hold;
        case CPeakMeter::kPeakMax:
            return s.maximum;
        default:
            return s.clipped ? 1.0 : 0.0;
        }
    }

private:
    struct State
    {
        std::int32_t peakCounter = 0;
        double envelope = 0.0;
        bool clipped = false;
        double maximum = 0.0;
        std::int32_t holdCounter = 0;
        double hold = 0.0;
    };

    static bool Negligible(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return ((bits >> 52) & 0x7FF) < 2;
    }

    std::vector<State> m_channels;
    double m_attack = 0.0;
    double m_release = 0.0;
    double m_fall = 1.0;
    std::int32_t m_peakHold = 0;
    std::int32_t m_meterHold = 0;
};

std::uint64_t PeakMeterBits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A signal with rises, holds, slow and fast falls, clipping, silence,
// denormals, infinities and NaN, different per channel.
float PeakMeterTestSignal(int c, int k)
{
    // The long silence lets a fast release decay to the snap to zero.
    const int phase = (k + 37 * c) % 20011;
    if (phase == 101)
        return std::numeric_limits<float>::denorm_min();
    if (phase == 211 && c == 1)
        return std::numeric_limits<float>::quiet_NaN();
    if (phase == 307 && c == 2)
        return -std::numeric_limits<float>::infinity();
    if (phase == 401)
        return 1.5F;
    if (phase > 4000 && phase < 19500)
        return 0.0F;
    if (phase >= 19500 && phase < 19520)
        return 1e-30F;
    return (0.6F + 0.3F * static_cast<float>(c)) * std::sin(0.003F * static_cast<float>(k * (c + 1)));
}

// Bursts of noise every 2400 samples, each of its own level (0 to -40 dB)
// and decay (5 ms to 1 s), different per channel: the meter holds, runs out
// and falls while the envelope keeps attacking below it, and is caught again.
float BurstTestSignal(int c, int k)
{
    const auto hash = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    };
    const auto unit = [](std::uint64_t x) { return static_cast<double>(x >> 11) * 0x1p-53; };
    const std::uint64_t burst = hash(static_cast<std::uint64_t>(k / 2400) * 8 + static_cast<std::uint64_t>(c));
    const double level = std::pow(10.0, -2.0 * unit(burst));
    const double decay = 240.0 + 48000.0 * unit(hash(burst));
    const double noise = 2.0 * unit(hash(static_cast<std::uint64_t>(k) * 8 + static_cast<std::uint64_t>(c))) - 1.0;
    return static_cast<float>(level * std::exp(-(k % 2400) / decay) * noise);
}

// A steady tone, of its own pitch per channel: the hold runs out at the
// same level that the envelope keeps reaching, so the envelope catches the
// meter within the block where it starts to fall.
float ToneTestSignal(int c, int k)
{
    return 0.5F * std::sin((0.01F + 0.003F * static_cast<float>(c)) * static_cast<float>(k));
}

// The levels agree to rounding: the meter may sum a run of samples in another
// order than one at a time. A hold or fall that starts a sample early or late
// moves the hold value by far more than this.
bool SameLevel(double expected, double actual)
{
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual);
    if (expected == actual)
        return true;
    return std::fabs(expected - actual) <= 1e-12 + 1e-9 * std::fabs(expected);
}

// Runs `body` once for every copy of the block form's arithmetic that the
// processor has, the widest last restored.
template <typename TBody>
void ForEveryVectorWidth(TBody body)
{
    struct WidthGuard
    {
        ~WidthGuard() { CPeakMeter::LimitVectorWidth(512); }
    } guard;
    for (const std::int32_t width : {512, 256, 0})
    {
        CPeakMeter::LimitVectorWidth(width);
        SCOPED_TRACE("vector width " + std::to_string(width));
        body();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// Feeds `blocks` blocks of `signal` to the meter and the model side by side,
// block i of blockSize(i) samples, and checks every level after every block.
// `measured`: the blocks go through Measure, as an owning filter drives the
// meter, instead of Process.
template <typename TSignal, typename TBlockSize>
void ExpectTheModelsLevels(CPeakMeter& meter, CPlainMeterModel& model, int channels, TSignal signal, int blocks,
                           TBlockSize blockSize, bool measured = false)
{
    int position = 0;
    for (int block = 0; block < blocks; ++block)
    {
        const int n = blockSize(block);
        const int start = position;
        auto in = MakeStreams(channels, n, [start, signal](int channel, int k) { return signal(channel, start + k); });
        auto out = MakeZeroStreams(0, n);
        if (measured)
            meter.Measure(in->GetStreams(), n);
        else
            meter.Process(MakeBlock(in.get(), out.get(), n));
        for (int k = 0; k < n; ++k)
            for (int channel = 0; channel < channels; ++channel)
                model.Feed(channel, signal(channel, start + k));
        position += n;
        for (int channel = 0; channel < channels; ++channel)
            for (const auto kind : {CPeakMeter::kPeak, CPeakMeter::kPeakHold, CPeakMeter::kPeakMax, CPeakMeter::kClipped})
                ASSERT_TRUE(SameLevel(model.Level(channel, kind), meter.GetLinearLevel(channel, kind)))
                    << "block " << block << " of " << n << " samples, channel " << channel << " output " << kind
                    << ": " << model.Level(channel, kind) << " against " << meter.GetLinearLevel(channel, kind);
    }
}

// A hum under a spike or two in every 64 samples, each block's at another
// place and a little higher than the last until the height starts again:
// the attack falls in every group of a short block in turn, two groups
// attack in some blocks and none in others.
float SpikeTestSignal(int c, int k)
{
    const int block = k / 64;
    const int offset = k % 64;
    if (offset == (block * (7 + 2 * c)) % 64 || (block % 3 == 0 && offset == (block * 13 + 5) % 64))
        return (0.3F + 0.0005F * static_cast<float>(block % 700)) * (c == 0 ? 1.0F : -1.0F);
    return 0.05F * std::sin(0.02F * static_cast<float>(k + 11 * c));
}

// Sound broken by gaps of digital silence (zeros of both signs, not marked
// silent) of 700, 2850 and 5000 samples, starting anywhere in a block, in
// both channels at once for part of each gap and in one alone for the rest:
// a meter hold of 100 ms runs out within the longest.
float GapsTestSignal(int c, int k)
{
    constexpr int kCycle = 9000;
    const int phase = (k + 611 * c) % kCycle;
    const int gap = 700 + 2150 * ((k / kCycle + c) % 3);
    if (phase >= kCycle - gap)
        return k % 5 == 0 ? -0.0F : 0.0F;
    return (0.2F + 0.1F * static_cast<float>((k / kCycle) % 4)) * std::sin(0.013F * static_cast<float>(k) + c);
}

TEST_F(PeakMeterTest, LevelsMatchThePlainPerSampleBallistics)
{
    struct Case
    {
        const char* name;
        double values[CPeakMeter::kParamsCount];
        int channels;
        int blockLength;
        // A channel that stays at zero without being marked silent.
        int zeroChannel = -1;
        float (*signal)(int, int) = PeakMeterTestSignal;
        int samples = 24000;
        // Through Measure, as an owning filter drives the meter: it reads
        // the plain streams in place and takes the channels in pairs.
        bool measured = false;
    };
    const Case cases[] = {
        {"defaults, stereo", {0, 0, 400, 1500, 15, 0, 0}, 2, 64},
        {"mono", {0, 0, 400, 1500, 15, 0, 0}, 1, 100},
        {"three channels (a pair and one alone)", {0, 0, 400, 1500, 15, 0, 0}, 3, 64},
        {"slow attack and a peak hold", {5, 2, 50, 10, 60, 0, 0}, 2, 33},
        {"no release, no meter hold", {0, 0, 0, 0, 15, 0, 0}, 3, 17},
        {"hold meter never falls", {1, 0, 3000, 0, 0, 0, 0}, 4, 512},
        {"one-sample blocks", {2, 1, 10, 5, 30, 0, 0}, 2, 1},
        {"fast release down to the snap to zero", {0, 0, 1, 0, 60, 0, 0}, 3, 1},
        {"defaults, blocks longer than a run", {0, 0, 400, 1500, 15, 0, 0}, 2, 600},
        {"defaults, blocks of seven", {0, 0, 400, 1500, 15, 0, 0}, 1, 7},
        {"defaults, one-sample blocks", {0, 0, 400, 1500, 15, 0, 0}, 2, 1},
        {"a short meter hold that runs out and falls", {0, 0, 400, 100, 15, 0, 0}, 2, 64},
        {"fast ballistics, blocks of 300", {0, 0, 30, 20, 60, 0, 0}, 3, 300},
        {"fast ballistics, blocks longer than two runs", {0, 0, 30, 20, 60, 0, 0}, 3, 1100},
        {"a meter hold of exactly one block", {0, 0, 100, 4, 60, 0, 0}, 2, 192},
        {"a channel of zeros past its meter hold", {0, 0, 400, 100, 15, 0, 0}, 2, 64, 1},
        {"bursts, defaults (past the meter hold)", {0, 0, 400, 1500, 15, 0, 0}, 2, 64, -1, BurstTestSignal, 200000},
        {"bursts, short meter hold, blocks of 512", {0, 0, 400, 20, 15, 0, 0}, 2, 512, -1, BurstTestSignal, 96000},
        {"bursts, fast fall, blocks of 100", {0, 0, 50, 10, 60, 0, 0}, 3, 100, -1, BurstTestSignal, 96000},
        {"bursts, slow release, blocks of 37", {0, 0, 3000, 6, 60, 0, 0}, 2, 37, -1, BurstTestSignal, 96000},
        {"bursts, meter hold shorter than a run", {0, 0, 400, 2, 60, 0, 0}, 2, 512, -1, BurstTestSignal, 96000},
        {"bursts, a meter that never falls", {0, 0, 400, 10, 0, 0, 0}, 2, 256, -1, BurstTestSignal, 96000},
        {"a steady tone caught as its hold runs out, blocks of 512", {0, 0, 400, 30, 15, 0, 0}, 2, 512, -1,
         ToneTestSignal, 48000},
        {"a steady tone caught as its hold runs out, blocks of 64", {0, 0, 400, 30, 15, 0, 0}, 3, 64, -1,
         ToneTestSignal, 48000},
        {"measured, spikes in every group, blocks of 64", {0, 0, 400, 1500, 15, 0, 0}, 2, 64, -1, SpikeTestSignal,
         120000, true},
        {"measured, spikes, blocks of 32", {0, 0, 400, 1500, 15, 0, 0}, 2, 32, -1, SpikeTestSignal, 120000, true},
        {"measured, spikes, blocks of 61 (padded)", {0, 0, 400, 1500, 15, 0, 0}, 2, 61, -1, SpikeTestSignal, 120000,
         true},
        {"measured, bursts past the meter hold", {0, 0, 400, 1500, 15, 0, 0}, 2, 64, -1, BurstTestSignal, 200000, true},
        {"measured, a tone caught as its hold runs out", {0, 0, 400, 30, 15, 0, 0}, 2, 64, -1, ToneTestSignal, 48000,
         true},
        {"measured, blocks of seven, a channel of zeros", {0, 0, 400, 1500, 15, 0, 0}, 2, 7, 1, PeakMeterTestSignal,
         24000, true},
        {"measured, a channel of zeros beside spikes, blocks of 64", {0, 0, 400, 1500, 15, 0, 0}, 2, 64, 0,
         SpikeTestSignal, 40000, true},
        {"measured, gaps of silence, blocks of 64", {0, 0, 400, 1500, 15, 0, 0}, 2, 64, -1, GapsTestSignal, 60000,
         true},
        {"measured, gaps of silence past a short meter hold, blocks of 61", {0, 0, 400, 100, 15, 0, 0}, 2, 61, -1,
         GapsTestSignal, 60000, true},
        {"gaps of silence past a short meter hold, blocks of 7", {0, 0, 400, 100, 15, 0, 0}, 3, 7, -1,
         GapsTestSignal, 40000},
    };
    ForEveryVectorWidth([&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            CPeakMeter meter(Settings(c.channels, false));
            Prepare(meter, c.values);
            CPlainMeterModel model(c.values, 48000.0, c.channels);
            const int zeroChannel = c.zeroChannel;
            const auto source = c.signal;
            const auto signal = [zeroChannel, source](int channel, int k) {
                return channel == zeroChannel ? 0.0F : source(channel, k);
            };
            const int length = c.blockLength;
            ExpectTheModelsLevels(
                meter, model, c.channels, signal, c.samples / length + 1, [length](int) { return length; }, c.measured);
            if (::testing::Test::HasFatalFailure())
                return;
            // The dB outputs are the linear levels through the public conversion.
            meter.ComputeOutputData();
            for (int channel = 0; channel < c.channels; ++channel)
                EXPECT_EQ(PeakMeterBits(meter.GetOutputParamsValues().GetValue(
                              channel * CPeakMeter::kOutputsPerChannel + CPeakMeter::kPeakHold)),
                          PeakMeterBits(CPeakMeter::ToDecibels(meter.GetLinearLevel(channel, CPeakMeter::kPeakHold),
                                                               -60.0, 0.0)));
        }
    });
}

// A slow rise to full scale and back, over 1200 samples: every sample of the
// rise attacks the envelope.
float RampTestSignal(int c, int k)
{
    const int phase = (k + 101 * c) % 2400;
    const float level = static_cast<float>(phase < 1200 ? phase : 2400 - phase) / 1200.0F;
    return (k % 2 == 0 ? 1.0F : -1.0F) * level;
}

// A quiet hum under rare loud clicks, the clicks one sample long.
float ClickTestSignal(int c, int k)
{
    if ((k + 13 * c) % 997 == 0)
        return c % 2 == 0 ? 0.9F : -0.7F;
    return 0.01F * std::sin(0.05F * static_cast<float>(k + c));
}

// Ballistics and a signal over some channels.
struct BallisticsCase
{
    const char* name;
    double values[CPeakMeter::kParamsCount];
    int channels;
    float (*signal)(int, int);
};

// Blocks of many sizes in turn, odd ones and ones shorter than a vector
// among them, against the plain per-sample ballistics: a block's form (the
// short-run form, the lanes, the per-sample steps) must not show in the
// levels.
TEST_F(PeakMeterTest, LevelsMatchThePlainBallisticsOverBlocksOfEverySize)
{
    const BallisticsCase cases[] = {
        {"defaults, mixed signal", {0, 0, 400, 1500, 15, 0, 0}, 2, PeakMeterTestSignal},
        {"defaults, bursts, five channels", {0, 0, 400, 1500, 15, 0, 0}, 5, BurstTestSignal},
        {"defaults, a slow rise and fall", {0, 0, 400, 1500, 15, 0, 0}, 3, RampTestSignal},
        {"defaults, clicks over a hum", {0, 0, 400, 1500, 15, 0, 0}, 1, ClickTestSignal},
        {"slow release, short meter hold, bursts", {0, 0, 3000, 5, 60, 0, 0}, 2, BurstTestSignal},
        {"release at the short-run form's edge, clicks", {0, 0, 30, 20, 60, 0, 0}, 4, ClickTestSignal},
        {"fast release, a slow rise and fall", {0, 0, 5, 2, 60, 0, 0}, 2, RampTestSignal},
        {"meter hold shorter than a block, mixed signal", {0, 0, 400, 1, 30, 0, 0}, 3, PeakMeterTestSignal},
    };
    const int sizes[] = {64, 1, 7, 8, 9, 63, 65, 3, 512, 31, 33, 2, 127, 129, 5, 600, 16, 17, 48, 57};
    ForEveryVectorWidth([&] {
        for (const BallisticsCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CPeakMeter meter(Settings(c.channels, false));
            Prepare(meter, c.values);
            CPlainMeterModel model(c.values, 48000.0, c.channels);
            ExpectTheModelsLevels(meter, model, c.channels, c.signal, 670, [&sizes](int block) {
                return sizes[static_cast<std::size_t>(block) % (sizeof sizes / sizeof sizes[0])];
            });
            if (::testing::Test::HasFatalFailure())
                return;
        }
    });
}

// The release coefficient of the meter and the model at 48 kHz.
double ReleaseAt48k(double milliseconds)
{
    return std::exp(-2.302585092994046 / (milliseconds * 48.0));
}

// Signals built for the bounds of the block form: where a block's largest
// magnitude lies, whether it ends the block, and where the envelope stands
// against it decide how much of the block the meter takes lines of. Each
// signal is defined block by block for blocks of `length` samples.
struct BoundsCase
{
    const char* name;
    double values[CPeakMeter::kParamsCount];
    int length;
    int blocks;
    // Sample k of block `block` for channel `channel`.
    float (*sample)(int channel, int block, int k, int length);
};

// Peaks at the edges of the meter's 64-sample blocks, counted from the end
// of the block (the last sample, the first and last of each block before
// it, the first sample), over a quieter tone, each a little lower or higher
// than the one before.
float EdgePeaks(int channel, int block, int k, int length)
{
    static const int kFromEnd[] = {1, 64, 65, 128, 129, 192, 256, 257, 384, 448, 449, 511, 512};
    const int count = sizeof kFromEnd / sizeof kFromEnd[0];
    const int at = length - kFromEnd[(block + 3 * channel) % count];
    const float level = 0.5F + 0.02F * static_cast<float>((block * 7 + channel) % 11) - 0.1F;
    if (k == at || (block % 5 == 0 && k == std::max(0, at - 200)))
        return (k % 2 == 0 ? 1.0F : -1.0F) * level;
    return 0.3F * std::sin(0.02F * static_cast<float>(block * length + k) + static_cast<float>(channel));
}

// Blocks that rise to their last sample, some with the same magnitude
// earlier in the block, some whose last sample is just below the largest,
// and now and then one that falls: a run's end at its peak, and runs near it.
float RisesToTheEnd(int channel, int block, int k, int length)
{
    const float top = 0.2F + 0.05F * static_cast<float>(block % 13) + 0.01F * static_cast<float>(channel);
    const float ramp = top * static_cast<float>(k + 1) / static_cast<float>(length);
    switch ((block + channel) % 6)
    {
    case 1: return k == length / 2 ? -top : ramp;             // the same magnitude earlier
    case 2: return k == length - 2 ? top * 1.0000001F : ramp; // just above, one before the end
    case 3: return top - ramp;                                // falls
    case 4: return k == length - 1 ? -top : ramp;             // a negative last sample
    default: return ramp;
    }
}

// A loud click, then blocks whose largest magnitude sits just at, above or
// below the envelope released through the block: the blocks that no sample
// attacks, and their neighbours.
float UnderTheRelease(int channel, int block, int k, int length)
{
    if (block % 4 == 0)
        return k == length - 1 ? 0.9F : 0.0F;
    // The envelope at the start of the block, released through the block
    // but for its last sample, as a float a step above or below.
    const double release = ReleaseAt48k(400.0);
    double envelope = 0.9;
    for (int b = 1; b < block % 4; ++b)
        envelope *= std::pow(release, length);
    const auto bound = static_cast<float>(envelope * std::pow(release, length - 1));
    const int steps[] = {-2, -1, 0, 1, 2, 40};
    const int step = steps[(block / 4 + channel) % 6];
    std::uint32_t bits;
    std::memcpy(&bits, &bound, sizeof bits);
    bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) + step);
    float level;
    std::memcpy(&level, &bits, sizeof level);
    return k == (block * 37 + channel * 11) % length ? level : level * 0.5F;
}

// Noise whose level falls block by block and then jumps: a scan that must
// take the whole block several times running, then blocks it ends early.
float FallsAndJumps(int channel, int block, int k, int length)
{
    const double level = std::pow(0.97, block % 9);
    const auto noise = static_cast<float>(std::sin(12.9898 * (block * length + k) + 78.233 * channel) * 43758.5453);
    return static_cast<float>(level) * (noise - std::floor(noise) - 0.5F) * 1.6F;
}

// Stretches of blocks whose largest sample comes early, over louder noise
// than the envelope's fall through the block leaves out: the scan of the
// bounds must take the whole run, block after block, until the meter pauses
// its scans for longer and longer; then stretches whose largest sample comes
// near the end, where a scan stops at once and the pauses end.
float EarlyThenLatePeaks(int channel, int block, int k, int length)
{
    const bool early = block % 56 < 36;
    const int at = early ? std::min(10 + channel, length - 2) : length - 20 - channel;
    if (k == at)
        return early ? 0.9F : -0.95F;
    const auto noise = static_cast<float>(std::sin(12.9898 * (block * length + k) + 78.233 * channel) * 43758.5453);
    return 1.76F * (noise - std::floor(noise) - 0.5F);
}

// The bounds of the block form leave out lines that cannot be the largest
// and sums a shortcut stands for: the levels they give are the plain
// ballistics' at every edge of those bounds, in every copy of the
// arithmetic.
TEST_F(PeakMeterTest, LevelsMatchThePlainBallisticsAtTheBoundsOfTheBlockForm)
{
    const BoundsCase cases[] = {
        {"peaks at the block edges, blocks of 512", {0, 0, 400, 1500, 15, 0, 0}, 512, 240, EdgePeaks},
        {"peaks at the block edges, blocks of 449", {0, 0, 400, 1500, 15, 0, 0}, 449, 240, EdgePeaks},
        {"peaks at the block edges, blocks of 257", {0, 0, 400, 1500, 15, 0, 0}, 257, 240, EdgePeaks},
        {"peaks at the block edges, blocks of 130", {0, 0, 400, 1500, 15, 0, 0}, 130, 240, EdgePeaks},
        {"peaks at the block edges, blocks of 65", {0, 0, 400, 1500, 15, 0, 0}, 65, 240, EdgePeaks},
        {"peaks at the block edges, fast release", {0, 0, 5, 20, 60, 0, 0}, 512, 240, EdgePeaks},
        {"peaks at the block edges, slow release", {0, 0, 3000, 1500, 15, 0, 0}, 320, 240, EdgePeaks},
        {"rises to the end, blocks of 64", {0, 0, 400, 1500, 15, 0, 0}, 64, 400, RisesToTheEnd},
        {"rises to the end, blocks of 37", {0, 0, 400, 1500, 15, 0, 0}, 37, 400, RisesToTheEnd},
        {"rises to the end, blocks of 8", {0, 0, 400, 1500, 15, 0, 0}, 8, 400, RisesToTheEnd},
        {"rises to the end, blocks of 5", {0, 0, 400, 1500, 15, 0, 0}, 5, 400, RisesToTheEnd},
        {"rises to the end, blocks of 512", {0, 0, 400, 1500, 15, 0, 0}, 512, 200, RisesToTheEnd},
        {"rises to the end, blocks of 200", {0, 0, 400, 1500, 15, 0, 0}, 200, 200, RisesToTheEnd},
        {"rises to the end, short meter hold", {0, 0, 400, 3, 60, 0, 0}, 64, 400, RisesToTheEnd},
        {"under the release, blocks of 512", {0, 0, 400, 1500, 15, 0, 0}, 512, 240, UnderTheRelease},
        {"under the release, blocks of 100", {0, 0, 400, 1500, 15, 0, 0}, 100, 240, UnderTheRelease},
        {"under the release, blocks of 64", {0, 0, 400, 1500, 15, 0, 0}, 64, 240, UnderTheRelease},
        {"falls and jumps, blocks of 512", {0, 0, 400, 1500, 15, 0, 0}, 512, 200, FallsAndJumps},
        {"falls and jumps, blocks of 300", {0, 0, 400, 50, 60, 0, 0}, 300, 200, FallsAndJumps},
        {"early then late peaks, blocks of 512", {0, 0, 400, 1500, 15, 0, 0}, 512, 170, EarlyThenLatePeaks},
        {"early then late peaks, blocks of 200", {0, 0, 400, 1500, 15, 0, 0}, 200, 170, EarlyThenLatePeaks},
        {"early then late peaks, blocks of 129", {0, 0, 400, 50, 60, 0, 0}, 129, 170, EarlyThenLatePeaks},
    };
    ForEveryVectorWidth([&] {
        for (const BoundsCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A pair and one channel alone.
            constexpr int kChannels = 3;
            CPeakMeter meter(Settings(kChannels, false));
            Prepare(meter, c.values);
            CPlainMeterModel model(c.values, 48000.0, kChannels);
            const int length = c.length;
            const auto sample = c.sample;
            ExpectTheModelsLevels(
                meter, model, kChannels,
                [length, sample](int channel, int k) { return sample(channel, k / length, k % length, length); },
                c.blocks, [length](int) { return length; });
            if (::testing::Test::HasFatalFailure())
                return;
        }
    });
}

// Ballistics changed between blocks, the release among them, while a signal
// runs through blocks of several sizes: the tables that every block form
// reads must follow each change, the channels' state carrying over.
TEST_F(PeakMeterTest, LevelsFollowBallisticsChangedBetweenBlocks)
{
    struct Change
    {
        int param;
        double value;
    };
    const Change changes[] = {{CPeakMeter::kRelease, 30},    {CPeakMeter::kRelease, 3000},
                              {CPeakMeter::kMeterHold, 20},  {CPeakMeter::kRelease, 5},
                              {CPeakMeter::kHoldResetSpeed, 60}, {CPeakMeter::kRelease, 400},
                              {CPeakMeter::kMeterHold, 1500}, {CPeakMeter::kRelease, 150}};
    const int sizes[] = {512, 64, 300, 7, 128, 600, 33};
    constexpr int kBlocksPerChange = 40;
    const BallisticsCase cases[] = {
        {"bursts", {0, 0, 400, 1500, 15, 0, 0}, 2, BurstTestSignal},
        {"a steady tone", {0, 0, 400, 1500, 15, 0, 0}, 3, ToneTestSignal},
        {"a slow rise and fall", {0, 0, 400, 1500, 15, 0, 0}, 2, RampTestSignal},
    };
    ForEveryVectorWidth([&] {
        for (const BallisticsCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            double values[CPeakMeter::kParamsCount];
            std::copy(std::begin(c.values), std::end(c.values), values);
            CPeakMeter meter(Settings(c.channels, false));
            Prepare(meter, values);
            CPlainMeterModel model(values, 48000.0, c.channels);
            int position = 0;
            for (const Change& change : changes)
            {
                SCOPED_TRACE("parameter " + std::to_string(change.param) + " at " + std::to_string(change.value));
                SetParam(meter, change.param, change.value);
                values[change.param] = change.value;
                model.SetBallistics(values, 48000.0);
                const int start = position;
                const auto signal = c.signal;
                const auto blockSize = [&sizes](int block) {
                    return sizes[static_cast<std::size_t>(block) % (sizeof sizes / sizeof sizes[0])];
                };
                ExpectTheModelsLevels(
                    meter, model, c.channels, [start, signal](int channel, int k) { return signal(channel, start + k); },
                    kBlocksPerChange, blockSize);
                if (::testing::Test::HasFatalFailure())
                    return;
                for (int block = 0; block < kBlocksPerChange; ++block)
                    position += blockSize(block);
            }
        }
    });
}

// An owner that measures blocks directly reads the levels that Process
// gives, through every form of the meter; too few streams measure nothing.
TEST_F(PeakMeterTest, MeasureGivesTheLevelsOfProcess)
{
    const BallisticsCase cases[] = {
        {"defaults, a pair and one alone", {0, 0, 400, 1500, 15, 0, 0}, 3, BurstTestSignal},
        {"a short meter hold, mixed signal", {0, 0, 400, 20, 15, 0, 0}, 2, PeakMeterTestSignal},
        {"slow attack and a peak hold", {5, 2, 50, 10, 60, 0, 0}, 2, PeakMeterTestSignal},
    };
    const int sizes[] = {64, 7, 512, 65, 1, 600, 33};
    ForEveryVectorWidth([&] {
        for (const BallisticsCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CPeakMeter processed(Settings(c.channels, false));
            CPeakMeter measured(Settings(c.channels, false));
            Prepare(processed, c.values);
            Prepare(measured, c.values);
            int position = 0;
            for (int block = 0; block < 300; ++block)
            {
                const int n = sizes[static_cast<std::size_t>(block) % (sizeof sizes / sizeof sizes[0])];
                const int start = position;
                const auto signal = c.signal;
                auto in = MakeStreams(c.channels, n,
                                      [start, signal](int channel, int k) { return signal(channel, start + k); });
                auto out = MakeZeroStreams(0, n);
                processed.Process(MakeBlock(in.get(), out.get(), n));
                measured.Measure(in->GetStreams(), n);
                position += n;
                for (int channel = 0; channel < c.channels; ++channel)
                    for (const auto kind :
                         {CPeakMeter::kPeak, CPeakMeter::kPeakHold, CPeakMeter::kPeakMax, CPeakMeter::kClipped})
                        ASSERT_EQ(PeakMeterBits(processed.GetLinearLevel(channel, kind)),
                                  PeakMeterBits(measured.GetLinearLevel(channel, kind)))
                            << "block " << block << ", channel " << channel << " output " << kind;
            }
        }
    });
    CPeakMeter meter(Settings(3, false));
    Prepare(meter);
    auto two = MakeStreams(2, 64, [](int, int) { return 0.5F; });
    meter.Measure(two->GetStreams(), 64);
    EXPECT_EQ(meter.GetLinearLevel(0, CPeakMeter::kPeak), 0.0);
}

// Blocks of the sizes that hosts use and odd ones, through every form of the
// meter and through Measure, on the heap not once.
TEST_F(PeakMeterTest, BlocksOfEverySizeDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CPeakMeter meter(Settings(3, false));
    Prepare(meter);
    SetParam(meter, CPeakMeter::kMeterHold, 2.0);
    std::vector<std::unique_ptr<Orvex::Audio::CAudioData>> blocks;
    const int sizes[] = {64, 7, 65, 1, 512, 600, 33};
    std::vector<std::unique_ptr<Orvex::Audio::CAudioData>> zeros;
    for (const int n : sizes)
    {
        blocks.push_back(MakeStreams(3, n, [n](int c, int k) { return BurstTestSignal(c, k * 37 + n); }));
        zeros.push_back(MakeStreams(3, n, [](int, int) { return 0.0F; }));
    }
    // A stereo meter over two of the three streams: Measure's pair of
    // plain streams.
    CPeakMeter pair(Settings(2, false));
    Prepare(pair);
    auto out = MakeZeroStreams(0, 600);
    OrvexTest::CScopedAllocationCounter counter;
    for (int round = 0; round < 40; ++round)
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            meter.Process(MakeBlock(blocks[i].get(), out.get(), sizes[i]));
            meter.Measure(blocks[i]->GetStreams(), sizes[i]);
            pair.Measure(blocks[i]->GetStreams(), sizes[i]);
            // Zeros not marked silent, twice: the second time the
            // channels' last runs were zeros too.
            for (int twice = 0; twice < 2; ++twice)
                pair.Measure(zeros[i]->GetStreams(), sizes[i]);
        }
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
}

// Streams of any kind behind the interface, for a meter's block.
class CStreamPointers : public Orvex::Containers::IConstVector<IAudioStream>
{
public:
    explicit CStreamPointers(std::vector<const IAudioStream*> streams) : m_streams(std::move(streams)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    const IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    std::vector<const IAudioStream*> m_streams;
};

// The plain stream and the usual vectors of them are read by the meter
// without their interfaces: each kind of
// stream, a spaced and an offset one, and a lazy stream marked silent whose
// samples are cleared only when read, give the levels of the same samples
// in a plain stream.
TEST_F(PeakMeterTest, EveryKindOfStreamGivesTheLevelsOfItsSamples)
{
    constexpr int kLength = 64;
    std::vector<float> samples(kLength);
    std::vector<float> spaced(2 * kLength + 3, 9.0F);
    for (int k = 0; k < kLength; ++k)
    {
        samples[static_cast<std::size_t>(k)] = BurstTestSignal(0, k);
        spaced[static_cast<std::size_t>(3 + 2 * k)] = samples[static_cast<std::size_t>(k)];
    }
    std::vector<float> loud(kLength, 0.9F);
    CAudioStream plain(samples.data(), kLength);
    CAudioStream spacedStream(spaced.data(), kLength, 3, 2);
    CDynamicAudioStream dynamic(kLength);
    std::copy(samples.begin(), samples.end(), dynamic.GetWriteSamples());
    std::vector<float> stale(kLength, 0.9F);
    CAudioStream cleared(stale.data(), kLength);
    cleared.SetLazyClear(true);
    cleared.SetSilent(true);
    std::vector<float> zeros(kLength, 0.0F);
    CAudioStream zero(zeros.data(), kLength);

    struct Case
    {
        const char* name;
        const IAudioStream* stream;
        const IAudioStream* reference;
    };
    const Case cases[] = {
        {"spaced and offset", &spacedStream, &plain},
        {"another kind of stream", &dynamic, &plain},
        {"lazy and silent", &cleared, &zero},
    };
    ForEveryVectorWidth([&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            CPeakMeter meter(Settings(2, false));
            CPeakMeter reference(Settings(2, false));
            Prepare(meter);
            Prepare(reference);
            // A loud block first, so that the block under test starts
            // above the floor and a silent stream is read, not skipped.
            CAudioStream first(loud.data(), kLength);
            const CStreamPointers warm({&first, &first});
            meter.Measure(warm, kLength);
            reference.Measure(warm, kLength);
            for (int block = 0; block < 3; ++block)
            {
                meter.Measure(CStreamPointers({c.stream, &plain}), kLength);
                reference.Measure(CStreamPointers({c.reference, &plain}), kLength);
            }
            for (int channel = 0; channel < 2; ++channel)
                for (const auto kind :
                     {CPeakMeter::kPeak, CPeakMeter::kPeakHold, CPeakMeter::kPeakMax, CPeakMeter::kClipped})
                    EXPECT_EQ(PeakMeterBits(meter.GetLinearLevel(channel, kind)),
                              PeakMeterBits(reference.GetLinearLevel(channel, kind)))
                        << "channel " << channel << " output " << kind;
        }
    });
    // The cleared stream's samples were zeroed when the meter read them.
    EXPECT_EQ(stale[0], 0.0F);

    // The plug-in layers' vector of streams and a window into the program's
    // own read as any other, from the window's first stream; one with too
    // few streams measures nothing.
    CAudioStream pair[2] = {CAudioStream(samples.data(), kLength), CAudioStream(loud.data(), kLength)};
    using ProgramStreams = Orvex::Core::TNCDynamicVector<CAudioStream>;
    using ProgramView = Orvex::Containers::TVectorAdapter<CAudioStream, IAudioStream, ProgramStreams>;
    ProgramStreams program(4);
    std::vector<float> before(kLength, 0.7F);
    program[0].SetBuffer(before.data(), 0, false);
    program[0].SetLength(kLength);
    for (int i = 0; i < 2; ++i)
    {
        program[i + 1].SetBuffer(i == 0 ? samples.data() : loud.data(), 0, false);
        program[i + 1].SetLength(kLength);
    }
    const CAudioStreams layers(2, pair);
    const CAudioStreams single(1, pair);
    const ProgramView window(&program, 1, 2);
    const ProgramView lastOnly(&program, 3, 2);
    const struct
    {
        const char* name;
        const ConstStreamVector* streams;
        const ConstStreamVector* tooFew;
    } vectors[] = {{"the plug-in layers' vector", &layers, &single}, {"a window into the program's", &window, &lastOnly}};
    for (const auto& v : vectors)
    {
        SCOPED_TRACE(v.name);
        CPeakMeter meter(Settings(2, false));
        CPeakMeter reference(Settings(2, false));
        Prepare(meter);
        Prepare(reference);
        meter.Measure(*v.tooFew, kLength);
        EXPECT_EQ(meter.GetLinearLevel(0, CPeakMeter::kPeakMax), 0.0);
        for (int block = 0; block < 3; ++block)
        {
            meter.Measure(*v.streams, kLength);
            reference.Measure(CStreamPointers({&pair[0], &pair[1]}), kLength);
        }
        for (int channel = 0; channel < 2; ++channel)
            for (const auto kind : {CPeakMeter::kPeak, CPeakMeter::kPeakHold, CPeakMeter::kPeakMax})
                EXPECT_EQ(PeakMeterBits(meter.GetLinearLevel(channel, kind)),
                          PeakMeterBits(reference.GetLinearLevel(channel, kind)))
                    << "channel " << channel << " output " << kind;
        EXPECT_GT(meter.GetLinearLevel(1, CPeakMeter::kPeakMax), 0.0);
    }
}

// A channel at rest below the floor whose stream is marked silent is passed
// over, its levels kept to the bit, however its streams come and whatever
// the block's length; the other channel of the pair is measured.
TEST_F(PeakMeterTest, SilentStreamsAtRestArePassedOver)
{
    const int lengths[] = {64, 7, 512};
    for (const int length : lengths)
    {
        SCOPED_TRACE(length);
        std::vector<float> quiet(static_cast<std::size_t>(length), 0.0005F);
        std::vector<float> loud(static_cast<std::size_t>(length), 0.5F);
        std::vector<float> louder(static_cast<std::size_t>(length), 0.8F);
        std::vector<float> gone(static_cast<std::size_t>(length), 0.0F);
        CAudioStream rest[2] = {CAudioStream(quiet.data(), length), CAudioStream(loud.data(), length)};
        CAudioStream silent[2] = {CAudioStream(gone.data(), length), CAudioStream(louder.data(), length)};
        silent[0].SetSilent(true);
        const CAudioStreams restLayers(2, rest);
        const CAudioStreams silentLayers(2, silent);
        const CStreamPointers restPointers({&rest[0], &rest[1]});
        const CStreamPointers silentPointers({&silent[0], &silent[1]});
        const struct
        {
            const char* name;
            const ConstStreamVector* rest;
            const ConstStreamVector* silent;
        } ways[] = {{"the plug-in layers' vector", &restLayers, &silentLayers},
                    {"streams behind the interface", &restPointers, &silentPointers}};
        for (const auto& way : ways)
        {
            SCOPED_TRACE(way.name);
            CPeakMeter meter(Settings(2, false));
            Prepare(meter);
            meter.Measure(*way.rest, length);
            const double envelope = meter.GetLinearLevel(0, CPeakMeter::kPeak);
            const double hold = meter.GetLinearLevel(0, CPeakMeter::kPeakHold);
            ASSERT_GT(envelope, 0.0);
            ASSERT_LT(hold, 0.001);
            meter.Measure(*way.silent, length);
            EXPECT_EQ(PeakMeterBits(meter.GetLinearLevel(0, CPeakMeter::kPeak)), PeakMeterBits(envelope));
            EXPECT_EQ(PeakMeterBits(meter.GetLinearLevel(0, CPeakMeter::kPeakHold)), PeakMeterBits(hold));
            EXPECT_NEAR(meter.GetLinearLevel(1, CPeakMeter::kPeakHold), static_cast<double>(0.8F), 1e-9);
        }
    }
}

// Long blocks of spaced and offset streams take the block form's bounds as
// plain streams do: the same levels, bit for bit.
TEST_F(PeakMeterTest, SpacedStreamsOfLongBlocksGiveTheLevelsOfTheirSamples)
{
    for (const int length : {512, 300, 65})
    {
        SCOPED_TRACE("blocks of " + std::to_string(length));
        ForEveryVectorWidth([&] {
            CPeakMeter meter(Settings(2, false));
            CPeakMeter reference(Settings(2, false));
            Prepare(meter);
            Prepare(reference);
            for (int block = 0; block < 60; ++block)
            {
                std::vector<float> samples[2];
                std::vector<float> spaced[2];
                for (int c = 0; c < 2; ++c)
                {
                    spaced[c].assign(static_cast<std::size_t>(3 * length + 5), 7.0F);
                    for (int k = 0; k < length; ++k)
                    {
                        const float value =
                            block % 3 == 0 ? RisesToTheEnd(c, block, k, length) : EdgePeaks(c, block, k, length);
                        samples[c].push_back(value);
                        spaced[c][static_cast<std::size_t>(5 + 3 * k)] = value;
                    }
                }
                CAudioStream plain[2] = {CAudioStream(samples[0].data(), length),
                                         CAudioStream(samples[1].data(), length)};
                CAudioStream stepped[2] = {CAudioStream(spaced[0].data(), length, 5, 3),
                                           CAudioStream(spaced[1].data(), length, 5, 3)};
                meter.Measure(CStreamPointers({&stepped[0], &stepped[1]}), length);
                reference.Measure(CStreamPointers({&plain[0], &plain[1]}), length);
                for (int channel = 0; channel < 2; ++channel)
                    for (const auto kind :
                         {CPeakMeter::kPeak, CPeakMeter::kPeakHold, CPeakMeter::kPeakMax, CPeakMeter::kClipped})
                        ASSERT_EQ(PeakMeterBits(meter.GetLinearLevel(channel, kind)),
                                  PeakMeterBits(reference.GetLinearLevel(channel, kind)))
                            << "block " << block << ", channel " << channel << " output " << kind;
            }
        });
    }
}

TEST_F(PeakMeterTest, LinearLevelsOutsideTheChannelsReadZero)
{
    CPeakMeter meter(Settings(2));
    Prepare(meter);
    Feed(meter, 0.5F);
    EXPECT_EQ(meter.GetLinearLevel(0, CPeakMeter::kPeak), 0.5);
    EXPECT_EQ(meter.GetLinearLevel(-1, CPeakMeter::kPeak), 0.0);
    EXPECT_EQ(meter.GetLinearLevel(2, CPeakMeter::kPeakHold), 0.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(0.0, -60.0, 0.0), -60.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(4.0, -60.0, 0.0), 0.0);
}

// The conversion takes no library logarithm: it must agree with one over the
// whole range of doubles, at the mantissa's fold (sqrt 2) and around 1.
TEST(PeakMeterDecibelsTest, AgreeWithTheLibraryLogarithm)
{
    constexpr double kFloor = -100000.0;
    constexpr double kCeiling = 100000.0;
    std::vector<double> values = {1.0,
                                  0.5,
                                  2.0,
                                  std::sqrt(2.0),
                                  std::nextafter(std::sqrt(2.0), 0.0),
                                  std::nextafter(std::sqrt(2.0), 2.0),
                                  std::sqrt(0.5),
                                  std::nextafter(1.0, 0.0),
                                  std::nextafter(1.0, 2.0),
                                  1.0 + 1e-9,
                                  1.0 - 1e-9,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min() / 3.0,
                                  std::numeric_limits<double>::max(),
                                  1e-5,
                                  0.001,
                                  0.7071,
                                  0.999,
                                  1.5,
                                  7.25};
    // Every binade's ends and a few points inside it.
    for (int e = -1074; e <= 1023; e += 7)
        for (const double m : {1.0, 1.2, 1.41, 1.42, 1.9999})
            values.push_back(std::ldexp(m, e));
    for (const double x : values)
    {
        if (!(x > 0.0) || !std::isfinite(x))
            continue;
        EXPECT_NEAR(CPeakMeter::ToDecibels(x, kFloor, kCeiling), 20.0 * std::log10(x), 1e-9) << x;
    }
    EXPECT_EQ(CPeakMeter::ToDecibels(1.0, -60.0, 0.0), 0.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(-0.5, -60.0, 0.0), -60.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(std::numeric_limits<double>::quiet_NaN(), -60.0, 6.0), -60.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(std::numeric_limits<double>::infinity(), -60.0, 6.0), 6.0);
    EXPECT_EQ(CPeakMeter::ToDecibels(std::numeric_limits<double>::denorm_min(), -60.0, 6.0), -60.0);
}

} // namespace
