#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterProperties.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/TNCDynamicVector.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// A run's samples with `pad` zeros in front, in `padded`.
__attribute__((noinline)) const float* CopyPaddedRun(const float* samples, std::int64_t step, std::int32_t length,
                                                     std::int32_t pad, float* padded)
{
    for (std::int32_t t = 0; t < pad; ++t)
        padded[t] = 0.0F;
    for (std::int32_t k = 0; k < length; ++k)
        padded[pad + k] = samples[k * step];
    return padded;
}

// A run's samples with `pad` zeros in front, in `padded` unless they lie
// one after the other with no zeros to add. The copy is out of line: the
// blocks of whole groups that most hosts send leave only the test in the
// short forms' code.
inline const float* PadRun(const float* samples, std::int64_t step, std::int32_t length, std::int32_t pad, float* padded)
{
    if (pad == 0 && step == 1)
        return samples;
    return CopyPaddedRun(samples, step, length, pad, padded);
}

// Truncation to a sample count, held inside the int32 range (NaN gives 0).
std::int32_t ToSamples(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(value);
}

// Four doubles side by side: the block form is written on these, which both
// compilers keep in vector registers (plain loops with a max they leave
// scalar, keeping the order of a NaN comparison). A vector ?: of a
// greater-than is the processor's max.
using Quad = double __attribute__((vector_size(32)));
using QuadBits = long long __attribute__((vector_size(32)));

#define HALVANE_METER_INLINE inline __attribute__((always_inline))
// The per-block paths sit with the scripting filter's and the hosts' other
// hot code: between two blocks a host runs much else, and the meter's code
// then comes back from fewer pages and lines.
#define HALVANE_METER_HOT [[gnu::hot]]

// Four consecutive samples' magnitudes. Written element by element, both
// compilers make one conversion of it (g++ 12 splits a
// __builtin_convertvector of four floats into halves).
HALVANE_METER_INLINE void LoadMagnitudes(const float* at, Quad& magnitudes)
{
    magnitudes = Quad{at[0], at[1], at[2], at[3]};
    magnitudes = reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(magnitudes) & 0x7FFFFFFFFFFFFFFFLL);
}

constexpr std::int32_t kLanes = 8;
// Rows of each lane in the longest run that the block form takes.
constexpr std::int32_t kMostRows = 64;
// Rows that SumRun takes at once from each lane.
constexpr std::int32_t kRowStep = 4;

// What the block form takes from a run's magnitudes.
struct RunSums
{
    double largest; // the largest magnitude
    bool finite;    // every sample finite
    double offset;  // the release's sum over the run, Y
    double latest;  // max_k (R^(n-k) v_k - Y_k)
    // Per lane, measured from the end of the lane: its release's sum (times
    // the release's gain) and its best line.
    double laneSums[kLanes];
    double laneBests[kLanes];
};

// The release's weights of a run's rows, from the run's first row: `line[r]`
// is R^(rows-r), the weight of row r's sample in its own line, and `sum[r]`
// is (1 - R) R^(rows-1-r), its weight in the release's sum.
struct RowWeights
{
    const double* line;
    const double* sum;
};

// The row falls of four consecutive rows and the release's gain, shared by
// both quads of lanes.
struct RowStep
{
    Quad falls[kRowStep];
    Quad gains;
};

