#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterProperties.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Orvex::Audio::DSP::Filters
{

namespace
{

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;

constexpr double kLn10 = 2.302585092994046;

// True for zero, subnormal and the smallest normal exponent (a biased
// exponent below 2; NaN and infinities are not): the envelopes snap to 0
// there instead of decaying through denormals. A compare keeps the value in
// its floating-point register.
bool IsNegligible(double value)
{
    return std::fabs(value) < 0x1p-1021;
}

// Truncation to a sample count, held inside the int32 range (NaN gives 0).
std::int32_t ToSamples(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(value);
}

// Four doubles side by side: the block form's loops are written on these,
// which both compilers keep in vector registers (plain loops with a max they
// leave scalar, keeping the order of a NaN comparison).
using Quad = double __attribute__((vector_size(32)));
using QuadMask = long long __attribute__((vector_size(32)));

// Per element target := candidate > target ? candidate : target. Vectors go
// by reference: passed by value, their calling convention would depend on
// the instruction set.
inline void TakeLarger(Quad& target, const Quad& candidate)
{
    const QuadMask greater = candidate > target;
    target = reinterpret_cast<Quad>((greater & reinterpret_cast<QuadMask>(candidate)) |
                                    (~greater & reinterpret_cast<QuadMask>(target)));
}

// The block form's arithmetic has a copy for processors with AVX2, chosen
// when the library loads; ThreadSanitizer cannot follow that choice.
#if defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(thread_sanitizer)
#define HALVANE_METER_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#else
#define HALVANE_METER_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef HALVANE_METER_CLONES
#define HALVANE_METER_CLONES
#endif

constexpr std::int32_t kLanes = 8;

// What the block form takes from a run's magnitudes.
struct RunSums
{
    double later;  // the largest magnitude after the first sample
    bool finite;   // every sample finite
    double offset; // the release's sum over the run, Y
    double latest; // max_k (R^(n-k) v_k - Y_k)
};

// `padded`: the run after `pad` zeros, `total` = 8 lanes of `rows` samples;
// `falls[t]`: R^(total-1-t); `first`: the first sample's magnitude (its slot
// in `padded` holds zero, kept out of `later`).
HALVANE_METER_CLONES RunSums SumRun(const float* padded, std::int32_t total, std::int32_t pad, std::int32_t rows,
                                    const double* falls, double gain, double first)
{
    // In one pass, in pairs of four lanes so that no chain waits on the one
    // before: the largest magnitude; whether all are finite (a NaN or an
    // infinity times zero is NaN, so the sums stay zero only when every
    // sample is finite); and each sample's attack line at the end of the run.
    alignas(32) double attacks[256 + kLanes];
    Quad laterQuads[2] = {};
    Quad nonFinite[2] = {};
    for (std::int32_t t = 0; t < total; t += kLanes)
        for (std::int32_t quad = 0; quad < 2; ++quad)
        {
            const std::int32_t at = t + 4 * quad;
            const Quad value = {std::fabs(static_cast<double>(padded[at])), std::fabs(static_cast<double>(padded[at + 1])),
                                std::fabs(static_cast<double>(padded[at + 2])),
                                std::fabs(static_cast<double>(padded[at + 3]))};
            TakeLarger(laterQuads[quad], value);
            nonFinite[quad] += value * 0.0;
            const Quad attack = Quad{falls[at], falls[at + 1], falls[at + 2], falls[at + 3]} * value;
            std::memcpy(attacks + at, &attack, sizeof attack);
        }
    attacks[pad] = falls[pad] * first;
    RunSums sums{0.0, true, 0.0, -std::numeric_limits<double>::infinity()};
    double zero = 0.0;
    for (std::int32_t quad = 0; quad < 2; ++quad)
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            sums.later = std::max(sums.later, laterQuads[quad][lane]);
            zero += nonFinite[quad][lane];
        }
    sums.finite = zero == 0.0 && first <= std::numeric_limits<double>::max();
    if (!sums.finite || rows == 0)
        return sums;

    // Lane l holds padded samples l * rows to (l + 1) * rows - 1; the lanes
    // step together, row by row, each with its running sum and best line.
    const Quad gains = {gain, gain, gain, gain};
    Quad running[2] = {};
    Quad best[2];
    for (Quad& value : best)
        value = Quad{sums.latest, sums.latest, sums.latest, sums.latest};
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t quad = 0; quad < 2; ++quad)
        {
            const std::int32_t t = 4 * quad * rows + row;
            const Quad attack = {attacks[t], attacks[t + rows], attacks[t + 2 * rows], attacks[t + 3 * rows]};
            running[quad] += gains * attack;
            TakeLarger(best[quad], attack - running[quad]);
        }
    for (std::int32_t lane = 0; lane < kLanes; ++lane)
    {
        sums.latest = std::max(sums.latest, best[lane / 4][lane % 4] - sums.offset);
        sums.offset += running[lane / 4][lane % 4];
    }
    return sums;
}

