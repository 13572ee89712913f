/*
 * Checks gain and phase responses of first-order and second-order filter stages, and of a cascade
 * that multiplies their gains. The first half evaluates them directly, against the complex
 * transfer function, hand-worked values or each other, with attention to zero rate, Nyquist,
 * negative and NaN frequencies. The second half writes objects to a store, reloads it and reads
 * them back, once per store kind. Full reads replace absent values with defaults and report
 * failure, whereas incremental reads accept the gaps.
 */
#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CBiquadPhaseShift.h"
#include "Orvex/Math/Audio/DSP/Functions/CFilterCascadeGainResponse.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadPhaseShift.h"
#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include "Orvex/Math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP::Functions;
using Orvex::Math::IFunction;
using OrvexTests::EStoreKind;

constexpr double kPi = 3.141592653589793;

// The feedback coefficients are added in the recursion, so the denominator is 1 - a1 z^-1 - a2
// z^-2. Coefficients written for the form with plus signs must be negated before they are passed
// in.
CBiquadGain MakeBiquad(double b0, double b1, double b2, double a1, double a2, double invSampleRate)
{
    CBiquadGain biquad;
    biquad.inputCoeff0 = b0;
    biquad.inputCoeff1 = b1;
    biquad.inputCoeff2 = b2;
    biquad.outputCoeff1 = a1;
    biquad.outputCoeff2 = a2;
    biquad.invSampleRate = invSampleRate;
    return biquad;
}

CMonoQuadGain MakeMonoQuad(double b0, double b1, double a1, double invSampleRate)
{
    CMonoQuadGain stage;
    stage.inputCoeff0 = b0;
    stage.inputCoeff1 = b1;
    stage.outputCoeff1 = a1;
    stage.invSampleRate = invSampleRate;
    return stage;
}

// At a rate of 44100 the list covers zero, the band below Nyquist, Nyquist itself at 22050, a
// value above it and a negative one, so loops over it also reach the clamping branches.
const double kFrequencies[] = {0.0, 20.0, 440.0, 1000.0, 11025.0, 22050.0, 30000.0, -100.0};

TEST(FilterResponse, DefaultsPassOrBlockEverything)
{
    const CBiquadGain gain;
    const CBiquadPhaseShift phase;
    const CMonoQuadGain monoGain;
    const CFilterCascadeGainResponse empty;
    CFilterCascadeGainResponse oddOnly;
    // A default odd stage has zero input coefficients, so turning it on silences the cascade,
    // whereas an empty cascade is an empty product and gives 1.
    oddOnly.useOddStage = true;
    for (double invSampleRate : {0.0, 1.0 / 44100.0, 1.0 / 8000.0})
    {
        CBiquadGain g = gain;
        g.invSampleRate = invSampleRate;
        CBiquadPhaseShift p;
        p.invSampleRate = invSampleRate;
        for (double f : kFrequencies)
        {
            EXPECT_EQ(g.Evaluate(f), 1.0) << f;
            EXPECT_EQ(p.Evaluate(f), 0.0) << f;
            EXPECT_EQ(monoGain.Evaluate(f), 0.0) << f;
            EXPECT_EQ(empty.Evaluate(f), 1.0) << f;
            EXPECT_EQ(oddOnly.Evaluate(f), 0.0) << f;
        }
    }
}

TEST(FilterResponse, AngleInTurnsCoversEveryQuadrant)
{
    using FrequencyResponseMath::AngleInTurns;
    struct SCase
    {
        double u, v, turns;
    };
    // Results lie in [0, 1), so angles below the axis wrap: (0, -1) gives 0.75 and not -0.25. The
    // entry with v = -0.0 matters because atan2 returns -pi there, which still has to come out as
    // 0.5. The zero vector and NaN have no angle and give 0.
    const SCase cases[] = {{1.0, 0.0, 0.0},   {-1.0, 0.0, 0.5},   {-1.0, -0.0, 0.5},
                           {0.0, -1.0, 0.75}, {0.0, 1.0, 0.25},   {0.0, 0.0, 0.0},
                           {1.0, 1.0, 0.125}, {1.0, -1.0, 0.875}, {std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0}};
    for (const SCase& c : cases)
        EXPECT_DOUBLE_EQ(AngleInTurns(c.u, c.v), c.turns) << c.u << ", " << c.v;
}