// Four rows of the four lanes that start at `lane`, `rows` apart, as
// magnitudes: four loads of consecutive samples turned over in registers.
HALVANE_METER_INLINE void LoadRows(const float* lane, std::int32_t rows, Quad (&row)[kRowStep])
{
    Quad a;
    Quad b;
    Quad c;
    Quad d;
    LoadMagnitudes(lane, a);
    LoadMagnitudes(lane + rows, b);
    LoadMagnitudes(lane + 2 * rows, c);
    LoadMagnitudes(lane + 3 * rows, d);
    const Quad ab0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
    const Quad ab1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
    const Quad cd0 = __builtin_shufflevector(c, d, 0, 4, 2, 6);
    const Quad cd1 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
    row[0] = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    row[1] = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    row[2] = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    row[3] = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

// Four rows of four lanes through the sums. Within the four rows the running
// sums are formed from pair sums, so that one addition carries from step to
// step.
HALVANE_METER_INLINE void StepQuad(const float* lane, std::int32_t rows, const RowStep& step, Quad& largest,
                                   Quad& running, Quad& best)
{
    Quad v[kRowStep];
    LoadRows(lane, rows, v);
    const Quad v01 = v[0] > v[1] ? v[0] : v[1];
    const Quad v23 = v[2] > v[3] ? v[2] : v[3];
    const Quad v03 = v01 > v23 ? v01 : v23;
    largest = v03 > largest ? v03 : largest;
    const Quad w0 = v[0] * step.falls[0];
    const Quad w1 = v[1] * step.falls[1];
    const Quad w2 = v[2] * step.falls[2];
    const Quad w3 = v[3] * step.falls[3];
    const Quad before = running;
    const Quad pair = w0 + w1;
    const Quad p1 = before + pair;
    running = before + (pair + (w2 + w3));
    const Quad l0 = w0 - step.gains * (before + w0);
    const Quad l1 = w1 - step.gains * p1;
    const Quad l2 = w2 - step.gains * (p1 + w2);
    const Quad l3 = w3 - step.gains * running;
    const Quad l01 = l0 > l1 ? l0 : l1;
    const Quad l23 = l2 > l3 ? l2 : l3;
    const Quad line = l01 > l23 ? l01 : l23;
    best = line > best ? line : best;
}

// The lanes' sums and best lines (in `sums`) joined into the run's. The
// results are kept in locals until the end: as far as the compiler knows,
// `sums` may overlap `laneFalls`, and it would store and reload each of them
// at every lane.
inline void JoinLanes(const double* largest, const double* laneFalls, double gain, RunSums& sums)
{
    double largestValue = 0.0;
    // A NaN or an infinity among the samples leaves a running sum that is
    // not finite (an infinity times a fall that underflowed to 0 is NaN).
    double zero = 0.0;
    double offset = 0.0;
    double latest = -std::numeric_limits<double>::infinity();
    for (std::int32_t lane = 0; lane < kLanes; ++lane)
    {
        largestValue = std::max(largestValue, largest[lane]);
        const double total = sums.laneSums[lane];
        zero += total * 0.0;
        const double fall = laneFalls[lane];
        latest = std::max(latest, fall * sums.laneBests[lane] - offset);
        offset += gain * (fall * total);
    }
    // Left times the release's gain, as the run's reader takes them.
    for (std::int32_t lane = 0; lane < kLanes; ++lane)
        sums.laneSums[lane] *= gain;
    sums.largest = largestValue;
    sums.offset = offset;
    sums.latest = latest;
    sums.finite = zero == 0.0;
}

// `padded`: the run after its leading zeros, 8 lanes of `rows` consecutive
// samples (rows a multiple of 4); `rowFalls[r]`: R^(rows-1-r), the fall from
// row r to the end of its lane; `laneFalls[l]`: R^((7-l) rows), from the end
// of lane l to the end of the run.
HALVANE_METER_INLINE void SumRunIn(const float* padded, std::int32_t rows, const double* rowFalls,
                                   const double* laneFalls, double gain, RunSums& sums)
{
    // Each lane runs through its rows with its own running sum and best
    // line, measured from the end of the lane; the lanes are joined after.
    // A quad plus a scalar fills every element with it.
    const Quad none = {};
    Quad largest = {};
    Quad running[2] = {};
    Quad best[2] = {none - std::numeric_limits<double>::max(), none - std::numeric_limits<double>::max()};
    RowStep step;
    step.gains = none + gain;
    for (std::int32_t row = 0; row < rows; row += kRowStep)
    {
        // Broadcast: a sum with a zero quad would cost an addition.
        for (std::int32_t k = 0; k < kRowStep; ++k)
        {
            const double fall = rowFalls[row + k];
            step.falls[k] = Quad{fall, fall, fall, fall};
        }
        StepQuad(padded + row, rows, step, largest, running[0], best[0]);
        StepQuad(padded + 4 * rows + row, rows, step, largest, running[1], best[1]);
    }
    double largestLanes[kLanes];
    for (std::int32_t lane = 0; lane < kLanes; ++lane)
    {
        largestLanes[lane] = largest[lane % 4];
        sums.laneSums[lane] = running[lane / 4][lane % 4];
        sums.laneBests[lane] = best[lane / 4][lane % 4];
    }
    JoinLanes(largestLanes, laneFalls, gain, sums);
}

// The hold meter's fall through a run in which the envelope stays below it.
struct FallRun
{
    const float* padded; // laid out as for SumRun
    std::int32_t rows;
    double starts[kLanes];   // each lane's envelope before its first row
    double release;          // R
    double gain;             // 1 - R
    const double* rowFalls;  // F^(rows-1-r)
    const double* laneFalls; // F^((7-l) rows)
    std::int32_t from;       // the first position that falls
};

// The sum over positions p >= from of F^(total-1-p) e_p, e_p the envelope
// after position p: the envelope follows its per-sample law in each lane
// from the lane's start, side by side.
HALVANE_METER_INLINE double FallSumIn(const FallRun& run)
{
    const Quad none = {};
    const Quad release = none + run.release;
    const Quad gain = none + run.gain;
    const Quad from = none + static_cast<double>(run.from);
    const double rows = run.rows;
    Quad envelope[2] = {{run.starts[0], run.starts[1], run.starts[2], run.starts[3]},
                        {run.starts[4], run.starts[5], run.starts[6], run.starts[7]}};
    const Quad lanePositions[2] = {{0.0, rows, 2.0 * rows, 3.0 * rows},
                                   {4.0 * rows, 5.0 * rows, 6.0 * rows, 7.0 * rows}};
    Quad sums[2] = {};
    for (std::int32_t row = 0; row < run.rows; row += kRowStep)
        for (std::int32_t quad = 0; quad < 2; ++quad)
        {
            Quad v[kRowStep];
            LoadRows(run.padded + 4 * quad * run.rows + row, run.rows, v);
            for (std::int32_t k = 0; k < kRowStep; ++k)
            {
                const Quad released = release * envelope[quad] + gain * v[k];
                envelope[quad] = v[k] > released ? v[k] : released;
                const Quad position = lanePositions[quad] + static_cast<double>(row + k);
                sums[quad] += (position >= from ? envelope[quad] : none) * run.rowFalls[row + k];
            }
        }
    double total = 0.0;
    for (std::int32_t lane = 0; lane < kLanes; ++lane)
        total += run.laneFalls[lane] * sums[lane / 4][lane % 4];
    return total;
}

#if defined(__x86_64__)
#define HALVANE_METER_OCTO __attribute__((target("avx512f,avx512dq")))
#define HALVANE_METER_WIDE __attribute__((target("avx2,fma")))

// Four rows of the eight lanes from row `row`, as magnitudes on floats,
// turned over in each half at once: byRow[k] holds row k of lanes 0 to 3
// below and of lanes 4 to 7 above. `largest` takes their largest, at half
// the width of the doubles (a float's largest converts exactly), as
// integers: the bits of magnitudes order as their values, and the integer
// maximum leaves the pipes that the doubles' arithmetic needs free (a NaN
// comes out largest, and its run goes sample by sample anyway).
// AVX2 alone, which both other copies' targets take in.
__attribute__((target("avx2"))) HALVANE_METER_INLINE void LoadRowsOfEight(const float* padded, std::int32_t rows,
                                                                          std::int32_t row, __m256i& largest,
                                                                          __m256 (&byRow)[kRowStep])
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const float* const upperLanes = padded + 4 * rows;
    __m256 f[kRowStep];
    for (std::int32_t k = 0; k < kRowStep; ++k)
        f[k] = _mm256_and_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(padded + k * rows + row)),
                                                  _mm_loadu_ps(upperLanes + k * rows + row), 1),
                             magnitude);
    const __m256i f01 = _mm256_max_epi32(_mm256_castps_si256(f[0]), _mm256_castps_si256(f[1]));
    const __m256i f23 = _mm256_max_epi32(_mm256_castps_si256(f[2]), _mm256_castps_si256(f[3]));
    largest = _mm256_max_epi32(largest, _mm256_max_epi32(f01, f23));
    const __m256 t0 = _mm256_unpacklo_ps(f[0], f[1]);
    const __m256 t1 = _mm256_unpacklo_ps(f[2], f[3]);
    const __m256 t2 = _mm256_unpackhi_ps(f[0], f[1]);
    const __m256 t3 = _mm256_unpackhi_ps(f[2], f[3]);
    byRow[0] = _mm256_shuffle_ps(t0, t1, 0x44);
    byRow[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
    byRow[2] = _mm256_shuffle_ps(t2, t3, 0x44);
    byRow[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// The lanes moved up by 1, 2 or 4 places, zeros coming in.
template <int kBy>
HALVANE_METER_OCTO HALVANE_METER_INLINE __m512d ShiftedLanes(const __m512d& values)
{
    const __m512d zero = _mm512_setzero_pd();
    if constexpr (kBy == 1)
        return __builtin_shufflevector(zero, values, 0, 8, 9, 10, 11, 12, 13, 14);
    else if constexpr (kBy == 2)
        return __builtin_shufflevector(zero, values, 0, 1, 8, 9, 10, 11, 12, 13);
    else
        return __builtin_shufflevector(zero, values, 0, 1, 2, 3, 8, 9, 10, 11);
}

// The running sum over the lanes, through each lane.
HALVANE_METER_OCTO HALVANE_METER_INLINE __m512d SumThroughLanes(const __m512d& values)
{
    __m512d through = values + ShiftedLanes<1>(values);
    through += ShiftedLanes<2>(through);
    return through + ShiftedLanes<4>(through);
}

HALVANE_METER_OCTO HALVANE_METER_INLINE double LargestLane(const __m512d& values)
{
    const __m512d half = __builtin_shufflevector(values, values, 4, 5, 6, 7, 0, 1, 2, 3);
    const __m512d four = values > half ? values : half;
    const __m512d quarter = __builtin_shufflevector(four, four, 2, 3, 0, 1, 6, 7, 4, 5);
    const __m512d two = four > quarter ? four : quarter;
    return std::max(two[0], two[1]);
}

// The sums with the eight lanes in one register of eight doubles, for
// processors with AVX-512: the same steps as SumRunIn (the rows of lanes k
// and k + 4 come in together and are turned over in each half). Written
// with the processor's operations: g++ 12 makes a poor job of these loads
// and turns in vector extensions of eight.
HALVANE_METER_OCTO void SumRunOcto(const float* padded, std::int32_t rows, const double* rowFalls,
                                   const double* laneFalls, double gain, RunSums& sums)
{
    const __m512d gains = _mm512_set1_pd(gain);
    // Some of g++ 12's operations pass an undefined register that its own
    // -Wuninitialized reports: the conversion is the masked one, and the
    // rest are vector expressions (a ?: of a greater-than is the max).
    const __m512d zero = _mm512_setzero_pd();
    __m256i largest = _mm256_setzero_si256();
    __m512d running = zero;
    __m512d best = _mm512_set1_pd(-std::numeric_limits<double>::max());
    for (std::int32_t row = 0; row < rows; row += kRowStep)
    {
        // Each row widened: lanes 0 to 3 below, 4 to 7 above.
        __m256 byRow[kRowStep];
        LoadRowsOfEight(padded, rows, row, largest, byRow);
        const __m512d w0 = _mm512_mask_cvtps_pd(zero, 0xFF, byRow[0]) * _mm512_set1_pd(rowFalls[row]);
        const __m512d w1 = _mm512_mask_cvtps_pd(zero, 0xFF, byRow[1]) * _mm512_set1_pd(rowFalls[row + 1]);
        const __m512d w2 = _mm512_mask_cvtps_pd(zero, 0xFF, byRow[2]) * _mm512_set1_pd(rowFalls[row + 2]);
        const __m512d w3 = _mm512_mask_cvtps_pd(zero, 0xFF, byRow[3]) * _mm512_set1_pd(rowFalls[row + 3]);
        // The four rows' lines measured from the running sum before them,
        // which moves all four by the same amount: it is taken off their
        // largest only.
        const __m512d before = running;
        const __m512d q1 = _mm512_add_pd(w0, w1);
        const __m512d q2 = _mm512_add_pd(q1, w2);
        const __m512d q3 = _mm512_add_pd(q1, _mm512_add_pd(w2, w3));
        running = _mm512_add_pd(before, q3);
        const __m512d l0 = _mm512_fnmadd_pd(gains, w0, w0);
        const __m512d l1 = _mm512_fnmadd_pd(gains, q1, w1);
        const __m512d l2 = _mm512_fnmadd_pd(gains, q2, w2);
        const __m512d l3 = _mm512_fnmadd_pd(gains, q3, w3);
        const __m512d l01 = l0 > l1 ? l0 : l1;
        const __m512d l23 = l2 > l3 ? l2 : l3;
        const __m512d line = _mm512_fnmadd_pd(gains, before, l01 > l23 ? l01 : l23);
        best = line > best ? line : best;
    }
    _mm512_storeu_pd(sums.laneSums, gains * running);
    _mm512_storeu_pd(sums.laneBests, best);

    // JoinLanes in the register: the release's sums of the lanes before
    // each lane by a prefix sum in three shifts, and maxima by halving.
    const __m512d falls = _mm512_loadu_pd(laneFalls);
    const __m512d scaled = gains * (falls * running);
    const __m512d through = SumThroughLanes(scaled);
    sums.largest = LargestLane(_mm512_mask_cvtps_pd(zero, 0xFF, _mm256_castsi256_ps(largest)));
    sums.latest = LargestLane(falls * best - (through - scaled));
    sums.offset = through[7];
    // A NaN or an infinity among the samples leaves a running sum that is
    // not finite (an infinity times a fall that underflowed to 0 is NaN):
    // one compare of every lane, off the chain of the join.
    sums.finite = _mm512_cmp_pd_mask(_mm512_mul_pd(running, zero), zero, _CMP_EQ_OQ) == 0xFF;
}
#endif

// The block form's arithmetic has copies for processors with AVX2 and FMA
// and with AVX-512, chosen by flags set once when the library loads (a plain
// test, which every sanitizer follows), within the limit that tests set.
std::atomic<std::int32_t> g_vectorWidth{512};

#if defined(__x86_64__)
// A quad's lanes moved up by one place, a zero coming in.
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256d ShiftedByOne(const __m256d& values)
{
    return _mm256_blend_pd(_mm256_permute4x64_pd(values, 0x93), _mm256_setzero_pd(), 0x1);
}

// The running sum through a quad's lanes.
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256d SumThroughQuad(const __m256d& values)
{
    const __m256d through = values + ShiftedByOne(values);
    return through + _mm256_permute2f128_pd(through, through, 0x08);
}

HALVANE_METER_WIDE HALVANE_METER_INLINE double LargestOfQuad(const __m256d& values)
{
    const __m256d half = _mm256_permute2f128_pd(values, values, 0x01);
    const __m256d two = values > half ? values : half;
    const __m256d one = _mm256_permute_pd(two, 0x5);
    return (two > one ? two : one)[0];
}

// The sums for processors with AVX2 and FMA: the steps of SumRunOcto on two
// quads of lanes. The magnitudes, their largest and the rows' turn-over are
// taken on eight floats at once (lanes k and k + 4 side by side), half the
// work of taking them on the doubles; the lanes are joined in the registers.
// The adds, maxima and conversions share two of the processor's pipes and
// the multiplies two others, so each row's weights in its line and in the
// release's sum come from tables (see RowWeights): each line and each step
// of the running sum is then one fused multiply-add, and the adds' pipes
// take only the lines' maxima and one addition per four rows.
HALVANE_METER_HOT HALVANE_METER_WIDE void SumRunWide(const float* padded, std::int32_t rows, const RowWeights& weights,
                                                     const double* laneFalls, RunSums& sums)
{
    const __m256d zero = _mm256_setzero_pd();
    __m256i largest = _mm256_setzero_si256();
    __m256d running[2] = {zero, zero};
    __m256d best[2] = {_mm256_set1_pd(-std::numeric_limits<double>::max()),
                       _mm256_set1_pd(-std::numeric_limits<double>::max())};
    // The rows turned over first, into a row of eight floats each: the
    // sums then convert each half straight from memory, and their loop
    // keeps its running sums and best lines in registers.
    float byRows[kMostRows * kLanes];
    for (std::int32_t row = 0; row < rows; row += kRowStep)
    {
        __m256 byRow[kRowStep];
        LoadRowsOfEight(padded, rows, row, largest, byRow);
        for (std::int32_t k = 0; k < kRowStep; ++k)
            _mm256_storeu_ps(byRows + (row + k) * kLanes, byRow[k]);
    }
    const double* lineWeights = weights.line;
    const double* sumWeights = weights.sum;
    for (std::int32_t row = 0; row < rows; row += kRowStep)
    {
        for (std::int32_t quad = 0; quad < 2; ++quad)
        {
            __m256d v[kRowStep];
            for (std::int32_t k = 0; k < kRowStep; ++k)
                v[k] = _mm256_cvtps_pd(_mm_loadu_ps(byRows + (row + k) * kLanes + 4 * quad));
            const double* line = lineWeights + row;
            const double* sum = sumWeights + row;
            // The four rows' lines less the running sum before them, which
            // moves all four by the same amount: it is taken off their
            // largest only. sum0 to sum3: the rows' running sums since it.
            const __m256d sum0 = v[0] * _mm256_broadcast_sd(sum);
            const __m256d line0 = v[0] * _mm256_broadcast_sd(line);
            const __m256d line1 = _mm256_fmsub_pd(v[1], _mm256_broadcast_sd(line + 1), sum0);
            const __m256d sum1 = _mm256_fmadd_pd(v[1], _mm256_broadcast_sd(sum + 1), sum0);
            const __m256d line2 = _mm256_fmsub_pd(v[2], _mm256_broadcast_sd(line + 2), sum1);
            const __m256d sum2 = _mm256_fmadd_pd(v[2], _mm256_broadcast_sd(sum + 2), sum1);
            const __m256d line3 = _mm256_fmsub_pd(v[3], _mm256_broadcast_sd(line + 3), sum2);
            const __m256d sum3 = _mm256_fmadd_pd(v[3], _mm256_broadcast_sd(sum + 3), sum2);
            const __m256d before = running[quad];
            running[quad] = before + sum3;
            const __m256d l01 = line0 > line1 ? line0 : line1;
            const __m256d l23 = line2 > line3 ? line2 : line3;
            const __m256d lines = (l01 > l23 ? l01 : l23) - before;
            best[quad] = lines > best[quad] ? lines : best[quad];
        }
    }
    _mm256_storeu_pd(sums.laneSums, running[0]);
    _mm256_storeu_pd(sums.laneSums + 4, running[1]);
    _mm256_storeu_pd(sums.laneBests, best[0]);
    _mm256_storeu_pd(sums.laneBests + 4, best[1]);

    // The release's sums of the lanes before each lane, through both quads.
    const __m256d falls[2] = {_mm256_loadu_pd(laneFalls), _mm256_loadu_pd(laneFalls + 4)};
    const __m256d scaled[2] = {falls[0] * running[0], falls[1] * running[1]};
    const __m256d lower = SumThroughQuad(scaled[0]);
    const __m256d carried = _mm256_permute4x64_pd(lower, 0xFF);
    const __m256d upper = carried + SumThroughQuad(scaled[1]);
    const __m256d latest0 = falls[0] * best[0] - (lower - scaled[0]);
    const __m256d latest1 = falls[1] * best[1] - (upper - scaled[1]);
    sums.latest = LargestOfQuad(latest0 > latest1 ? latest0 : latest1);
    sums.offset = _mm256_permute4x64_pd(upper, 0xFF)[0];
    const __m128i largest4 = _mm_max_epi32(_mm256_castsi256_si128(largest), _mm256_extracti128_si256(largest, 1));
    sums.largest = LargestOfQuad(_mm256_cvtps_pd(_mm_castsi128_ps(largest4)));
    // A NaN or an infinity among the samples leaves a running sum that is
    // not finite (an infinity times a fall that underflowed to 0 is NaN).
    const __m256d finite0 = _mm256_cmp_pd(running[0] * zero, zero, _CMP_EQ_OQ);
    const __m256d finite1 = _mm256_cmp_pd(running[1] * zero, zero, _CMP_EQ_OQ);
    sums.finite = _mm256_movemask_pd(_mm256_and_pd(finite0, finite1)) == 0xF;
}

__attribute__((target("avx2,fma"))) double FallSumWide(const FallRun& run)
{
    return FallSumIn(run);
}

const bool kWideSums = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();
const bool kOctoSums = kWideSums && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#endif

// The longest run that the sparse form takes (see SparseSums); longer
// runs go through the lanes.
constexpr std::int32_t kSparseLength = 64;
// Samples taken at once by the sparse form, one vector of floats.
constexpr std::int32_t kGroupLength = 8;

// What the sparse form takes from a run.
struct SparseRun
{
    double envelope; // after the run
    double largest;  // the largest magnitude
};

#if defined(__x86_64__)
HALVANE_METER_WIDE HALVANE_METER_INLINE double SumOfQuad(const __m256d& values)
{
    const __m128d half = _mm_add_pd(_mm256_castpd256_pd128(values), _mm256_extractf128_pd(values, 1));
    return _mm_cvtsd_f64(_mm_add_sd(half, _mm_unpackhi_pd(half, half)));
}

// The sparse form: the envelope through a short run with the lines of the
// block form (see MeterRun) taken only where a sample may attack. Through a
// run of n samples the envelope never falls below R^n times its value at
// the start, so a
// sample at or below that attacks nowhere: its line lies under the
// envelope's and leaves the largest line unchanged. The rest is the
// release's sum, each sample times its fall to the run's end, summed
// straight along the samples: no lanes to turn over or join, which do not
// pay back over a short run. Measured from the end, the envelope is the
// larger of the release's sum plus R^n e_0 and, for each sample k,
// R^(n-k) v_k plus the release's sum after k: the groups run from the last
// to the first. Each group reads its falls from the short form's table, a
// few lines beside the channel's state: falls carried from group to group
// by a product would chain every group's sum to the one before.
//
// Its state through one run, taken group by group from the last: a pair of
// channels steps side by side in one loop, each chain running while the
// other's waits. The loop only marks the groups where a sample may attack,
// and their lines are taken after it: a branch per group, which a host's
// other work between blocks leaves the processor unable to foresee, would
// cost more than the loop. `padded`: zeros, then the run; `lowest`:
// R^n e_0; `falls[j]`: the fall of padded sample j to the run's end.
struct SparseSums
{
    const float* padded;
    const double* falls;
    double lowest;
    // The bound and the largest magnitude as the bits of floats, compared as
    // integers (see LoadRowsOfEight).
    __m256i thresholds;
    __m256i largest;
    // The release's sum, the lower and the upper half of each group apart:
    // one fused multiply-add each per group.
    __m256d sums[2];
    __m256d best;
    // A byte per group, the samples that may attack.
    std::uint64_t attacks;
    // The release's sums after each group, as `sums`.
    __m256d later[kSparseLength / kGroupLength][2];
};

HALVANE_METER_WIDE HALVANE_METER_INLINE void StartSparse(const float* padded, double lowest, const double* falls,
                                                         SparseSums& state)
{
    // The bound as a float no larger than it (to within the smallest
    // float, far below any level the meter shows): lowered by more than a
    // float's rounding first. A bound a little low only marks a few more
    // groups, and the chain from the envelope to the loop's compares stays
    // two operations long.
    const float threshold = static_cast<float>(lowest * (1.0 - 0x1p-23));
    state.padded = padded;
    state.falls = falls;
    state.lowest = lowest;
    state.thresholds = _mm256_castps_si256(_mm256_set1_ps(threshold));
    state.largest = _mm256_setzero_si256();
    state.sums[0] = _mm256_setzero_pd();
    state.sums[1] = _mm256_setzero_pd();
    state.best = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
    state.attacks = 0;
}

// A group's magnitudes as doubles, each half converted straight from memory:
// a conversion from a register and the move of its upper half cost this
// processor's pipes more than a second read of the samples.
HALVANE_METER_WIDE HALVANE_METER_INLINE void GroupMagnitudes(const SparseSums& state, std::int32_t group, __m256d& lower,
                                                             __m256d& upper)
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const float* samples = state.padded + group * kGroupLength;
    lower = _mm256_and_pd(_mm256_cvtps_pd(_mm_loadu_ps(samples)), magnitude);
    upper = _mm256_and_pd(_mm256_cvtps_pd(_mm_loadu_ps(samples + 4)), magnitude);
}

HALVANE_METER_WIDE HALVANE_METER_INLINE void StepSparse(SparseSums& state, std::int32_t group)
{
    const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state.padded + group * kGroupLength)),
                                       _mm256_set1_epi32(0x7FFFFFFF));
    state.largest = _mm256_max_epi32(v, state.largest);
    const double* groupFalls = state.falls + group * kGroupLength;
    __m256d v0;
    __m256d v1;
    GroupMagnitudes(state, group, v0, v1);
    const auto attacks = static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v, state.thresholds))));
    state.attacks |= attacks << (group * kGroupLength);
    state.later[group][0] = state.sums[0];
    state.later[group][1] = state.sums[1];
    state.sums[0] = _mm256_fmadd_pd(v0, _mm256_loadu_pd(groupFalls), state.sums[0]);
    state.sums[1] = _mm256_fmadd_pd(v1, _mm256_loadu_pd(groupFalls + 4), state.sums[1]);
}

