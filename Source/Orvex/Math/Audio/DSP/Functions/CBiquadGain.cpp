#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions
{

double CBiquadGain::Evaluate(double x) const
{
    using namespace FrequencyResponseMath;
    const double w = kTwoPi * ClampedToNyquist(x * invSampleRate);
    const double cosW = std::cos(w);
    const double cos2W = std::cos(2.0 * w);
    const double sinW = std::sin(w);
    const double sin2W = std::sin(2.0 * w);
    const double numRe = inputCoeff0 + inputCoeff1 * cosW + inputCoeff2 * cos2W;
    const double numIm = inputCoeff1 * sinW + inputCoeff2 * sin2W;
    const double denRe = 1.0 - outputCoeff1 * cosW - outputCoeff2 * cos2W;
    const double denIm = -outputCoeff1 * sinW - outputCoeff2 * sin2W;
    return std::sqrt(numRe * numRe + numIm * numIm) * (1.0 / std::sqrt(denRe * denRe + denIm * denIm));
}

Math::IFunction* CBiquadGain::Clone() const
{
    return new CBiquadGain(*this);
}

const char* CBiquadGain::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

} // namespace Orvex::Audio::DSP::Functions