// One sample through a channel's envelope and hold meter.
template <typename TChannel, typename TBallistics>
inline void StepMeterChannel(TChannel& channel, float sample, const TBallistics& ballistics)
{
    const double v = std::fabs(static_cast<double>(sample));
    if (v > channel.envelope)
    {
        channel.peakCounter = 0;
        channel.envelope = (channel.envelope - v) * ballistics.attack + v;
    }
    else if (channel.peakCounter < ballistics.peakHold)
    {
        ++channel.peakCounter;
    }
    else
    {
        channel.envelope = (channel.envelope - v) * ballistics.release + v;
    }
    channel.clipped = channel.clipped || v > 1.0;
    if (IsNegligible(channel.envelope))
        channel.envelope = 0.0;
    channel.maximum = std::max(channel.maximum, channel.envelope);

    const double w = std::fabs(channel.envelope);
    if (channel.holdValue < w)
    {
        channel.holdCounter = 0;
        channel.holdValue = w;
    }
    else if (channel.holdCounter < ballistics.meterHold)
    {
        ++channel.holdCounter;
    }
    else
    {
        channel.holdValue = (channel.holdValue - w) * ballistics.fall + w;
    }
    if (IsNegligible(channel.holdValue))
        channel.holdValue = 0.0;
}

CParamInfo MakeInput(const char* name, double max, double defaultValue, const char* unit)
{
    return CParamInfo(DataModel::Objects::kParamReal, 0.0, max, defaultValue, name, unit, nullptr,
                      new CParamValueToText("%.0f", false, "{value}"));
}

CParamInfo MakeSwitch(const char* name, const char* comment)
{
    return CParamInfo(DataModel::Objects::kParamTrigger, 0.0, 1.0, 0.0, name, nullptr, comment);
}

void FillInputs(CBaseCoreDSPFilter::ParamInfoCollection& inputs)
{
    auto& storage = inputs.GetStorage();
    storage.SetSize(CPeakMeter::kParamsCount, true);
    storage[CPeakMeter::kAttack] = MakeInput("Attack", 1000.0, 0.0, "ms");
    storage[CPeakMeter::kHold] = MakeInput("Hold", 500.0, 0.0, "ms");
    storage[CPeakMeter::kRelease] = MakeInput("Release", 3000.0, 400.0, "ms");
    storage[CPeakMeter::kMeterHold] = MakeInput("Meter Hold", 3000.0, 1500.0, "ms");
    storage[CPeakMeter::kHoldResetSpeed] = MakeInput("Hold Reset Speed", 60.0, 15.0, "dB/s");
    storage[CPeakMeter::kClipReset] = MakeSwitch("Clip Reset", "Resets the Clip Memory when value changes");
    storage[CPeakMeter::kMaxPeakReset] = MakeSwitch("Max Peak Reset", "Resets the Max Value Memory when value changes");
}