// The sums of a quad's halves, each in both of its elements.
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256d SumsOfHalves(const __m256d& values)
{
    return values + _mm256_permute_pd(values, 0x5);
}

// The quad's total in every element.
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256d TotalOfQuad(const __m256d& values)
{
    const __m256d halves = SumsOfHalves(values);
    return halves + _mm256_permute2f128_pd(halves, halves, 0x01);
}

// The sums within a quad after each of its elements, [b + c + d, c + d, d, 0]
// for [a, b, c, d]: moves within each half and one across them, which keep
// the chain from a marked group's load to its lines short (the lines wait
// for the loop's marks).
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256d SumsAfter(const __m256d& values)
{
    const __m256d halves = SumsOfHalves(values);
    return _mm256_unpackhi_pd(values, _mm256_setzero_pd()) + _mm256_permute2f128_pd(halves, halves, 0x81);
}

// The lines of the marked groups' samples, each with the release's sum after
// it. The group's other samples' lines lie under the envelope's and change
// no result, so all eight are taken.
HALVANE_METER_WIDE HALVANE_METER_INLINE void TakeSparseLines(SparseSums& state, double gain)
{
    const __m256d gains = _mm256_set1_pd(gain);
    for (std::uint64_t marked = state.attacks; marked != 0;)
    {
        const auto group = static_cast<std::int32_t>(__builtin_ctzll(marked) / kGroupLength);
        marked &= ~(std::uint64_t{0xFF} << (group * kGroupLength));
        __m256d v0;
        __m256d v1;
        GroupMagnitudes(state, group, v0, v1);
        const double* groupFalls = state.falls + group * kGroupLength;
        const __m256d w0 = v0 * _mm256_loadu_pd(groupFalls);
        const __m256d w1 = v1 * _mm256_loadu_pd(groupFalls + 4);
        const __m256d later = TotalOfQuad(state.later[group][0] + state.later[group][1]);
        const __m256d line0 = _mm256_fmadd_pd(gains, (later + TotalOfQuad(w1)) + SumsAfter(w0), w0);
        const __m256d line1 = _mm256_fmadd_pd(gains, later + SumsAfter(w1), w1);
        const __m256d lines = line0 > line1 ? line0 : line1;
        state.best = lines > state.best ? lines : state.best;
    }
}

// Returns false for a sample that is not finite.
HALVANE_METER_WIDE HALVANE_METER_INLINE bool EndSparse(const SparseSums& state, double gain, SparseRun& run)
{
    const __m256d sum = state.sums[0] + state.sums[1];
    // A NaN or an infinity among the samples leaves a sum that is not
    // finite (an infinity times a fall that underflowed to 0 is NaN).
    if (_mm256_movemask_pd(_mm256_cmp_pd(sum * _mm256_setzero_pd(), _mm256_setzero_pd(), _CMP_EQ_OQ)) != 0xF)
        return false;
    const double latest = LargestOfQuad(state.best);
    const double released = gain * SumOfQuad(sum) + state.lowest;
    run.envelope = latest > released ? latest : released;
    const __m128i largest4 = _mm_max_epi32(_mm256_castsi256_si128(state.largest), _mm256_extracti128_si256(state.largest, 1));
    run.largest = LargestOfQuad(_mm256_cvtps_pd(_mm_castsi128_ps(largest4)));
    return true;
}

