/*
 * Gives a biquad's phase shift from the stored coefficients through SectionPhaseShift.
 */
#include "Orvex/Math/Audio/DSP/Functions/CBiquadPhaseShift.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

namespace Orvex::Audio::DSP::Functions
{

double CBiquadPhaseShift::Evaluate(double x) const
{
    // The feedback goes in as stored and is added there, so coefficients taken from a CBiquadGain
    // describe the same filter only with outputCoeff1 and outputCoeff2 negated.
    return FrequencyResponseMath::SectionPhaseShift(x * invSampleRate, inputCoeff0, inputCoeff1, inputCoeff2,
                                                    outputCoeff1, outputCoeff2);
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