void FillOutputs(CBaseCoreDSPFilter::ParamInfoCollection& outputs, const PeakMeterSettings& settings,
                 std::int32_t channels)
{
    static const char* const kNames[CPeakMeter::kOutputsPerChannel] = {"Peak", "Peak Hold", "Peak Max", "Clipped"};
    auto& storage = outputs.GetStorage();
    storage.SetSize(channels * CPeakMeter::kOutputsPerChannel, true);
    for (std::int32_t c = 0; c < channels; ++c)
    {
        for (std::int32_t k = 0; k < CPeakMeter::kOutputsPerChannel; ++k)
        {
            char name[64];
            if (channels == 1)
                std::snprintf(name, sizeof name, "%s", kNames[k]);
            else
                std::snprintf(name, sizeof name, "%s(%d)", kNames[k], static_cast<int>(c + 1));
            CParamInfo& info = storage[c * CPeakMeter::kOutputsPerChannel + k];
            if (k == CPeakMeter::kClipped)
            {
                info = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, name, nullptr, nullptr,
                                  new CEnumToText("No Clip;Clip"));
            }
            else
            {
                const double max = k == CPeakMeter::kPeakMax ? settings.peakMaxCeiling : settings.peakCeiling;
                info = CParamInfo(DataModel::Objects::kParamReal, settings.floor, max, settings.floor, name, "dB",
                                  nullptr, new CParamValueToText("%+.1f", false, "{value}"));
            }
        }
    }
}

} // namespace

CPeakMeter::CPeakMeter(const PeakMeterSettings& settings)
    : m_processInfo(std::max(settings.channelsCount, 0), 0), m_onlyWhenObserved(settings.onlyWhenObserved),
      m_floor(settings.floor), m_floorLevel(std::pow(10.0, settings.floor * 0.05)), m_peakCeiling(settings.peakCeiling), m_peakMaxCeiling(settings.peakMaxCeiling),
      m_privateOutputs(settings.privateOutputs),
      m_outputValues(std::max(settings.channelsCount, 0) * kOutputsPerChannel)
{
    const std::int32_t channels = std::max(settings.channelsCount, 0);
    m_channels.SetSize(channels, true);
    for (Channel& channel : m_channels)
        channel = Channel();
    FillInputs(GetEditableInputParams());
    FillOutputs(m_privateOutputs ? GetEditablePrivateOutputParams() : GetEditableOutputParams(), settings, channels);
    for (std::int32_t i = 0; i < m_outputValues.GetCount(); ++i)
        m_outputValues.SetValue(i, (i % kOutputsPerChannel) == kClipped ? 0.0 : m_floor);
}

IFilter* CPeakMeter::Clone() const
{
    return new CPeakMeter(*this);
}

const IConstFilterProductInfo& CPeakMeter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tollan Audio", "Peak Meter", "1.0", "Copyright Tollan Audio",
                                         "Peak Level Meter", kFilterCategoryUndefined, "");
    return info;
}

const Containers::IConstValueVector<double>& CPeakMeter::GetOutputParamsValues() const
{
    return m_privateOutputs ? CBaseCoreDSPFilter::GetOutputParamsValues() : m_outputValues;
}