// The sum of the lanes, by halving (g++ 12's reduction passes an undefined
// register that its own -Wuninitialized reports).
HALVANE_METER_OCTO HALVANE_METER_INLINE double SumOfLanes(const __m512d& values)
{
    const __m512d half = values + __builtin_shufflevector(values, values, 4, 5, 6, 7, 0, 1, 2, 3);
    const __m512d quarter = half + __builtin_shufflevector(half, half, 2, 3, 0, 1, 6, 7, 4, 5);
    return quarter[0] + quarter[1];
}

// The sparse form on processors with AVX-512: a group's eight samples in one
// register of doubles, the attacks a mask from a compare with the bound
// itself, no float bound to step down and no mask to widen.
HALVANE_METER_OCTO HALVANE_METER_INLINE bool SparseEnvelopeOcto(const float* padded, std::int32_t groups, double lowest,
                                                                double gain, const double* falls, SparseRun& run)
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m512d zero = _mm512_setzero_pd();
    const __m512d lowests = _mm512_set1_pd(lowest);
    __m256 largest = _mm256_setzero_ps();
    __m512d sums = zero;
    __m512d best = _mm512_set1_pd(-std::numeric_limits<double>::infinity());
    for (std::int32_t group = groups - 1; group >= 0; --group)
    {
        const __m256 v = _mm256_and_ps(_mm256_loadu_ps(padded + group * kGroupLength), magnitude);
        largest = v > largest ? v : largest;
        const __m512d wide = _mm512_mask_cvtps_pd(zero, 0xFF, v);
        const __m512d w = wide * _mm512_loadu_pd(falls + group * kGroupLength);
        const __mmask8 attacks = _mm512_cmp_pd_mask(wide, lowests, _CMP_GT_OQ);
        if (attacks != 0)
        {
            // The lines of the group's samples that may attack, each with
            // the release's sum after it.
            const __m512d through = SumThroughLanes(w);
            const __m512d total = __builtin_shufflevector(through, through, 7, 7, 7, 7, 7, 7, 7, 7);
            const __m512d later = _mm512_set1_pd(SumOfLanes(sums));
            const __m512d lines = _mm512_fmadd_pd(_mm512_set1_pd(gain), later + (total - through), w);
            best = _mm512_mask_max_pd(best, attacks, lines, best);
        }
        sums += w;
    }
    // A NaN or an infinity among the samples leaves a sum that is not
    // finite (an infinity times a fall that underflowed to 0 is NaN).
    if (_mm512_cmp_pd_mask(sums * zero, zero, _CMP_EQ_OQ) != 0xFF)
        return false;
    const double latest = LargestLane(best);
    const double released = gain * SumOfLanes(sums) + lowest;
    run.envelope = latest > released ? latest : released;
    run.largest = LargestLane(_mm512_mask_cvtps_pd(zero, 0xFF, largest));
    return true;
}
#endif

// Kept out of MeterRun, whose registers and frame the inlined copy would
// weigh down (the other copies' targets keep them out of line).
__attribute__((noinline)) void SumRunPlain(const float* padded, std::int32_t rows, const double* rowFalls,
                                           const double* laneFalls, double gain, RunSums& sums)
{
    SumRunIn(padded, rows, rowFalls, laneFalls, gain, sums);
}

// The choice of copy, inlined into its caller: one call per run.
inline void SumRun(const float* padded, std::int32_t rows, const double* rowFalls, const RowWeights& weights,
                   const double* laneFalls, double gain, RunSums& sums)
{
#if defined(__x86_64__)
    const std::int32_t width = g_vectorWidth.load(std::memory_order_relaxed);
    if (kOctoSums && width >= 512)
    {
        SumRunOcto(padded, rows, rowFalls, laneFalls, gain, sums);
        return;
    }
    if (kWideSums && width >= 256)
    {
        SumRunWide(padded, rows, weights, laneFalls, sums);
        return;
    }
#endif
    SumRunPlain(padded, rows, rowFalls, laneFalls, gain, sums);
}

__attribute__((noinline)) double FallSum(const FallRun& run)
{
#if defined(__x86_64__)
    if (kWideSums && g_vectorWidth.load(std::memory_order_relaxed) >= 256)
        return FallSumWide(run);
#endif
    return FallSumIn(run);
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

// A run measured by a block form, from the run's largest magnitude `peak`
// and the envelope at its end `ending`, into the channel: the hold meter,
// the maximum and the clip flag take the per-sample steps exactly. `holding`:
// the samples before the hold runs out; `findPeak()` the first position,
// past the first, of a sample at `peak`; `fall(holdValue, largest, fallen)`
// measures a hold meter that runs out and falls within the run (when
// `holdFalls`), false where the block form cannot. Returns false, changing
// nothing, when the run needs the per-sample form.
template <typename TChannel, typename TFind, typename TFall>
HALVANE_METER_INLINE bool FinishRun(TChannel& channel, const float* samples, std::int32_t length, double release,
                                    std::int32_t meterHold, std::int64_t holding, bool holdFalls, double peak,
                                    double ending, TFind findPeak, TFall fall)
{
    const double e0 = channel.envelope;
    const double v1 = std::fabs(static_cast<double>(samples[0]));
    // Released toward a sample above it, the envelope stays below the
    // sample: the larger of the two is the step, taken without a branch.
    double first = std::max(v1, (e0 - v1) * release + v1);
    if (IsNegligible(first))
        first = 0.0;
    const double largest = std::max(first, peak);

    const std::int64_t holdCounter = channel.holdCounter;
    double holdValue = channel.holdValue;
    std::int64_t counter = std::min<std::int64_t>(holdCounter + length, std::max<std::int64_t>(holdCounter, meterHold));
    if (largest > holdValue)
    {
        // The hold restarts where the envelope first reaches its largest
        // value, unless the meter may fall before the envelope first rises
        // above it.
        const std::int32_t at = peak > first ? findPeak() : 0;
        if (at > holding)
            return false;
        holdValue = largest;
        counter = length - 1 - at;
    }
    else if (holdFalls)
    {
        double fallen = 0.0;
        if (!fall(holdValue, largest, fallen))
            return false;
        holdValue = IsNegligible(fallen) ? 0.0 : fallen;
    }

    double envelope = first;
    if (length > 1)
        envelope = IsNegligible(ending) ? 0.0 : ending;
    channel.envelope = envelope;
    channel.holdValue = holdValue;
    channel.holdCounter = static_cast<std::int32_t>(counter);
    channel.maximum = std::max(channel.maximum, largest);
    channel.clipped = channel.clipped || peak > 1.0;
    return true;
}

// The bounds of a run (see CPeakMeter::Chunks): the largest magnitudes of its
// blocks, taken on the samples' bits as integers (see LoadRowsOfEight), and
// the release's plain sums.
constexpr std::uint32_t kMagnitudeBits = 0x7FFFFFFF;
// A magnitude's bits at or above these are an infinity or a NaN.
constexpr std::uint32_t kInfiniteBits = 0x7F800000;
// The blocks of the largest magnitudes (CPeakMeter::kBlockLength and
// kMostBlocks).
constexpr std::int32_t kBoundBlockLength = 64;
constexpr std::int32_t kBoundBlocks = 8;

HALVANE_METER_INLINE std::uint32_t MagnitudeBits(float sample)
{
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    return bits & kMagnitudeBits;
}

HALVANE_METER_INLINE double MagnitudeOfBits(std::uint32_t bits)
{
    float magnitude;
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    return static_cast<double>(magnitude);
}

std::uint32_t LargestMagnitudePlain(const float* samples, std::int32_t length)
{
    std::uint32_t largest = 0;
    for (std::int32_t k = 0; k < length; ++k)
        largest = std::max(largest, MagnitudeBits(samples[k]));
    return largest;
}

// sum_k weights[k] |samples[k]|.
double WeightedMagnitudesPlain(const float* samples, const double* weights, std::int32_t length)
{
    double sums[4] = {};
    std::int32_t k = 0;
    for (; k + 4 <= length; k += 4)
        for (std::int32_t j = 0; j < 4; ++j)
            sums[j] += weights[k + j] * std::fabs(static_cast<double>(samples[k + j]));
    for (; k < length; ++k)
        sums[0] += weights[k] * std::fabs(static_cast<double>(samples[k]));
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

#if defined(__x86_64__)
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256i LoadMagnitudeBits(const float* at)
{
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                            _mm256_set1_epi32(static_cast<int>(kMagnitudeBits)));
}

// The samples' magnitudes converted straight from memory (see
// GroupMagnitudes); the first length % 4 samples one by one.
HALVANE_METER_HOT HALVANE_METER_WIDE double WeightedMagnitudesWide(const float* samples, const double* weights,
                                                                   std::int32_t length)
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    double head = 0.0;
    std::int32_t k = 0;
    for (; k < length % 4; ++k)
        head += weights[k] * std::fabs(static_cast<double>(samples[k]));
    // Four sums side by side: each addition waits for the one before it.
    __m256d sums[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
    for (; k + 16 <= length; k += 16)
        for (std::int32_t j = 0; j < 4; ++j)
        {
            const __m256d v = _mm256_and_pd(_mm256_cvtps_pd(_mm_loadu_ps(samples + k + 4 * j)), magnitude);
            sums[j] = _mm256_fmadd_pd(v, _mm256_loadu_pd(weights + k + 4 * j), sums[j]);
        }
    for (std::int32_t j = 0; k < length; k += 4, ++j)
    {
        const __m256d v = _mm256_and_pd(_mm256_cvtps_pd(_mm_loadu_ps(samples + k)), magnitude);
        sums[j] = _mm256_fmadd_pd(v, _mm256_loadu_pd(weights + k), sums[j]);
    }
    return head + SumOfQuad((sums[0] + sums[1]) + (sums[2] + sums[3]));
}
#endif

// The largest magnitude of each block of a run, block k from starts[k] to
// starts[k + 1], and of the whole run.
std::uint32_t LargestMagnitudesPlain(const float* samples, const std::int32_t* starts, std::int32_t blocks,
                                     std::uint32_t* largest)
{
    std::uint32_t total = 0;
    for (std::int32_t k = 0; k < blocks; ++k)
    {
        largest[k] = LargestMagnitudePlain(samples + starts[k], starts[k + 1] - starts[k]);
        total = std::max(total, largest[k]);
    }
    return total;
}

// The first position from `from` to `to` whose magnitude has these bits (one
// has), past the run's first.
std::int32_t FirstMagnitudePlain(const float* samples, std::int32_t from, std::int32_t to, std::uint32_t bits)
{
    std::int32_t at = std::max(from, 1);
    while (at < to - 1 && MagnitudeBits(samples[at]) != bits)
        ++at;
    return at;
}

#if defined(__x86_64__)
HALVANE_METER_WIDE HALVANE_METER_INLINE std::uint32_t LargestOfVector(const __m256i& values)
{
    __m128i four = _mm_max_epu32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
    four = _mm_max_epu32(four, _mm_shuffle_epi32(four, 0x4E));
    four = _mm_max_epu32(four, _mm_shuffle_epi32(four, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(four));
}

// The largest magnitudes of a block of 8 to 64 samples, lane by lane: eight
// loads whose last ones overlap in a shorter block, with no loop.
HALVANE_METER_WIDE HALVANE_METER_INLINE __m256i BlockMaxima(const float* at, std::int32_t length)
{
    const std::int32_t last = length - 8;
    __m256i loads[8];
    for (std::int32_t j = 0; j < 8; ++j)
        loads[j] = LoadMagnitudeBits(at + std::min(8 * j, last));
    const __m256i a = _mm256_max_epu32(loads[0], loads[1]);
    const __m256i b = _mm256_max_epu32(loads[2], loads[3]);
    const __m256i c = _mm256_max_epu32(loads[4], loads[5]);
    const __m256i d = _mm256_max_epu32(loads[6], loads[7]);
    return _mm256_max_epu32(_mm256_max_epu32(a, b), _mm256_max_epu32(c, d));
}

// The blocks' largest magnitudes side by side, each block's vector of
// maxima into one lane, and the largest of all: one pass over whole blocks
// with no branch on the samples, and one turn-over of the eight vectors.
// The first block may be short: its last loads overlap, and it goes sample
// by sample when shorter than a vector.
HALVANE_METER_WIDE HALVANE_METER_INLINE std::uint32_t LargestMagnitudesIn(const float* samples,
                                                                          const std::int32_t* starts,
                                                                          std::int32_t blocks, std::uint32_t* largest)
{
    static_assert(kBoundBlockLength == 64 && kBoundBlocks == 8, "the passes are written out for these");
    // Unrolled with the blocks' vectors in registers: an array of them
    // indexed by the block would be kept in memory.
    const std::int32_t first = starts[1] - starts[0];
    const __m256i head = first < 8 ? _mm256_set1_epi32(static_cast<int>(LargestMagnitudePlain(samples, first)))
                                   : BlockMaxima(samples, first);
    __m256i maxima[kBoundBlocks];
    maxima[0] = head;
#pragma GCC unroll 8
    for (std::int32_t block = 1; block < kBoundBlocks; ++block)
        maxima[block] =
            block < blocks ? BlockMaxima(samples + starts[block], kBoundBlockLength) : _mm256_setzero_si256();
    // Lane k of the result: the largest of vector k, in three steps of
    // interleaving and maxima.
    __m256i quads[kBoundBlocks / 2];
    for (std::int32_t j = 0; j < kBoundBlocks / 2; ++j)
        quads[j] = _mm256_max_epu32(_mm256_unpacklo_epi32(maxima[2 * j], maxima[2 * j + 1]),
                                    _mm256_unpackhi_epi32(maxima[2 * j], maxima[2 * j + 1]));
    const __m256i low =
        _mm256_max_epu32(_mm256_unpacklo_epi64(quads[0], quads[1]), _mm256_unpackhi_epi64(quads[0], quads[1]));
    const __m256i high =
        _mm256_max_epu32(_mm256_unpacklo_epi64(quads[2], quads[3]), _mm256_unpackhi_epi64(quads[2], quads[3]));
    const __m256i all =
        _mm256_max_epu32(_mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31));
    // Stored lane by lane: the caller reads them at once, and a load of one
    // lane of a wider store waits for the store to reach the cache.
    const __m128i lower = _mm256_castsi256_si128(all);
    const __m128i upper = _mm256_extracti128_si256(all, 1);
    largest[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(lower));
    largest[1] = static_cast<std::uint32_t>(_mm_extract_epi32(lower, 1));
    largest[2] = static_cast<std::uint32_t>(_mm_extract_epi32(lower, 2));
    largest[3] = static_cast<std::uint32_t>(_mm_extract_epi32(lower, 3));
    largest[4] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(upper));
    largest[5] = static_cast<std::uint32_t>(_mm_extract_epi32(upper, 1));
    largest[6] = static_cast<std::uint32_t>(_mm_extract_epi32(upper, 2));
    largest[7] = static_cast<std::uint32_t>(_mm_extract_epi32(upper, 3));
    return LargestOfVector(all);
}

