#pragma once

#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Orvex/Audio/DSP/CParamsValues.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/Filters/PeakMeterSettings.h"
#include "Orvex/Core/TDynamicVector.h"

#include <array>
#include <cstdint>

namespace Orvex::Audio::DSP
{
class CAudioStream;
}

namespace Orvex::Audio::DSP::Filters
{

// Measures the level of N channels: per channel a peak envelope with attack,
// hold and release, a slower hold meter falling at a fixed speed in dB per
// second, the largest envelope seen and a clip flag. It reads its inputs only
// and writes no audio. Processing runs on the audio thread without allocating.
class CPeakMeter : public CBaseCoreDSPFilter
{
public:
    // Input parameter indexes.
    enum Param : std::int32_t
    {
        kAttack = 0,
        kHold,
        kRelease,
        kMeterHold,
        kHoldResetSpeed,
        kClipReset,
        kMaxPeakReset,
        kParamsCount
    };
    // Output values per channel, at 4 * channel + kind.
    enum Output : std::int32_t
    {
        kPeak = 0,
        kPeakHold,
        kPeakMax,
        kClipped,
        kOutputsPerChannel
    };

    explicit CPeakMeter(const PeakMeterSettings& settings);
    CPeakMeter(const CPeakMeter& other) = default;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo* GetProcessInfo() const override { return &m_processInfo; }
    std::int32_t GetTailSize() const override;
    void ComputeOutputData() override;
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

    // A channel's level as last processed, linear (kClipped: 0 or 1), before
    // the conversion that ComputeOutputData does: a reader on another thread
    // converts with ToDecibels, so the audio thread takes no logarithm.
    // Inline: the filter that owns the meter reads two per channel and block.
    double GetLinearLevel(std::int32_t channel, Output kind) const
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
    // One block of `inputs` measured as Process measures it, for an owner
    // that drives the meter from its own block on the audio thread: no
    // property changes, no output buffers and none of the base filter's
    // bookkeeping of tails and activity.
    void Measure(const ConstStreamVector& inputs, std::int32_t samplesCount);
    // The meter's conversion of a linear level to dB within floor..ceiling.
    static double ToDecibels(double value, double floor, double ceiling);
    // The widest vector arithmetic that every meter's block form may use, in
    // bits: 0, 256 (AVX2) or 512 (AVX-512, the default), never past what the
    // processor has; lets tests and benchmarks compare the copies. Any
    // thread; blocks already running keep theirs.
    static void LimitVectorWidth(std::int32_t bits);

protected:
    void DoUpdateParams(const Containers::IConstValueVector<double>* values) override;
    void Reset() override;
    void DoProcess(const FilterProcessData& data) override;

private:
    struct Channel
    {
        std::int32_t peakCounter = 0;
        double envelope = 0.0;
        bool clipped = false;
        double maximum = 0.0;
        std::int32_t holdCounter = 0;
        double holdValue = 0.0;
        bool holdClipped = false;
        // The scans of the bounds in a row that took more than half the run
        // through the lanes (see GetBoundedEnding), and the runs still to take
        // the lanes straight away, without them: the pause doubles with each
        // such scan up to kMostBoundsMisses, so a signal whose scans keep
        // going far pays for one now and then only. A choice of form only;
        // the levels agree to rounding either way.
        std::uint8_t boundsMisses = 0;
        std::uint8_t boundsPause = 0;
    };

    struct Ballistics;

    // Samples measured at once by the block form: its scratch (2 KB) lives
    // on the stack, and a longer block is measured in runs of this length.
    // Hosts' usual blocks, up to 512 samples, take one run: one lane join
    // and one pass of the hold per channel and block.
    static constexpr std::int32_t kRunLength = 512;
    // Lanes of consecutive samples that the block form sums side by side.
    static constexpr std::int32_t kRunLanes = 8;
    static constexpr std::int32_t kRunRows = kRunLength / kRunLanes;
    // The release over 64 samples at or above which short runs take the
    // sparse form: releases of about 30 ms and more at 48 kHz.
    static constexpr double kSparseSpanFall = 0.9;