// The gain against |H(e^jw)| computed with complex numbers, for random stable
// and unstable sections below Nyquist.
TEST(FilterResponse, BiquadGainMatchesTheTransferFunction)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<double> coefficient(-1.5, 1.5);
    const double invSampleRate = 1.0 / 48000.0;
    for (int n = 0; n < 50; ++n)
    {
        // C++ leaves the order of argument evaluation open, so the same seed may build different
        // sections on different compilers. That does no harm, because the expected value is worked
        // out from the coefficients stored in the stage.
        const CBiquadGain biquad = MakeBiquad(coefficient(random), coefficient(random), coefficient(random),
                                              coefficient(random), coefficient(random), invSampleRate);
        for (double f : {10.0, 500.0, 3000.0, 12000.0, 23999.0})
        {
            // This is z^-1 on the unit circle, e^(-jw) with w = 2 pi f / sample rate. Squaring it
            // gives the two-sample delay.
            const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f * invSampleRate);
            const std::complex<double> h =
                (biquad.inputCoeff0 + biquad.inputCoeff1 * z1 + biquad.inputCoeff2 * z1 * z1) /
                (1.0 - biquad.outputCoeff1 * z1 - biquad.outputCoeff2 * z1 * z1);
            // The tolerance grows with the gain: near a pole |H| is large and a fixed bound would
            // fail on rounding alone, while the added 1 keeps the bound above zero for tiny gains.
            EXPECT_NEAR(biquad.Evaluate(f), std::abs(h), 1e-9 * (1.0 + std::abs(h))) << n << " " << f;
        }
        const CMonoQuadGain mono =
            MakeMonoQuad(coefficient(random), coefficient(random), coefficient(random), invSampleRate);
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * 1000.0 * invSampleRate);
        const std::complex<double> h = (mono.inputCoeff0 + mono.inputCoeff1 * z1) / (1.0 - mono.outputCoeff1 * z1);
        EXPECT_NEAR(mono.Evaluate(1000.0), std::abs(h), 1e-9 * (1.0 + std::abs(h)));
    }
}

TEST(FilterResponse, ZeroSampleRateEvaluatesAtDC)
{
    // With invSampleRate at 0 the angle is 0 for each frequency, so z is 1 and the coefficients
    // just add up: 1.25 / 0.25 = 5.
    const CBiquadGain biquad = MakeBiquad(0.5, 0.25, -2.0, 0.5, 0.75, 0.0);
    for (double f : kFrequencies)
        EXPECT_DOUBLE_EQ(biquad.Evaluate(f), std::fabs(0.5 + 0.25 - 2.0) / std::fabs(1.0 - 0.5 - 0.75));
}

TEST(FilterResponse, NyquistClampsTheGainAndEndsThePhase)
{
    const double invSampleRate = 1.0 / 1000.0;
    CBiquadGain gain = MakeBiquad(0.3, 0.6, 0.1, 0.2, -0.3, invSampleRate);
    CBiquadPhaseShift phase;
    phase.inputCoeff0 = 0.3;
    phase.inputCoeff1 = 0.6;
    phase.inputCoeff2 = 0.1;
    phase.invSampleRate = invSampleRate;
    // Nyquist is 500 at this rate of 1000. Higher frequencies must return exactly this gain, and
    // NaN must end in the same branch, so a rewritten comparison has to keep sending NaN to the
    // clamp. The phase differs: above Nyquist, and for NaN, it drops to 0 instead of holding its
    // last value.
    const double atNyquist = gain.Evaluate(500.0);
    EXPECT_EQ(gain.Evaluate(500.0001), atNyquist);
    EXPECT_EQ(gain.Evaluate(1e9), atNyquist);
    EXPECT_EQ(gain.Evaluate(std::numeric_limits<double>::quiet_NaN()), atNyquist);
    EXPECT_NE(phase.Evaluate(499.0), 0.0);
    EXPECT_EQ(phase.Evaluate(500.0001), 0.0);
    EXPECT_EQ(phase.Evaluate(std::numeric_limits<double>::quiet_NaN()), 0.0);
    for (double f : {10.0, 250.0, 499.0})
        EXPECT_DOUBLE_EQ(gain.Evaluate(-f), gain.Evaluate(f)) << f;

    CMonoQuadPhaseShift mono;
    mono.inputCoeff0 = 1.0;
    mono.inputCoeff1 = 1.0;
    mono.invSampleRate = invSampleRate;
    // At 250 of 1000 the vector is (1, 1), an angle of an eighth of a turn. The transfer function
    // itself is 1 - j there, so a lag is reported as a positive number.
    EXPECT_DOUBLE_EQ(mono.Evaluate(250.0), 0.125) << "the angle of (1 + cos w, sin w) at w = pi / 2";
    EXPECT_EQ(mono.Evaluate(600.0), 0.0);
}