HALVANE_METER_HOT HALVANE_METER_WIDE std::uint32_t LargestMagnitudesWide(const float* samples,
                                                                         const std::int32_t* starts,
                                                                         std::int32_t blocks, std::uint32_t* largest)
{
    return LargestMagnitudesIn(samples, starts, blocks, largest);
}

// Two runs of the same layout in one stretch of code, each pass's chain of
// maxima running while the other's waits.
HALVANE_METER_HOT HALVANE_METER_WIDE void LargestMagnitudesPairWide(const float* const* samples,
                                                                    const std::int32_t* starts, std::int32_t blocks,
                                                                    std::uint32_t (*largest)[kBoundBlocks],
                                                                    std::uint32_t* peaks)
{
    peaks[0] = LargestMagnitudesIn(samples[0], starts, blocks, largest[0]);
    peaks[1] = LargestMagnitudesIn(samples[1], starts, blocks, largest[1]);
}

HALVANE_METER_HOT HALVANE_METER_WIDE std::int32_t FirstMagnitudeWide(const float* samples, std::int32_t from,
                                                                     std::int32_t to, std::uint32_t bits)
{
    from = std::max(from, 1);
    if (to - from < 8)
        return FirstMagnitudePlain(samples, from, to, bits);
    const __m256i wanted = _mm256_set1_epi32(static_cast<int>(bits));
    for (std::int32_t k = from;; k = std::min(k + 8, to - 8))
    {
        const auto found = static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(LoadMagnitudeBits(samples + k), wanted))));
        if (found != 0 || k == to - 8)
            return k + (found != 0 ? __builtin_ctz(found) : 7);
    }
}
#endif

// The copy of the block form's arithmetic that a block takes.
enum class VectorCopy
{
    kPlain,
    kWide,
    kOcto
};

HALVANE_METER_INLINE VectorCopy GetVectorCopy()
{
#if defined(__x86_64__)
    const std::int32_t width = g_vectorWidth.load(std::memory_order_relaxed);
    if (kOctoSums && width >= 512)
        return VectorCopy::kOcto;
    if (kWideSums && width >= 256)
        return VectorCopy::kWide;
#endif
    return VectorCopy::kPlain;
}

// The bounds' passes in the copy of the block (AVX-512 adds nothing to them).
HALVANE_METER_INLINE std::uint32_t LargestMagnitudes(VectorCopy copy, const float* samples, const std::int32_t* starts,
                                                     std::int32_t blocks, std::uint32_t* largest)
{
#if defined(__x86_64__)
    if (copy != VectorCopy::kPlain)
        return LargestMagnitudesWide(samples, starts, blocks, largest);
#endif
    static_cast<void>(copy);
    return LargestMagnitudesPlain(samples, starts, blocks, largest);
}

HALVANE_METER_INLINE void LargestMagnitudesPair(VectorCopy copy, const float* const* samples,
                                                const std::int32_t* starts, std::int32_t blocks,
                                                std::uint32_t (*largest)[kBoundBlocks], std::uint32_t* peaks)
{
#if defined(__x86_64__)
    if (copy != VectorCopy::kPlain)
    {
        LargestMagnitudesPairWide(samples, starts, blocks, largest, peaks);
        return;
    }
#endif
    static_cast<void>(copy);
    for (std::int32_t i = 0; i < 2; ++i)
        peaks[i] = LargestMagnitudesPlain(samples[i], starts, blocks, largest[i]);
}

HALVANE_METER_INLINE std::int32_t FirstMagnitude(VectorCopy copy, const float* samples, std::int32_t from,
                                                 std::int32_t to, std::uint32_t bits)
{
#if defined(__x86_64__)
    if (copy != VectorCopy::kPlain)
        return FirstMagnitudeWide(samples, from, to, bits);
#endif
    static_cast<void>(copy);
    return FirstMagnitudePlain(samples, from, to, bits);
}

HALVANE_METER_INLINE double WeightedMagnitudes(VectorCopy copy, const float* samples, const double* weights,
                                               std::int32_t length)
{
#if defined(__x86_64__)
    if (copy != VectorCopy::kPlain)
        return WeightedMagnitudesWide(samples, weights, length);
#endif
    static_cast<void>(copy);
    return WeightedMagnitudesPlain(samples, weights, length);
}

#if defined(__x86_64__)
// The first position, past the first, of a sample at `peak` among a run's
// samples (one is).
struct PeakFinder
{
    const float* samples;
    std::int64_t step;
    double peak;

    std::int32_t operator()() const
    {
        std::int32_t at = 1;
        while (std::fabs(static_cast<double>(samples[at * step])) != peak)
            ++at;
        return at;
    }
};

// The sparse form's sums of a run of `length` samples, with the lines of its
// marked groups, into the channel. Returns false, changing nothing, when the
// run needs the per-sample form. `source`: a CPeakMeter::ShortRun.
template <typename TChannel, typename TForm, typename TRun>
HALVANE_METER_WIDE HALVANE_METER_INLINE bool FinishShortRun(const TForm& form, SparseSums& state, const TRun& source,
                                                            std::int32_t length, TChannel& channel)
{
    TakeSparseLines(state, 1.0 - form.release);
    SparseRun run;
    return EndSparse(state, 1.0 - form.release, run) &&
           FinishRun(channel, source.samples, length, form.release, form.meterHold, source.holding, false, run.largest,
                     run.envelope, PeakFinder{source.samples, source.step, run.largest},
                     [](double, double, double&) { return false; });
}

// A run of up to kSparseLength samples through the sparse form, start to
// end in one function: the form and the ballistics from `form`, which a
// block reads whole. Padded in front with zeros to whole groups: a zero
// there is an attack of nothing before the run, which changes no result.
template <typename TChannel, typename TForm>
HALVANE_METER_HOT HALVANE_METER_WIDE bool MeterShortRun(const TForm& form, const float* samples, std::int64_t step,
                                                        std::int32_t length, std::int64_t holding, TChannel& channel)
{
    float padded[kSparseLength + kGroupLength];
    const std::int32_t groups = (length + kGroupLength - 1) / kGroupLength;
    const std::int32_t pad = groups * kGroupLength - length;
    SparseSums state;
    StartSparse(PadRun(samples, step, length, pad, padded), form.falls[kSparseLength - length] * channel.envelope,
                form.falls + (kSparseLength + 1 - groups * kGroupLength), state);
    for (std::int32_t group = groups - 1; group >= 0; --group)
        StepSparse(state, group);
    struct
    {
        const float* samples;
        std::int64_t step;
        std::int64_t holding;
    } const source{samples, step, holding};
    return FinishShortRun(form, state, source, length, channel);
}