const Containers::IConstValueVector<double>& CPeakMeter::GetPrivateOutputParamsValues() const
{
    return m_privateOutputs ? m_outputValues : CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

void CPeakMeter::DoUpdateParams(const Containers::IConstValueVector<double>* values)
{
    const double sr = GetSampleRate();
    if (values == nullptr || sr == 0.0)
        return;
    const auto value = [values](std::int32_t index) { return values->GetValue(index); };
    const double attack = value(kAttack) * sr * 0.001;
    const double release = value(kRelease) * sr * 0.001;
    m_peakHoldLength = ToSamples(value(kHold) * sr * 0.001 + 0.5);
    m_releaseLength = ToSamples(release);
    m_releaseCoefficient = release != 0.0 ? std::exp(-kLn10 / release) : 0.0;
    m_releaseFalls.back() = 1.0;
    for (std::size_t k = m_releaseFalls.size() - 1; k > 0; --k)
        m_releaseFalls[k - 1] = m_releaseFalls[k] * m_releaseCoefficient;
    m_attackCoefficient = attack != 0.0 ? std::exp(-kLn10 / attack) : 0.0;

    m_meterHoldLength = ToSamples(value(kMeterHold) * sr * 0.001);
    const double speed = value(kHoldResetSpeed) * 0.05 / sr;
    if (speed != 0.0)
    {
        m_fallCoefficient = std::exp(-kLn10 * speed);
        m_fall20dBLength = ToSamples(1.0 / speed);
    }
    else
    {
        m_fallCoefficient = 1.0;
        m_fall20dBLength = 0;
    }
    m_riseCoefficient = 0.0;

    const bool clipReset = value(kClipReset) > 0.5;
    if (clipReset != m_lastClipReset)
    {
        m_lastClipReset = clipReset;
        for (Channel& channel : m_channels)
            channel.clipped = false;
    }
    const bool maxReset = value(kMaxPeakReset) > 0.5;
    if (maxReset != m_lastMaxReset)
    {
        m_lastMaxReset = maxReset;
        for (Channel& channel : m_channels)
            channel.maximum = 0.0;
    }
}

void CPeakMeter::Reset()
{
    for (Channel& channel : m_channels)
    {
        channel.peakCounter = 0;
        channel.envelope = 0.0;
        channel.holdCounter = 0;
        channel.holdValue = 0.0;
    }
}

// The coefficients of a block, in locals of the loops: a channel's state is
// written through a reference that could otherwise alias the members.
struct CPeakMeter::Ballistics
{
    double attack;
    double release;
    double fall;
    std::int32_t peakHold;
    std::int32_t meterHold;
};

CPeakMeter::Ballistics CPeakMeter::GetBallistics() const
{
    return Ballistics{m_attackCoefficient, m_releaseCoefficient, m_fallCoefficient, m_peakHoldLength,
                      m_meterHoldLength};
}

// Up to two channels at once, sample by sample: each envelope is a chain of
// dependent operations, and two independent chains keep the processor busy
// while either waits. Each channel's arithmetic is the same as alone.
void CPeakMeter::MeterChannels(const IAudioStream* const* inputs, Channel* const* channels, std::int32_t count,
                               std::int32_t samplesCount) const
{
    const Ballistics ballistics = GetBallistics();
    const float* samples[2] = {};
    std::int64_t steps[2] = {};
    std::int32_t lengths[2] = {};
    Channel states[2];
    for (std::int32_t i = 0; i < count; ++i)
    {
        samples[i] = inputs[i]->GetSamples();
        steps[i] = inputs[i]->GetIncrement();
        lengths[i] = samples[i] != nullptr ? std::max(0, std::min(samplesCount, inputs[i]->GetLength())) : 0;
        states[i] = *channels[i];
    }
    const std::int32_t common = count == 2 ? std::min(lengths[0], lengths[1]) : 0;
    Channel first = states[0];
    Channel second = states[1];
    const float* a = samples[0];
    const float* b = samples[1];
    const std::int64_t stepA = steps[0];
    const std::int64_t stepB = steps[1];
    for (std::int64_t k = 0; k < common; ++k)
    {
        StepMeterChannel(first, a[k * stepA], ballistics);
        StepMeterChannel(second, b[k * stepB], ballistics);
    }
    for (std::int64_t k = common; k < lengths[0]; ++k)
        StepMeterChannel(first, a[k * stepA], ballistics);
    for (std::int64_t k = common; k < lengths[1]; ++k)
        StepMeterChannel(second, b[k * stepB], ballistics);
    *channels[0] = first;
    if (count == 2)
        *channels[1] = second;
}

// One channel in runs of kRunLength samples: each run through the block form
// when it applies, else sample by sample.
void CPeakMeter::MeterChannel(const IAudioStream& input, Channel& channel, std::int32_t samplesCount) const
{
    const float* samples = input.GetSamples();
    if (samples == nullptr)
        return;
    const std::int64_t step = input.GetIncrement();
    const std::int32_t length = std::max(0, std::min(samplesCount, input.GetLength()));
    const Ballistics ballistics = GetBallistics();
    for (std::int32_t start = 0; start < length; start += kRunLength)
    {
        const std::int32_t run = std::min(kRunLength, length - start);
        const float* first = samples + start * step;
        if (!MeterRun(first, step, run, channel))
            for (std::int64_t k = 0; k < run; ++k)
                StepMeterChannel(channel, first[k * step], ballistics);
    }
}

// The per-sample ballistics of a run, computed from the run as a whole.
//
// With an instant attack and no peak hold, one sample maps the envelope e to
// max(v, R e + (1 - R) v) (R the release coefficient): the two branches of the
// per-sample law are the two sides of the max. A chain of such maps is the max
// of one line per sample k, the line of an attack at k released to the end:
//     e_end = Y + max(R^n e_0, max_k (R^(n-k) v_k - Y_k)),
// with Y_k the release's running sum (1 - R) sum_{j<=k} R^(n-j) v_j and Y its
// total. A running sum is still a chain, so the run is cut into eight lanes of
// consecutive samples, summed side by side and joined after: the loops carry
// no branch and no dependency from sample to sample within a lane's step.
//
// The hold meter needs the envelope's largest value in the run and where it
// first occurs, and nothing more, as long as its hold cannot run out within
// the run: the envelope's largest value is the larger of its first value and
// of the later samples (it never releases above either), and it first occurs
// at that sample. A run in which the hold may run out (unless meter and
// envelope stay at zero), a sample or a state that is not finite, or other
// ballistics take the per-sample form.
//
// The envelope agrees with the per-sample form to rounding (the sums run in
// another order); the hold value, maximum, clip flag and both counters take
// the per-sample steps exactly, from that envelope.
// Returns false, changing nothing, when the run needs the per-sample form.
bool CPeakMeter::MeterRun(const float* samples, std::int64_t step, std::int32_t length, Channel& channel) const
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    static_assert(kRunLanes == kLanes && kRunLength == 256, "the block form's sums are laid out for these");
    if (m_attackCoefficient != 0.0 || m_peakHoldLength != 0 || channel.peakCounter != 0 || length <= 0 ||
        length > kRunLength || !(channel.envelope <= kLargest) || !(channel.holdValue <= kLargest))
        return false;
    const std::int64_t holdCounter = channel.holdCounter;
    const bool holdMayRunOut = holdCounter + length > m_meterHoldLength;

    // The run's samples, padded in front with zeros to whole lanes: a zero
    // there is an attack of nothing before the run, which changes no result.
    const std::int32_t rows = (length + kRunLanes - 1) / kRunLanes;
    const std::int32_t total = rows * kRunLanes;
    const std::int32_t pad = total - length;
    float padded[kRunLength + kRunLanes];
    for (std::int32_t t = 0; t < pad; ++t)
        padded[t] = 0.0F;
    if (step == 1)
        std::memcpy(padded + pad, samples, sizeof(float) * static_cast<std::size_t>(length));
    else
        for (std::int32_t k = 0; k < length; ++k)
            padded[pad + k] = samples[k * step];
    const float x1 = padded[pad];
    const double v1 = std::fabs(static_cast<double>(x1));
    padded[pad] = 0.0F;

    const double release = m_releaseCoefficient;
    const RunSums sums = SumRun(padded, total, pad, rows, m_releaseFalls.data() + (kRunLength + kRunLanes - total),
                                1.0 - release, v1);
    if (!sums.finite)
        return false;
    const double later = sums.later;

    const double e0 = channel.envelope;
    double first = v1 > e0 ? v1 : (e0 - v1) * release + v1;
    if (IsNegligible(first))
        first = 0.0;

    // The envelope's largest value in the run.
    const double largest = std::max(first, later);
    // A hold that may run out is followed sample by sample, unless both the
    // hold meter and the envelope stay at zero (a channel of silence that is
    // not marked silent), where the fall changes nothing.
    if (holdMayRunOut && !(largest == 0.0 && channel.holdValue == 0.0))
        return false;

    double envelope = first;
    if (length > 1)
    {
        envelope = sums.offset +
                   std::max(m_releaseFalls[static_cast<std::size_t>(kRunLength + kRunLanes - 1 - length)] * e0,
                            sums.latest);
        if (IsNegligible(envelope))
            envelope = 0.0;
    }

    if (largest > channel.holdValue)
    {
        // The hold restarts where the envelope first reaches its largest value.
        std::int32_t at = 0;
        if (later > first)
        {
            at = 1;
            while (std::fabs(static_cast<double>(samples[at * step])) != later)
                ++at;
        }
        channel.holdValue = largest;
        channel.holdCounter = length - 1 - at;
    }
    else
    {
        // The counter stops at the hold length: from there the meter falls.
        channel.holdCounter = static_cast<std::int32_t>(
            std::min<std::int64_t>(holdCounter + length, std::max<std::int64_t>(holdCounter, m_meterHoldLength)));
    }
    channel.envelope = envelope;
    channel.maximum = std::max(channel.maximum, largest);
    channel.clipped = channel.clipped || v1 > 1.0 || later > 1.0;
    return true;
}

