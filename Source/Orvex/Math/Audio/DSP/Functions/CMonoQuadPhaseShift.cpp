#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadPhaseShift.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

#include <cmath>

namespace Orvex::Audio::DSP::Functions
{

double CMonoQuadPhaseShift::Evaluate(double x) const
{
    using namespace FrequencyResponseMath;
    const double r = x * invSampleRate;
    if (r > kNyquist)
        return 0.0;
    const double w = kTwoPi * r;
    const double cosW = std::cos(w);
    const double sinW = std::sin(w);
    return AngleInTurns(inputCoeff0 + inputCoeff1 * cosW, inputCoeff1 * sinW) -
           AngleInTurns(1.0 + outputCoeff1 * cosW, outputCoeff1 * sinW);
}

Math::IFunction* CMonoQuadPhaseShift::Clone() const
{
    return new CMonoQuadPhaseShift(*this);
}

const char* CMonoQuadPhaseShift::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

} // namespace Orvex::Audio::DSP::Functions
