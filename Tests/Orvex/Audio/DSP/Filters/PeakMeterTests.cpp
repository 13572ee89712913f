#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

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

} // namespace