void CPeakMeter::DoProcess(const FilterProcessData& data)
{
    const std::int32_t channels = std::min(GetInputsCount(), m_channels.GetCount());
    if (data.inputs == nullptr || data.outputs == nullptr || data.inputs->GetCount() < channels)
        return;
    if (data.propertyChanges != nullptr)
        ApplyProperties(data.propertyChanges->GetCurrentProperties());
    if (!m_onlyWhenObserved || data.outputsObserved != 0)
    {
        // The block form needs an instant attack and no peak hold (the
        // defaults); other ballistics go sample by sample, two channels at once.
        const bool blockForm = m_attackCoefficient == 0.0 && m_peakHoldLength == 0;
        const IAudioStream* pending[2] = {};
        Channel* pendingChannels[2] = {};
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < channels; ++i)
        {
            const IAudioStream* input = data.inputs->GetAt(i);
            Channel& channel = m_channels[i];
            if (input == nullptr ||
                (input->IsSilent() && channel.envelope <= m_floorLevel && channel.holdValue <= m_floorLevel))
                continue;
            if (blockForm)
            {
                MeterChannel(*input, channel, data.samplesCount);
                continue;
            }
            pending[count] = input;
            pendingChannels[count] = &channel;
            if (++count == 2)
            {
                MeterChannels(pending, pendingChannels, count, data.samplesCount);
                count = 0;
            }
        }
        if (count > 0)
            MeterChannels(pending, pendingChannels, count, data.samplesCount);
    }
    else
    {
        for (Channel& channel : m_channels)
        {
            channel.envelope = 0.0;
            channel.holdValue = 0.0;
        }
    }
    if (data.propertyChanges != nullptr)
        ApplyProperties(data.propertyChanges->GetNextProperties());
}