// MeterShortRun for two channels' runs of the same length, side by side in
// one loop (see SparseSums). `taken[i]`: channel i's run was measured; a run
// that the form cannot take is left as it was.
template <typename TChannel, typename TForm, typename TRun>
HALVANE_METER_HOT HALVANE_METER_WIDE void MeterShortRunPair(const TForm& form, const TRun (&runs)[2],
                                                            std::int32_t length, TChannel* const* channels,
                                                            bool (&taken)[2])
{
    float padded[2][kSparseLength + kGroupLength];
    const std::int32_t groups = (length + kGroupLength - 1) / kGroupLength;
    const std::int32_t pad = groups * kGroupLength - length;
    const double fall = form.falls[kSparseLength - length];
    const double* falls = form.falls + (kSparseLength + 1 - groups * kGroupLength);
    SparseSums first;
    SparseSums second;
    StartSparse(PadRun(runs[0].samples, runs[0].step, length, pad, padded[0]), fall * channels[0]->envelope, falls,
                first);
    StartSparse(PadRun(runs[1].samples, runs[1].step, length, pad, padded[1]), fall * channels[1]->envelope, falls,
                second);
    for (std::int32_t group = groups - 1; group >= 0; --group)
    {
        StepSparse(first, group);
        StepSparse(second, group);
    }
    taken[0] = FinishShortRun(form, first, runs[0], length, *channels[0]);
    taken[1] = FinishShortRun(form, second, runs[1], length, *channels[1]);
}

// MeterShortRun through SparseEnvelopeOcto.
template <typename TChannel, typename TForm>
HALVANE_METER_OCTO bool MeterShortRunOcto(const TForm& form, const float* samples, std::int64_t step,
                                          std::int32_t length, std::int64_t holding, TChannel& channel)
{
    float padded[kSparseLength + kGroupLength];
    const std::int32_t groups = (length + kGroupLength - 1) / kGroupLength;
    const std::int32_t pad = groups * kGroupLength - length;
    const float* source = PadRun(samples, step, length, pad, padded);
    SparseRun run;
    if (!SparseEnvelopeOcto(source, groups, form.falls[kSparseLength - length] * channel.envelope, 1.0 - form.release,
                            form.falls + (kSparseLength + 1 - groups * kGroupLength), run))
        return false;
    return FinishRun(channel, samples, length, form.release, form.meterHold, holding, false, run.largest, run.envelope,
                     PeakFinder{samples, step, run.largest}, [](double, double, double&) { return false; });
}
#endif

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

// The type of the program's own blocks of plain streams (CAudioData's).
using PlainStreamsView = Containers::TVectorAdapter<CAudioStream, IAudioStream, Core::TNCDynamicVector<CAudioStream>>;

// True when `object` is exactly of type T. The type records are compared by
// address only: a type that a module loaded apart holds twice merely takes
// the caller's general path.
template <typename T, typename TBase>
bool IsExactly(const TBase& object)
{
    return &typeid(object) == &typeid(T);
}

// A stream of the two plain vectors, which hold CAudioStream objects
// themselves, one after the other: read without looking at its type.
const CAudioStream* AsPlainStream(const IAudioStream* stream)
{
    return static_cast<const CAudioStream*>(stream);
}

bool IsSilentStream(const CAudioStream& stream)
{
    return stream.CAudioStream::IsSilent();
}

bool IsSilentStream(const IAudioStream& stream)
{
    return stream.IsSilent();
}

} // namespace

CPeakMeter::CPeakMeter(const PeakMeterSettings& settings)
    : m_processInfo(std::max(settings.channelsCount, 0), 0), m_onlyWhenObserved(settings.onlyWhenObserved),
      m_floor(settings.floor), m_floorLevel(std::pow(10.0, settings.floor * 0.05)), m_peakCeiling(settings.peakCeiling),
      m_peakMaxCeiling(settings.peakMaxCeiling), m_privateOutputs(settings.privateOutputs),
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
    FillFalls(m_releaseFalls, m_releaseLaneFalls, m_releaseCoefficient);
    for (std::int32_t row = 0; row < kRunRows; ++row)
    {
        const double fall = ReleaseFall(kRunRows - 1 - row);
        m_releaseLineWeights[static_cast<std::size_t>(row)] = m_releaseCoefficient * fall;
        m_releaseSumWeights[static_cast<std::size_t>(row)] = (1.0 - m_releaseCoefficient) * fall;
    }
    // A slow release leaves few samples of a short run that may attack.
    static_assert(sizeof m_shortForm.falls == (kSparseLength + 1) * sizeof(double),
                  "the short form's table is laid out for this");
    m_shortForm.enabled = ReleaseFall(kSparseLength) >= kSparseSpanFall;
    m_shortForm.release = m_releaseCoefficient;
    for (std::int32_t k = 0; k <= kSparseLength; ++k)
        m_shortForm.falls[k] = ReleaseFall(kSparseLength - k);
    m_attackCoefficient = attack != 0.0 ? std::exp(-kLn10 / attack) : 0.0;

    m_meterHoldLength = ToSamples(value(kMeterHold) * sr * 0.001);
    m_shortForm.meterHold = m_meterHoldLength;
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
    FillFalls(m_holdFalls, m_holdLaneFalls, m_fallCoefficient);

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

void CPeakMeter::LimitVectorWidth(std::int32_t bits)
{
    g_vectorWidth.store(bits, std::memory_order_relaxed);
}