TEST(FilterResponse, CascadeMultipliesEveryStage)
{
    CFilterCascadeGainResponse cascade;
    cascade.biquads.Add(MakeBiquad(0.5, 0.2, 0.1, 0.3, -0.2, 1.0 / 44100.0));
    // The second stage has half the sample rate of the first, so its gain already clamps above
    // 11025. The product is right only if each stage uses its own rate.
    cascade.biquads.Add(MakeBiquad(2.0, -0.4, 0.3, -0.1, 0.05, 1.0 / 22050.0));
    cascade.oddFilter = MakeMonoQuad(0.7, 0.3, 0.4, 1.0 / 44100.0);
    for (double f : kFrequencies)
    {
        const double stages = cascade.biquads[0].Evaluate(f) * cascade.biquads[1].Evaluate(f);
        cascade.useOddStage = false;
        EXPECT_DOUBLE_EQ(cascade.Evaluate(f), stages) << f;
        cascade.useOddStage = true;
        EXPECT_DOUBLE_EQ(cascade.Evaluate(f), cascade.oddFilter.Evaluate(f) * stages) << f;
    }
    std::unique_ptr<IFunction> clone(cascade.Clone());
    // Emptying the source shows that the clone has its own stages. The source is now the odd
    // filter alone, as useOddStage was left true by the loop, while the clone still multiplies in
    // both biquads.
    cascade.biquads.SetSize(0, true);
    EXPECT_NE(clone->Evaluate(440.0), cascade.Evaluate(440.0));
}

std::vector<std::unique_ptr<IFunction>> SampleResponses()
{
    std::vector<std::unique_ptr<IFunction>> samples;
    samples.emplace_back(new CBiquadGain(MakeBiquad(0.5, 0.2, 0.1, 0.3, -0.2, 1.0 / 44100.0)));
    auto* phase = new CBiquadPhaseShift();
    phase->inputCoeff1 = 0.5;
    phase->outputCoeff2 = -0.25;
    phase->invSampleRate = 1.0 / 48000.0;
    samples.emplace_back(phase);
    samples.emplace_back(new CMonoQuadGain(MakeMonoQuad(0.7, 0.3, 0.4, 1.0 / 44100.0)));
    auto* monoPhase = new CMonoQuadPhaseShift();
    monoPhase->inputCoeff0 = 1.0;
    monoPhase->inputCoeff1 = -0.5;
    monoPhase->outputCoeff1 = 0.25;
    monoPhase->invSampleRate = 1.0 / 8000.0;
    samples.emplace_back(monoPhase);
    auto* cascade = new CFilterCascadeGainResponse();
    cascade->biquads.Add(MakeBiquad(0.5, 0.2, 0.1, 0.3, -0.2, 1.0 / 44100.0));
    cascade->biquads.Add(MakeBiquad(2.0, -0.4, 0.3, -0.1, 0.05, 1.0 / 22050.0));
    cascade->useOddStage = true;
    cascade->oddFilter = MakeMonoQuad(0.7, 0.3, 0.4, 1.0 / 44100.0);
    samples.emplace_back(cascade);
    return samples;
}

class FilterResponseStore : public testing::TestWithParam<EStoreKind>
{
};