double CPeakMeter::ToDecibels(double value, double floor, double ceiling)
{
    const double decibels = value > 0.0 ? 20.0 * std::log10(value) : floor;
    return std::max(floor, std::min(ceiling, decibels));
}

double CPeakMeter::GetLinearLevel(std::int32_t channel, Output kind) const
{
    if (channel < 0 || channel >= m_channels.GetCount())
        return 0.0;
    const Channel& state = m_channels[channel];
    switch (kind)
    {
    case kPeak:
        return state.envelope;
    case kPeakHold:
        return state.holdValue;
    case kPeakMax:
        return state.maximum;
    case kClipped:
        return state.clipped ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

void CPeakMeter::ComputeOutputData()
{
    for (std::int32_t c = 0; c < m_channels.GetCount(); ++c)
    {
        const Channel& channel = m_channels[c];
        const std::int32_t base = c * kOutputsPerChannel;
        m_outputValues.SetValue(base + kPeak, ToDecibels(channel.envelope, m_floor, m_peakCeiling));
        m_outputValues.SetValue(base + kPeakHold, ToDecibels(channel.holdValue, m_floor, m_peakCeiling));
        m_outputValues.SetValue(base + kPeakMax, ToDecibels(channel.maximum, m_floor, m_peakMaxCeiling));
        m_outputValues.SetValue(base + kClipped, channel.clipped ? 1.0 : 0.0);
    }
}

std::int32_t CPeakMeter::GetTailSize() const
{
    const double range = std::fabs(m_peakCeiling - m_floor);
    const std::int64_t holdFall = ToSamples(range * 0.05 * m_fall20dBLength);
    const std::int64_t peakFall =
        static_cast<std::int64_t>(ToSamples(std::fabs(m_peakCeiling - m_floor + 10.0) * 0.05 * m_releaseLength)) +
        m_peakHoldLength;
    const std::int64_t longest = std::max(peakFall, holdFall + m_meterHoldLength);
    const std::int64_t limit = ToSamples(GetSampleRate() * 10.0);
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(longest, limit)));
}

} // namespace Orvex::Audio::DSP::Filters