void CPeakMeter::FillFalls(Falls& falls, LaneFalls& laneFalls, double coefficient)
{
    falls.back() = 1.0;
    for (std::size_t k = falls.size() - 1; k > 0; --k)
        falls[k - 1] = falls[k] * coefficient;
    for (std::size_t layout = 0; layout < laneFalls.size(); ++layout)
        for (std::size_t lane = 0; lane < kRunLanes; ++lane)
            laneFalls[layout][lane] = falls[falls.size() - 1 - (kRunLanes - 1 - lane) * kRowStep * (layout + 1)];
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
void CPeakMeter::MeterChannels(const Run* runs, Channel* const* channels, std::int32_t count) const
{
    const Ballistics ballistics = GetBallistics();
    const float* samples[2] = {};
    std::int64_t steps[2] = {};
    std::int32_t lengths[2] = {};
    Channel states[2];
    for (std::int32_t i = 0; i < count; ++i)
    {
        samples[i] = runs[i].samples;
        steps[i] = runs[i].step;
        lengths[i] = runs[i].length;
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

// A stream's samples for the block, none when it has no buffer. The plain
// stream, which nearly every block has, is read without its virtual calls:
// three of them per channel and block weigh on short blocks.
HALVANE_METER_INLINE CPeakMeter::Run CPeakMeter::GetRun(const CAudioStream& input, std::int32_t samplesCount)
{
    Run run;
    run.samples = input.CAudioStream::GetSamples();
    run.step = input.CAudioStream::GetIncrement();
    run.length = run.samples != nullptr ? std::max(0, std::min(samplesCount, input.CAudioStream::GetLength())) : 0;
    return run;
}

HALVANE_METER_INLINE CPeakMeter::Run CPeakMeter::GetRun(const IAudioStream& input, std::int32_t samplesCount)
{
    if (IsExactly<CAudioStream>(input))
        return GetRun(static_cast<const CAudioStream&>(input), samplesCount);
    Run run;
    run.samples = input.GetSamples();
    run.step = input.GetIncrement();
    run.length = run.samples != nullptr ? std::max(0, std::min(samplesCount, input.GetLength())) : 0;
    return run;
}

// One channel in runs of kRunLength samples: each run through the block form
// when it applies, else sample by sample. Inlined into its callers: a call
// per channel and block does not pay back over short blocks.
HALVANE_METER_INLINE void CPeakMeter::MeterChannel(const Run& input, Channel& channel) const
{
    const float* samples = input.samples;
    const std::int64_t step = input.step;
    const std::int32_t length = input.length;
    for (std::int32_t start = 0; start < length; start += kRunLength)
    {
        const std::int32_t run = std::min(kRunLength, length - start);
        const float* first = samples + start * step;
        if (!MeterRun(first, step, run, channel))
            MeterSamples(first, step, run, channel);
    }
}

// A run that the block form does not take, sample by sample only where it
// must: mostly a hold that runs out within the run while the envelope
// reaches the falling meter, as a steady tone does every meter hold. The
// samples before the hold runs out and the rest after the hold restarts
// are runs of their own, each tried once in the block form.
// Kept out of MeterChannel: the block form usually applies, and the
// per-sample loop's set-up would weigh on every run.
__attribute__((noinline)) void CPeakMeter::MeterSamples(const float* samples, std::int64_t step, std::int32_t length, Channel& channel) const
{
    const Ballistics ballistics = GetBallistics();
    std::int32_t k = 0;
    const std::int64_t holding = static_cast<std::int64_t>(m_meterHoldLength) - channel.holdCounter;
    if (holding > 0 && holding < length && MeterRun(samples, step, static_cast<std::int32_t>(holding), channel))
        k = static_cast<std::int32_t>(holding);
    bool restarted = false;
    for (; k < length; ++k)
    {
        StepMeterChannel(channel, samples[k * step], ballistics);
        if (!restarted && channel.holdCounter == 0 && k + 1 < length)
        {
            restarted = true;
            if (MeterRun(samples + (k + 1) * step, step, length - k - 1, channel))
                return;
        }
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
// consecutive samples, summed side by side and joined after: the loop carries
// no branch and one addition per lane from four samples to the next four.
//
// The envelope's largest value in the run is the larger of its first value
// and of the samples' largest magnitude (it never releases above either, and
// it reaches every sample above it; the first sample is never above the first
// value), and it first occurs at that sample. While the hold meter's hold
// lasts, that is all it needs: a rise restarts the hold where the envelope
// first reaches its largest value. A hold that runs out within the run falls
// by the same law with F in place of R, h := F h + (1 - F) w, as long as the
// envelope w stays below it:
//     h_end = F^f h_0 + (1 - F) sum_{k > n-f} F^(n-k) w_k
// over the f samples that fall. That sum needs the envelope at every sample,
// which each lane follows from its start (from the lanes' lines) side by
// side. An envelope that may reach the falling meter, a sample or a state
// that is not finite, a meter hold shorter than a run, or other ballistics
// take the per-sample form.
//
// The envelope and a falling meter agree with the per-sample form to
// rounding (the sums run in another order); the hold value, maximum, clip
// flag and both counters take the per-sample steps exactly.
// Returns false, changing nothing, when the run needs the per-sample form.
HALVANE_METER_INLINE std::int64_t CPeakMeter::GetBlockHolding(const Channel& channel, std::int32_t length) const
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    if (m_attackCoefficient != 0.0 || m_peakHoldLength != 0 || channel.peakCounter != 0 || length <= 0 ||
        length > kRunLength || !(channel.envelope <= kLargest) || !(channel.holdValue <= kLargest))
        return -1;
    // Samples of the run before the hold runs out, when it does.
    const std::int64_t holding =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(m_meterHoldLength) - channel.holdCounter);
    if (holding < length && m_meterHoldLength < length)
        return -1;
    return holding;
}

HALVANE_METER_INLINE bool CPeakMeter::TakesShortForm(const Channel& channel, std::int32_t length,
                                                     std::int64_t holding) const
{
    // A meter that may fall within the run needs the lanes' envelopes.
    return length <= kSparseLength && m_shortForm.enabled && !(holding < length && channel.holdValue != 0.0);
}

HALVANE_METER_HOT bool CPeakMeter::MeterRun(const float* samples, std::int64_t step, std::int32_t length,
                                            Channel& channel) const
{
    const std::int64_t holding = GetBlockHolding(channel, length);
    if (holding < 0)
        return false;
    const bool holdFalls = holding < length && channel.holdValue != 0.0;
#if defined(__x86_64__)
    if (TakesShortForm(channel, length, holding))
    {
        const VectorCopy copy = GetVectorCopy();
        if (copy == VectorCopy::kOcto)
            return MeterShortRunOcto(m_shortForm, samples, step, length, holding, channel);
        if (copy == VectorCopy::kWide)
            return MeterShortRun(m_shortForm, samples, step, length, holding, channel);
    }
#endif
    if (holdFalls || length <= kSparseLength || channel.boundsPause != 0)
    {
        channel.boundsPause = static_cast<std::uint8_t>(channel.boundsPause - (channel.boundsPause != 0));
        return MeterLanesRun(samples, step, length, holding, holdFalls, channel);
    }
    BoundedRun run;
    run.source = PadRun(samples, step, length, 0, run.contiguous);
    run.length = length;
    run.holding = holding;
    run.channel = &channel;
    MeterBoundedRuns(&run, 1);
    return run.taken;
}

// Two channels' runs of one block together where both take the sparse form
// (see MeterShortRunPair) or the bounded block form (see MeterBoundedRuns),
// else one by one. Inlined into the block: a call per pair weighs on short
// blocks, and the long runs' forms stay out of line.
HALVANE_METER_INLINE void CPeakMeter::MeterPair(const Run (&runs)[2], Channel* const* channels) const
{
    const std::int32_t length = runs[0].length;
#if defined(__x86_64__)
    const VectorCopy copy = GetVectorCopy();
    if (copy == VectorCopy::kWide && m_shortForm.enabled && length <= kSparseLength && length == runs[1].length)
    {
        const ShortRun shortRuns[2] = {{runs[0].samples, runs[0].step, GetBlockHolding(*channels[0], length)},
                                       {runs[1].samples, runs[1].step, GetBlockHolding(*channels[1], length)}};
        if (shortRuns[0].holding >= 0 && shortRuns[1].holding >= 0 &&
            TakesShortForm(*channels[0], length, shortRuns[0].holding) &&
            TakesShortForm(*channels[1], length, shortRuns[1].holding))
        {
            bool taken[2];
            MeterShortRunPair(m_shortForm, shortRuns, length, channels, taken);
            for (std::int32_t i = 0; i < 2; ++i)
                if (!taken[i])
                    MeterSamples(runs[i].samples, runs[i].step, length, *channels[i]);
            return;
        }
    }
#endif
    MeterLongPair(runs, channels);
}

// Kept out of MeterPair: the short blocks that the sparse form takes then
// run through a small function with a small frame.
__attribute__((noinline)) void CPeakMeter::MeterLongPair(const Run (&runs)[2], Channel* const* channels) const
{
    const std::int32_t length = runs[0].length;
    if (length == runs[1].length && length > kSparseLength && length <= kRunLength)
    {
        BoundedRun bounded[2];
        bool both = true;
        for (std::int32_t i = 0; i < 2 && both; ++i)
        {
            const std::int64_t holding = GetBlockHolding(*channels[i], length);
            both = holding >= 0 && !(holding < length && channels[i]->holdValue != 0.0) && channels[i]->boundsPause == 0;
            bounded[i].source = PadRun(runs[i].samples, runs[i].step, length, 0, bounded[i].contiguous);
            bounded[i].length = length;
            bounded[i].holding = holding;
            bounded[i].channel = channels[i];
        }
        if (both)
        {
            MeterBoundedRuns(bounded, 2);
            for (std::int32_t i = 0; i < 2; ++i)
                if (!bounded[i].taken)
                    MeterSamples(runs[i].samples, runs[i].step, length, *channels[i]);
            return;
        }
    }
    MeterChannel(runs[0], *channels[0]);
    MeterChannel(runs[1], *channels[1]);
}

// The envelope at the end of a run is the largest of its lines, and most of
// them cannot be the largest: the run is taken in chunks from its end, each
// through the lanes, until no line before the chunks can be larger than the
// largest line found in them. With the release's sum T_a of the samples from
// a to the end, a line of a sample j < a is
//     R^(n-a) m + T_a,
// m a weighted mean of the samples from j to a - 1: R^(a-1-j) on sample j and
// (1 - R) R^(a-1-i) on each sample i after it. The samples of the block just
// before a are at most its largest magnitude M; for j before that block, the
// samples from the block on weigh at least 1 - R^64, so m is at most
// R^64 P + (1 - R^64) M, P the largest magnitude before the block. The line
// of the envelope before the run is R^(n-a) (R^a e_0 + (1 - R^a) m) + T_a,
// with m a mean of the samples before a. Once the largest of these bounds,
// released to the end and plus T_a, is no larger than the largest line of the
// chunks, that line is the envelope at the end. When the envelope is no
// higher than the run's largest magnitude, the scan stops at the chunk of the
// last sample at that magnitude at the latest (its line is above every line
// before it); when that sample ends the run, the envelope ends there with no
// chunk at all. An envelope that stays at or above every sample released
// through the whole run is its release's plain sum.
//
// A chunk's lines are taken with the line of a level that the envelope
// before the chunk is at or above (R^a e_0, and the block before the chunk's
// largest magnitude released from the block's start): a line from there lies
// under the envelope's. A chunk whose samples all lie at or below that level
// released through it, or whose largest magnitude released to the end lies
// under the largest line found, takes only the release's sum.
struct CPeakMeter::Chunks
{
    // Block k holds the samples from start[k] to start[k + 1]; all but the
    // first are kBlockLength long.
    std::int32_t blocks;
    std::int32_t start[kMostBlocks + 1];
    // The largest magnitude of each block, and of the blocks before it, as
    // the bits of floats (see LargestMagnitudes).
    std::uint32_t largest[kMostBlocks];
    std::uint32_t before[kMostBlocks];
};

namespace
{
// The chunks of the scan, from the end, in blocks: one, one more, two more
// and the rest, so that a scan that goes far takes few long chunks.
constexpr std::int32_t kChunkEnds[] = {1, 2, 4, 8};
} // namespace

HALVANE_METER_HOT void CPeakMeter::MeterBoundedRuns(BoundedRun* runs, std::int32_t count) const
{
    static_assert(kMostBlocks * kBlockLength == kRunLength && kBlockLength % (kLanes * kRowStep) == 0 &&
                      kBlockLength == kBoundBlockLength && kMostBlocks == kBoundBlocks,
                  "the blocks are laid out for these");
    const VectorCopy copy = GetVectorCopy();
    const std::int32_t length = runs[0].length;
    Chunks chunks;
    chunks.blocks = (length + kBlockLength - 1) / kBlockLength;
    chunks.start[0] = 0;
    for (std::int32_t k = 1; k <= chunks.blocks; ++k)
        chunks.start[k] = length - (chunks.blocks - k) * kBlockLength;
    std::uint32_t largest[2][kMostBlocks];
    std::uint32_t peaks[2];
    if (count == 2)
    {
        const float* const sources[2] = {runs[0].source, runs[1].source};
        LargestMagnitudesPair(copy, sources, chunks.start, chunks.blocks, largest, peaks);
    }
    else
        peaks[0] = LargestMagnitudes(copy, runs[0].source, chunks.start, chunks.blocks, largest[0]);
    for (std::int32_t i = 0; i < count; ++i)
    {
        BoundedRun& run = runs[i];
        run.taken = false;
        const std::uint32_t peakBits = peaks[i];
        if (peakBits >= kInfiniteBits)
            continue;
        const double peak = MagnitudeOfBits(peakBits);
        const double e0 = run.channel->envelope;
        const float* source = run.source;
        double ending = peak;
        if (length == 1 || (e0 <= peak && MagnitudeBits(source[length - 1]) == peakBits))
        {
        }
        else if (e0 > peak && ReleaseFall(length - 1) * e0 >= peak)
        {
            ending = GetReleased(source, length, e0);
        }
        else
        {
            std::uint32_t before = 0;
            for (std::int32_t k = 0; k < chunks.blocks; ++k)
            {
                chunks.before[k] = before;
                chunks.largest[k] = largest[i][k];
                before = std::max(before, largest[i][k]);
            }
            std::int32_t laned = 0;
            if (!GetBoundedEnding(source, length, e0, chunks, ending, laned))
                continue;
            NoteScan(*run.channel, laned, length);
        }
        const std::uint32_t* blockPeaks = largest[i];
        const auto firstPeak = [&] {
            std::int32_t block = 0;
            while (blockPeaks[block] != peakBits)
                ++block;
            return FirstMagnitude(copy, source, chunks.start[block], chunks.start[block + 1], peakBits);
        };
        run.taken = FinishRun(*run.channel, source, length, m_releaseCoefficient, m_meterHoldLength, run.holding, false,
                              peak, ending, firstPeak, [](double, double, double&) { return false; });
    }
}

// A scan that took at most half the run through the lanes, the rest by the
// plain sums, costs less than the lanes over the whole run; one that took
// more costs about as much or more.
void CPeakMeter::NoteScan(Channel& channel, std::int32_t laned, std::int32_t length)
{
    if (2 * laned <= length)
    {
        channel.boundsMisses = 0;
        return;
    }
    channel.boundsMisses = std::min<std::uint8_t>(static_cast<std::uint8_t>(channel.boundsMisses + 1), kMostBoundsMisses);
    channel.boundsPause = static_cast<std::uint8_t>((1U << channel.boundsMisses) - 1);
}

// The envelope after the first `count` samples of a run in which none of them
// attacks: R^count e_0 plus the release's sum.
HALVANE_METER_HOT double CPeakMeter::GetReleased(const float* samples, std::int32_t count, double start) const
{
    if (count == 0)
        return start;
    const double* falls = m_releaseFalls.data() + (m_releaseFalls.size() - static_cast<std::size_t>(count));
    return ReleaseFall(count) * start +
           (1.0 - m_releaseCoefficient) * WeightedMagnitudes(GetVectorCopy(), samples, falls, count);
}

// One chunk through the lanes: its envelope at its end from `level` before
// it, and its release's sum.
HALVANE_METER_INLINE bool CPeakMeter::GetChunkEnding(const float* samples, std::int32_t count, double level,
                                                     double& envelope, double& released) const
{
    constexpr std::int32_t kPerRowStep = kRunLanes * kRowStep;
    const std::int32_t rows = (count + kPerRowStep - 1) / kPerRowStep * kRowStep;
    float padded[kRunLength];
    const float* run = PadRun(samples, 1, count, rows * kRunLanes - count, padded);
    const auto layout = static_cast<std::size_t>(rows / kRowStep - 1);
    const double* rowFalls = m_releaseFalls.data() + (m_releaseFalls.size() - static_cast<std::size_t>(rows));
    const auto firstRow = static_cast<std::size_t>(kRunRows - rows);
    RunSums sums;
    SumRun(run, rows, rowFalls,
           RowWeights{m_releaseLineWeights.data() + firstRow, m_releaseSumWeights.data() + firstRow},
           m_releaseLaneFalls[layout].data(), 1.0 - m_releaseCoefficient, sums);
    envelope = sums.offset + std::max(ReleaseFall(count) * level, sums.latest);
    released = sums.offset;
    return sums.finite;
}

HALVANE_METER_HOT bool CPeakMeter::GetBoundedEnding(const float* source, std::int32_t length, double e0,
                                                    const Chunks& chunks, double& ending, std::int32_t& laned) const
{
    const double blockFall = ReleaseFall(kBlockLength);
    // The largest line found, the release's sum of the samples after the
    // chunk, and the largest magnitude from the chunk to the end.
    double best = 0.0;
    double later = 0.0;
    std::uint32_t afterBits = 0;
    std::int32_t end = chunks.blocks;
    laned = 0;
    for (std::int32_t chunk = 0;; ++chunk)
    {
        const std::int32_t first = std::max(0, chunks.blocks - kChunkEnds[chunk]);
        const std::int32_t start = chunks.start[first];
        std::uint32_t largestBits = 0;
        for (std::int32_t k = first; k < end; ++k)
            largestBits = std::max(largestBits, chunks.largest[k]);
        afterBits = std::max(afterBits, largestBits);
        const double after = MagnitudeOfBits(afterBits);
        const double startFall = ReleaseFall(start);
        double level = startFall * e0;
        double bound = 0.0;
        if (first > 0)
        {
            const double last = MagnitudeOfBits(chunks.largest[first - 1]);
            const double earlier = MagnitudeOfBits(chunks.before[first - 1]);
            level = std::max(level, ReleaseFall(kBlockLength - 1) * last);
            bound = std::max({last, blockFall * earlier + (1.0 - blockFall) * last,
                              startFall * e0 + (1.0 - startFall) * std::max(last, earlier)});
            // The scan cannot stop here unless a line from here on reaches
            // the bound's: one of a sample no lower than the bound released
            // to the end, or of the level when it is the bound. The chunk
            // then joins the next.
            if (after < ReleaseFall(length - start) * bound && level < bound)
                continue;
        }
        const std::int32_t count = chunks.start[end] - start;
        const double fall = ReleaseFall(length - chunks.start[end]);
        const double largest = MagnitudeOfBits(largestBits);
        double envelope = 0.0;
        double released = 0.0;
        const double chunkFall = ReleaseFall(count);
        if (largest <= chunkFall * level || fall * largest + later <= best)
        {
            released = GetReleased(source + start, count, 0.0);
            envelope = chunkFall * level + released;
        }
        else
        {
            laned += count;
            if (!GetChunkEnding(source + start, count, level, envelope, released))
                return false;
        }
        best = std::max(best, fall * envelope + later);
        later += fall * released;
        if (first == 0 || ReleaseFall(length - start) * bound + later <= best)
            break;
        end = first;
    }
    ending = best;
    return true;
}

// The lanes over a whole run: short runs that the sparse form does not take,
// and runs in which the hold meter runs out and falls (`holdFalls`), for
// which the lanes give the envelope at every sample.
HALVANE_METER_HOT bool CPeakMeter::MeterLanesRun(const float* samples, std::int64_t step, std::int32_t length,
                                                 std::int64_t holding, bool holdFalls, Channel& channel) const
{
    static_assert(kRunLanes == kLanes && kRunLength % (kLanes * kRowStep) == 0 && kRunLength <= kMostRows * kLanes,
                  "the block form's sums are laid out for these");
    constexpr double kLargest = std::numeric_limits<double>::max();
    // The run's samples, padded in front with zeros to whole rows of four
    // in each lane: a zero there is an attack of nothing before the run,
    // which changes no result.
    constexpr std::int32_t kPerRowStep = kRunLanes * kRowStep;
    const std::int32_t rows = (length + kPerRowStep - 1) / kPerRowStep * kRowStep;
    const std::int32_t pad = rows * kRunLanes - length;
    float padded[kRunLength];
    const float* source = PadRun(samples, step, length, pad, padded);

    const double release = m_releaseCoefficient;
    const double gain = 1.0 - release;
    const auto layout = static_cast<std::size_t>(rows / kRowStep - 1);
    const double* rowFalls = m_releaseFalls.data() + (m_releaseFalls.size() - static_cast<std::size_t>(rows));
    RunSums sums;
    const auto firstRow = static_cast<std::size_t>(kRunRows - rows);
    SumRun(source, rows, rowFalls, RowWeights{m_releaseLineWeights.data() + firstRow, m_releaseSumWeights.data() + firstRow},
           m_releaseLaneFalls[layout].data(), gain, sums);
    if (!sums.finite)
        return false;
    const double e0 = channel.envelope;
    const double ending = sums.offset + std::max(ReleaseFall(length) * e0, sums.latest);
    const auto fall = [&](double holdValue, double largest, double& fallen) {
        // The meter falls for the last `falling` samples; the envelope stays
        // below its lowest value there, with a margin for rounding.
        const auto falling = static_cast<std::int32_t>(length - holding);
        if (!(largest < HoldFall(falling) * holdValue * (1.0 - 1e-9)))
            return false;
        FallRun run;
        run.padded = source;
        run.rows = rows;
        // A start before the leading zeros, which release it to e_0.
        run.starts[0] = pad == 0 ? e0 : e0 / ReleaseFall(pad);
        if (!(run.starts[0] <= kLargest))
            return false;
        for (std::int32_t lane = 1; lane < kRunLanes; ++lane)
            run.starts[lane] = sums.laneSums[lane - 1] +
                               std::max(ReleaseFall(rows) * run.starts[lane - 1], sums.laneBests[lane - 1]);
        run.release = release;
        run.gain = gain;
        run.rowFalls = m_holdFalls.data() + (m_holdFalls.size() - static_cast<std::size_t>(rows));
        run.laneFalls = m_holdLaneFalls[layout].data();
        run.from = pad + static_cast<std::int32_t>(holding);
        fallen = HoldFall(falling) * holdValue + (1.0 - m_fallCoefficient) * FallSum(run);
        return true;
    };
    const double peak = sums.largest;
    const auto findPeak = [=] {
        std::int32_t at = 1;
        while (std::fabs(static_cast<double>(samples[at * step])) != peak)
            ++at;
        return at;
    };
    return FinishRun(channel, samples, length, release, m_meterHoldLength, holding, holdFalls, peak, ending, findPeak,
                     fall);
}

HALVANE_METER_HOT void CPeakMeter::Measure(const ConstStreamVector& inputs, std::int32_t samplesCount)
{
    const std::int32_t channels = std::min(GetInputsCount(), m_channels.GetCount());
    if (channels <= 0)
        return;
    // The plug-in layers' vector of streams and the program's own hold their
    // streams one after the other: read in place, without the virtual calls
    // of a count and a look-up per channel, which weigh on short blocks, and
    // through one copy of the block's code.
    const CAudioStream* plain = nullptr;
    if (IsExactly<CAudioStreams>(inputs))
    {
        const auto& streams = static_cast<const CAudioStreams&>(inputs);
        if (streams.CAudioStreams::GetCount() < channels)
            return;
        plain = AsPlainStream(streams.CAudioStreams::GetAt(0));
    }
    else if (IsExactly<PlainStreamsView>(inputs))
    {
        const auto& streams = static_cast<const PlainStreamsView&>(inputs);
        if (streams.PlainStreamsView::GetCount() < channels)
            return;
        plain = AsPlainStream(streams.PlainStreamsView::GetAt(0));
    }
    if (plain != nullptr)
        MeterBlock([plain](std::int32_t i) { return plain + i; }, channels, samplesCount);
    else if (inputs.GetCount() >= channels)
        MeterBlock([&inputs](std::int32_t i) { return inputs.GetAt(i); }, channels, samplesCount);
}

template <typename TStreams>
HALVANE_METER_INLINE void CPeakMeter::MeterBlock(const TStreams& streams, std::int32_t channels,
                                                 std::int32_t samplesCount)
{
    // The block form needs an instant attack and no peak hold (the
    // defaults); other ballistics go sample by sample. Either way the
    // channels go two at once.
    const bool blockForm = m_attackCoefficient == 0.0 && m_peakHoldLength == 0;
    Run pending[2] = {};
    Channel* pendingChannels[2] = {};
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < channels; ++i)
    {
        const auto* input = streams(i);
        Channel& channel = m_channels[i];
        if (input == nullptr ||
            (channel.envelope <= m_floorLevel && channel.holdValue <= m_floorLevel && IsSilentStream(*input)))
            continue;
        pending[count] = GetRun(*input, samplesCount);
        pendingChannels[count] = &channel;
        if (++count < 2)
            continue;
        if (blockForm)
            MeterPair(pending, pendingChannels);
        else
            MeterChannels(pending, pendingChannels, count);
        count = 0;
    }
    if (count > 0 && blockForm)
        MeterChannel(pending[0], *pendingChannels[0]);
    else if (count > 0)
        MeterChannels(pending, pendingChannels, count);
}

void CPeakMeter::DoProcess(const FilterProcessData& data)
{
    const std::int32_t channels = std::min(GetInputsCount(), m_channels.GetCount());
    if (data.inputs == nullptr || data.outputs == nullptr || data.inputs->GetCount() < channels)
        return;
    if (data.propertyChanges != nullptr)
        ApplyProperties(data.propertyChanges->GetCurrentProperties());
    if (!m_onlyWhenObserved || data.outputsObserved != 0)
        MeterBlock([&data](std::int32_t i) { return data.inputs->GetAt(i); }, channels, data.samplesCount);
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

namespace
{

// 20 log10(x) for a finite x > 0, from its exponent and an odd series in
// (m - 1) / (m + 1) for its mantissa m in [1/sqrt 2, sqrt 2]: within 2e-12 dB
// of the library's (a few units in the last place), without its call, code
// and tables, which a refresh on the audio thread finds cold every time.
[[gnu::hot]] double DecibelsOf(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    std::int32_t exponent = static_cast<std::int32_t>(bits >> 52) - 1023;
    if ((bits >> 52) == 0)
    {
        // Subnormal: scaled into the normal range first.
        x *= 0x1p54;
        std::memcpy(&bits, &x, sizeof bits);
        exponent = static_cast<std::int32_t>(bits >> 52) - 1023 - 54;
    }
    bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    double m = 0.0;
    std::memcpy(&m, &bits, sizeof m);
    if (m > 1.41421356237309504880)
    {
        m *= 0.5;
        ++exponent;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    const double series =
        1.0 + z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11 + z * (1.0 / 13 +
                      z * (1.0 / 15 + z * (1.0 / 17 + z / 19))))))));
    constexpr double kLn2 = 0.69314718055994530942;
    // 20 / ln 10.
    constexpr double kDecibelsPerNeper = 8.6858896380650365530;
    return kDecibelsPerNeper * (exponent * kLn2 + 2.0 * s * series);
}

} // namespace

[[gnu::hot]] double CPeakMeter::ToDecibels(double value, double floor, double ceiling)
{
    // NaN and zero give the floor, infinity the ceiling.
    double decibels = floor;
    if (value > 0.0)
        decibels = std::isfinite(value) ? DecibelsOf(value) : ceiling;
    return std::max(floor, std::min(ceiling, decibels));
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
