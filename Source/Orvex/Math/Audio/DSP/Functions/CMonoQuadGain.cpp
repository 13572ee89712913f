/*
 * Gives a first-order section's gain by treating it as a biquad without second-order terms.
 */
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

namespace Orvex::Audio::DSP::Functions
{

double CMonoQuadGain::Evaluate(double x) const
{
    // The zeros stand for b2 and a2, which removes both cos2W and sin2W terms from SectionGain.
    return FrequencyResponseMath::SectionGain(x * invSampleRate, inputCoeff0, inputCoeff1, 0.0, outputCoeff1, 0.0);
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
