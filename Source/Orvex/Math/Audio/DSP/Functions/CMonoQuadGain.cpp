#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions
{

double CMonoQuadGain::Evaluate(double x) const
{
    using namespace FrequencyResponseMath;
    const double w = kTwoPi * ClampedToNyquist(x * invSampleRate);
    const double cosW = std::cos(w);
    const double sinW = std::sin(w);
    const double denRe = 1.0 - outputCoeff1 * cosW;
    const double denIm = outputCoeff1 * sinW;
    const double numRe = inputCoeff0 + inputCoeff1 * cosW;
    const double numIm = inputCoeff1 * sinW;
    return (1.0 / std::sqrt(denRe * denRe + denIm * denIm)) * std::sqrt(numRe * numRe + numIm * numIm);
}

Math::IFunction* CMonoQuadGain::Clone() const
{
    return new CMonoQuadGain(*this);
}

const char* CMonoQuadGain::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

} // namespace Orvex::Audio::DSP::Functions