TEST_P(FilterResponseStore, RoundTripThroughTheFactory)
{
    // A new store for each sample lets them all use the name "f". Reload has to come between
    // writing and reading.
    for (const auto& sample : SampleResponses())
    {
        SCOPED_TRACE(sample->GetClassGUID());
        auto store = OrvexTests::MakeStore(GetParam());
        const Orvex::Serialization::CTypeSerializer writer(sample.get());
        ASSERT_TRUE(store->Stream().WriteObject("f", writer));
        store->Reload();
        IFunction* created = nullptr;
        Orvex::Serialization::TRuntimeDeSerializer<IFunction> reader(&created);
        ASSERT_TRUE(store->Stream().ReadObject("f", reader));
        // The reader fills a raw pointer, and this takes over its ownership before the assertions
        // that follow can leave the test.
        std::unique_ptr<IFunction> read(created);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetClassGUID(), sample->GetClassGUID());
        for (double f : kFrequencies)
            EXPECT_PRED2(OrvexTests::SameValue, sample->Evaluate(f), read->Evaluate(f)) << f;
    }
}

TEST_P(FilterResponseStore, CascadeWritesItsStagesUnderTheFilterPrefix)
{
    auto samples = SampleResponses();
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject("c", *samples.back()));
    store->Reload();
    bool checked = false;
    // The nested readers look at the stored layout directly, without the cascade's own reading
    // code, so renaming a key fails here even if writer and reader still agree. One stage object
    // is reused, so the value 2.0 belongs to filter1, the last successful read. The missing
    // filter2 shows that no extra stage was written.
    auto check = OrvexTests::MakeDeSerializer([&](const Orvex::Serialization::IReadDataStream& stream) {
        auto stages = OrvexTests::MakeDeSerializer([&](const Orvex::Serialization::IReadDataStream& inner) {
            std::int32_t count = 0;
            EXPECT_TRUE(inner.ReadInt("filterCount", count));
            EXPECT_EQ(count, 2);
            CBiquadGain stage;
            EXPECT_TRUE(inner.ReadObject("filter0", stage));
            EXPECT_TRUE(inner.ReadObject("filter1", stage));
            EXPECT_EQ(stage.inputCoeff0, 2.0);
            EXPECT_FALSE(inner.ReadObject("filter2", stage));
            return true;
        });
        EXPECT_TRUE(stream.ReadObject("biquads", stages));
        bool useOdd = false;
        EXPECT_TRUE(stream.ReadBool("useOddStage", useOdd));
        EXPECT_TRUE(useOdd);
        CMonoQuadGain odd;
        EXPECT_TRUE(stream.ReadObject("oddFilter", odd));
        EXPECT_EQ(odd.inputCoeff0, 0.7);
        checked = true;
        return true;
    });
    ASSERT_TRUE(store->Stream().ReadObject("c", check));
    // The expectations inside the lambda count for nothing if it is never called, so the flag
    // proves that it ran to its end.
    EXPECT_TRUE(checked);
}

// Writes a cascade by hand: a count and the stage sub-objects 0 .. written-1.
bool WriteCascade(Orvex::Serialization::IWriteDataStream& stream, std::int32_t count, std::int32_t written)
{
    auto stages = OrvexTests::MakeSerializer([=](Orvex::Serialization::IWriteDataStream& inner) {
        bool ok = inner.WriteInt("filterCount", count);
        for (std::int32_t i = 0; i < written; ++i)
        {
            const CBiquadGain stage = MakeBiquad(0.5 + i, 0.0, 0.0, 0.0, 0.0, 0.0);
            // The write stands to the left of && so that it still runs after an earlier failure.
            // Stage i gets 0.5 + i, which lets readers tell the stages apart: 0.5, then 1.5.
            ok = inner.WriteObject(("filter" + std::to_string(i)).c_str(), stage) && ok;
        }
        return ok;
    });
    bool ok = stream.WriteObject("biquads", stages);
    ok = stream.WriteBool("useOddStage", false) && ok;
    ok = stream.WriteObject("oddFilter", MakeMonoQuad(1.0, 0.0, 0.0, 0.0)) && ok;
    return ok;
}