    Ballistics GetBallistics() const;
    // `streams` reads a channel's stream by index, null past the block's.
    template <typename TStreams>
    void MeterBlock(const TStreams& streams, std::int32_t channels, std::int32_t samplesCount);
    // A channel's samples for a block.
    struct Run
    {
        const float* samples;
        std::int64_t step;
        std::int32_t length;
    };
    void MeterChannels(const Run* runs, Channel* const* channels, std::int32_t count) const;
    static Run GetRun(const CAudioStream& input, std::int32_t samplesCount);
    static Run GetRun(const IAudioStream& input, std::int32_t samplesCount);
    void MeterChannel(const Run& input, Channel& channel) const;
    // The samples of a run before the channel's hold runs out, or -1 when
    // the block form cannot take the run.
    std::int64_t GetBlockHolding(const Channel& channel, std::int32_t length) const;
    bool TakesShortForm(const Channel& channel, std::int32_t length, std::int64_t holding) const;
    bool MeterRun(const float* samples, std::int64_t step, std::int32_t length, Channel& channel) const;
    void MeterPair(const Run (&runs)[2], Channel* const* channels) const;
    void MeterLongPair(const Run (&runs)[2], Channel* const* channels) const;
    // A short run's samples for the sparse form, and the samples before the
    // channel's hold runs out.
    struct ShortRun
    {
        const float* samples;
        std::int64_t step;
        std::int64_t holding;
    };
    // A run in which the hold meter does not fall, for the block form.
    struct BoundedRun
    {
        const float* source; // contiguous: the stream's or `contiguous`
        std::int32_t length;
        std::int64_t holding;
        Channel* channel;
        // Set by MeterBoundedRuns: the run was measured; else nothing changed.
        bool taken;
        float contiguous[kRunLength];
    };
    // `count` (1 or 2) runs of the same length through the block form.
    void MeterBoundedRuns(BoundedRun* runs, std::int32_t count) const;
    // The blocks of a run from its end, whose largest magnitudes bound the
    // lines that can be the largest (see Chunks).
    static constexpr std::int32_t kBlockLength = 64;
    static constexpr std::int32_t kMostBlocks = kRunLength / kBlockLength;
    static constexpr std::uint8_t kMostBoundsMisses = 4;
    // Counts a scan of the bounds that took `laned` samples of the run's
    // `length` through the lanes.
    static void NoteScan(Channel& channel, std::int32_t laned, std::int32_t length);
    struct Chunks;
    // The envelope at the end of a run of `length` (2 or more) contiguous
    // finite samples from `e0`; false for sums that are not finite.
    // `laned`: the samples of the chunks that the scan took through the lanes.
    bool GetBoundedEnding(const float* source, std::int32_t length, double e0, const Chunks& chunks, double& ending,
                          std::int32_t& laned) const;
    bool GetChunkEnding(const float* samples, std::int32_t count, double level, double& envelope,
                        double& released) const;
    double GetReleased(const float* samples, std::int32_t count, double start) const;
    bool MeterLanesRun(const float* samples, std::int64_t step, std::int32_t length, std::int64_t holding,
                       bool holdFalls, Channel& channel) const;
    void MeterSamples(const float* samples, std::int64_t step, std::int32_t length, Channel& channel) const;
    // Powers of a coefficient, falling: element i is C^(kRunLength + kRunLanes - 1 - i).
    using Falls = std::array<double, kRunLength + kRunLanes>;
    // For each run layout (rows 4, 8, ... of each lane, at index rows / 4 - 1),
    // the falls from the end of each lane to the end of the run:
    // C^((kRunLanes - 1 - lane) rows).
    using LaneFalls = std::array<std::array<double, kRunLanes>, kRunLength / (4 * kRunLanes)>;
    // The release's weights of the rows of the longest run (see RowWeights),
    // a run of `rows` rows reading the last `rows`.
    using RowWeightTable = std::array<double, kRunRows>;
    static void FillFalls(Falls& falls, LaneFalls& laneFalls, double coefficient);
    // R^power and F^power for power 0 to kRunLength.
    double ReleaseFall(std::int32_t power) const
    {
        return m_releaseFalls[m_releaseFalls.size() - 1 - static_cast<std::size_t>(power)];
    }
    double HoldFall(std::int32_t power) const
    {
        return m_holdFalls[m_holdFalls.size() - 1 - static_cast<std::size_t>(power)];
    }

    CProcessInfo m_processInfo;
    // What every block reads sits together here, ahead of the tables: a
    // block after a sleep fetches a few lines of it, not one per member
    // spread past 10 KB of tables.
    double m_releaseCoefficient = 0.0;
    double m_attackCoefficient = 0.0;
    std::int32_t m_peakHoldLength = 0;
    std::int32_t m_releaseLength = 0;
    double m_fallCoefficient = 1.0;
    double m_riseCoefficient = 0.0;
    std::int32_t m_meterHoldLength = 0;
    std::int32_t m_fall20dBLength = 0;
    Core::TDynamicVector<Channel> m_channels;
    bool m_lastClipReset = false;
    bool m_lastMaxReset = false;
    bool m_onlyWhenObserved;
    double m_floor;
    // The floor as a linear level, for the silent-input test of each block.
    double m_floorLevel;
    // What a run of up to 64 samples reads beside its channel's state (see
    // MeterShortRun), in one record after the members above: a block after
    // a sleep fetches a few lines of it, the table of falls last.
    struct ShortForm
    {
        double release = 0.0;
        std::int32_t meterHold = 0;
        // The release is slow enough for the sparse form.
        bool enabled = false;
        // R^64 down to R^0: a run's falls to its end are the table's tail,
        // the run's own fall R^n at index 64 - n.
        double falls[65] = {};
    };
    ShortForm m_shortForm;
    double m_peakCeiling;
    double m_peakMaxCeiling;
    bool m_privateOutputs;
    CParamsValues m_outputValues;
    // Powers of the release and fall coefficients for the block form; a
    // block reads the few rows of its own length.
    Falls m_releaseFalls{};
    Falls m_holdFalls{};
    LaneFalls m_releaseLaneFalls{};
    RowWeightTable m_releaseLineWeights{};
    RowWeightTable m_releaseSumWeights{};
    LaneFalls m_holdLaneFalls{};
};

} // namespace Orvex::Audio::DSP::Filters
