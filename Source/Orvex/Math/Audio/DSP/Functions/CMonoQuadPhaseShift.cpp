/*
 * Gives a first-order section's phase shift through the biquad formula with its second-order terms
 * at zero.
 */
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadPhaseShift.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

namespace Orvex::Audio::DSP::Functions
{

double CMonoQuadPhaseShift::Evaluate(double x) const
{
    // As in CBiquadPhaseShift, outputCoeff1 is added in the denominator, opposite in sign to
    // CMonoQuadGain.
    return FrequencyResponseMath::SectionPhaseShift(x * invSampleRate, inputCoeff0, inputCoeff1, 0.0, outputCoeff1,
                                                    0.0);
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