TEST_P(FilterResponseStore, MissingStagesTakeDefaults)
{
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject(
        "c", OrvexTests::MakeSerializer([](auto& stream) { return WriteCascade(stream, 3, 2); })));
    store->Reload();
    CFilterCascadeGainResponse cascade;
    // A count of 3 with two stages written makes the full read report failure, yet the chain still
    // gets its three entries. The last one has the default 1.0, which passes the signal unchanged.
    EXPECT_FALSE(store->Stream().ReadObject("c", cascade));
    ASSERT_EQ(cascade.biquads.GetCount(), 3);
    EXPECT_EQ(cascade.biquads[0].inputCoeff0, 0.5);
    EXPECT_EQ(cascade.biquads[1].inputCoeff0, 1.5);
    EXPECT_EQ(cascade.biquads[2].inputCoeff0, 1.0);
    CFilterCascadeGainResponse incremental;
    // The same gap is no error for an incremental read, which still takes the stored count.
    EXPECT_TRUE(store->Incremental()->ReadObject("c", incremental));
    EXPECT_EQ(incremental.biquads.GetCount(), 3);
}

TEST_P(FilterResponseStore, CorruptStageCountsLeaveTheChainUnchanged)
{
    // Negative and oversized counts must be refused before the chain is resized, or the stage
    // already there would be lost and a huge allocation might be tried. Two valid stages are
    // stored each time, so the count alone causes the refusal.
    for (std::int32_t count : {-1, INT32_MIN, 1025, 1 << 28, INT32_MAX})
    {
        auto store = OrvexTests::MakeStore(GetParam());
        ASSERT_TRUE(store->Stream().WriteObject(
            "c", OrvexTests::MakeSerializer([=](auto& stream) { return WriteCascade(stream, count, 2); })));
        store->Reload();
        CFilterCascadeGainResponse cascade;
        cascade.biquads.Add(MakeBiquad(3.0, 0.0, 0.0, 0.0, 0.0, 0.0));
        EXPECT_FALSE(store->Stream().ReadObject("c", cascade)) << count;
        ASSERT_EQ(cascade.biquads.GetCount(), 1) << count;
        EXPECT_EQ(cascade.biquads[0].inputCoeff0, 3.0);
    }
}

TEST_P(FilterResponseStore, MissingCoefficientsTakeTheirDefaults)
{
    auto store = OrvexTests::MakeStore(GetParam());
    // Only one coefficient is stored. Both stage types use that key, so the same object serves
    // both reads and shows their different defaults: inputCoeff0 falls back to 1 in the biquad and
    // to 0 in the first-order stage. Starting from 9.0 makes a value that was not reset visible.
    ASSERT_TRUE(store->Stream().WriteObject(
        "b", OrvexTests::MakeSerializer([](auto& stream) { return stream.WriteDouble("inputCoeff1", 0.25); })));
    store->Reload();
    CBiquadGain biquad = MakeBiquad(9.0, 9.0, 9.0, 9.0, 9.0, 9.0);
    EXPECT_FALSE(store->Stream().ReadObject("b", biquad));
    EXPECT_EQ(biquad.inputCoeff0, 1.0);
    EXPECT_EQ(biquad.inputCoeff1, 0.25);
    EXPECT_EQ(biquad.outputCoeff2, 0.0);
    EXPECT_EQ(biquad.invSampleRate, 0.0);

    CMonoQuadGain mono = MakeMonoQuad(9.0, 9.0, 9.0, 9.0);
    EXPECT_FALSE(store->Stream().ReadObject("b", mono));
    EXPECT_EQ(mono.inputCoeff0, 0.0);
    EXPECT_EQ(mono.inputCoeff1, 0.25);

    CBiquadGain kept = MakeBiquad(9.0, 9.0, 9.0, 9.0, 9.0, 9.0);
    // An incremental read changes just what is stored, so the 9.0 stays and only inputCoeff1 moves
    // to 0.25.
    EXPECT_TRUE(store->Incremental()->ReadObject("b", kept));
    EXPECT_EQ(kept.inputCoeff0, 9.0);
    EXPECT_EQ(kept.inputCoeff1, 0.25);
}

// Each TEST_P above runs once for the XML store and once for the memory store, so an expectation
// has to hold for both.
INSTANTIATE_TEST_SUITE_P(Stores, FilterResponseStore, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace
