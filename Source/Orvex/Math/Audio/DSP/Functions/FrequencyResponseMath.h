#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
} // namespace Orvex::Serialization

// Pieces shared by the filter response functions.
namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
{

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kInvTwoPi = 0.15915494309189535;
inline constexpr double kNyquist = 0.5;

// The polar angle of (u, v) in turns, in [0, 1); 0 for the origin or a NaN
// magnitude. -0.0 counts as v >= 0, so (-1, -0.0) gives 0.5.
double AngleInTurns(double u, double v);

// The gain functions clamp the normalised frequency from above (a NaN too),
// so everything beyond Nyquist reads as Nyquist.
double ClampedToNyquist(double normalisedFrequency);

// The responses of a section b0 + b1 z^-1 + b2 z^-2 over a feedback
// polynomial, at a normalised frequency (hertz times the reciprocal sample
// rate); a first-order section passes 0 for b2 and a2.
// The linear gain over 1 - a1 z^-1 - a2 z^-2; beyond Nyquist reads as Nyquist.
double SectionGain(double normalisedFrequency, double b0, double b1, double b2, double a1, double a2);
// The phase shift in turns over 1 + a1 z^-1 + a2 z^-2, in (-1, 1), not
// wrapped; 0 above Nyquist.
double SectionPhaseShift(double normalisedFrequency, double b0, double b1, double b2, double a1, double a2);

// Reads one coefficient: a missing value keeps the field on an incremental
// stream and takes `defaultValue` otherwise; the result is whether the value
// was read or the stream is incremental.
bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* name, double& field,
                     double defaultValue);

} // namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
