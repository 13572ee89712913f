#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include "Orvex/Serialization/IReadDataStream.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
{

double AngleInTurns(double u, double v)
{
    const double magnitude = std::sqrt(u * u + v * v);
    if (!(magnitude != 0.0) || std::isnan(magnitude))
        return 0.0;
    // Rounding can push the cosine a hair beyond 1, where acos gives NaN.
    const double cosine = std::fmin(1.0, std::fmax(-1.0, u / magnitude));
    const double turns = std::acos(cosine) * kInvTwoPi;
    return v >= 0.0 ? turns : 1.0 - turns;
}

double ClampedToNyquist(double normalisedFrequency)
{
    return normalisedFrequency < kNyquist ? normalisedFrequency : kNyquist;
}

bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* name, double& field,
                     double defaultValue)
{
    if (stream.ReadDouble(name, field))
        return true;
    if (stream.IsIncremental())
        return true;
    field = defaultValue;
    return false;
}

} // namespace Orvex::Audio::DSP::Functions::FrequencyResponseMath
