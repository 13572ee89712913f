#include "Orvex/Math/Audio/DSP/Functions/CBiquadPhaseShift.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions
{

double CBiquadPhaseShift::Evaluate(double x) const
{
    using namespace FrequencyResponseMath;
    const double r = x * invSampleRate;
    if (r > kNyquist)
        return 0.0;
    const double w = kTwoPi * r;
    const double cosW = std::cos(w);
    const double cos2W = std::cos(2.0 * w);
    const double sinW = std::sin(w);
    const double sin2W = std::sin(2.0 * w);
    return AngleInTurns(inputCoeff0 + inputCoeff1 * cosW + inputCoeff2 * cos2W,
                        inputCoeff1 * sinW + inputCoeff2 * sin2W) -
           AngleInTurns(1.0 + outputCoeff1 * cosW + outputCoeff2 * cos2W, outputCoeff1 * sinW + outputCoeff2 * sin2W);
}

Math::IFunction* CBiquadPhaseShift::Clone() const
{
    return new CBiquadPhaseShift(*this);
}

const char* CBiquadPhaseShift::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

} // namespace Orvex::Audio::DSP::Functions
