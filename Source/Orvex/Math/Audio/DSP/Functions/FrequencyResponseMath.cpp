/*
 * Evaluates a filter section on the unit circle, as a gain or as a phase in turns, and reads
 * single coefficients for the classes that hold them. Both responses split numerator and
 * denominator into real and imaginary parts; they differ in the feedback sign and in what they do
 * above Nyquist.
 */
#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include "Orvex/Serialization/IReadDataStream.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
{

double AngleInTurns(double u, double v)
{
    const double magnitude = std::sqrt(u * u + v * v);
    // A NaN compares unequal to 0, so it needs its own test.
    if (!(magnitude != 0.0) || std::isnan(magnitude))
        return 0.0;
    // Rounding can push the cosine a hair beyond 1, where acos gives NaN.
    const double cosine = std::fmin(1.0, std::fmax(-1.0, u / magnitude));
    const double turns = std::acos(cosine) * kInvTwoPi;
    // acos covers only the upper half turn; the sign of v picks the other: (0, 1) gives 0.25 and
    // (0, -1) gives 0.75.
    return v >= 0.0 ? turns : 1.0 - turns;
}

double ClampedToNyquist(double normalisedFrequency)
{
    // A NaN fails the comparison and so becomes kNyquist; negative frequencies pass unchanged.
    return normalisedFrequency < kNyquist ? normalisedFrequency : kNyquist;
}

double SectionGain(double normalisedFrequency, double b0, double b1, double b2, double a1, double a2)
{
    const double w = kTwoPi * ClampedToNyquist(normalisedFrequency);
    const double cosW = std::cos(w);
    const double cos2W = std::cos(2.0 * w);
    const double sinW = std::sin(w);
    const double sin2W = std::sin(2.0 * w);
    const double numRe = b0 + b1 * cosW + b2 * cos2W;
    const double numIm = b1 * sinW + b2 * sin2W;
    // With b0 = 0.5, a1 = 0.5 and the rest 0, the gain is 0.5 / 0.5 = 1 at 0 Hz and 0.5 / 1.5,
    // about 0.33, at Nyquist.
    const double denRe = 1.0 - a1 * cosW - a2 * cos2W;
    const double denIm = -a1 * sinW - a2 * sin2W;
    return std::sqrt(numRe * numRe + numIm * numIm) * (1.0 / std::sqrt(denRe * denRe + denIm * denIm));
}

double SectionPhaseShift(double normalisedFrequency, double b0, double b1, double b2, double a1, double a2)
{
    if (normalisedFrequency > kNyquist)
        return 0.0;
    const double w = kTwoPi * normalisedFrequency;
    const double cosW = std::cos(w);
    const double cos2W = std::cos(2.0 * w);
    const double sinW = std::sin(w);
    const double sin2W = std::sin(2.0 * w);
    // The sines enter with a plus sign although the powers of z are negative, so a delay reads as
    // positive: b1 = 1 alone at frequency 0.25 gives 0.25 turns.
    return AngleInTurns(b0 + b1 * cosW + b2 * cos2W, b1 * sinW + b2 * sin2W) -
           AngleInTurns(1.0 + a1 * cosW + a2 * cos2W, a1 * sinW + a2 * sin2W);
}

bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* name, double& field, double defaultValue)
{
    if (stream.ReadDouble(name, field))
        return true;
    if (stream.IsIncremental())
        return true;
    field = defaultValue;
    return false;
}

} // namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
