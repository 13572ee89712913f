/*
 * Gives a biquad's gain by turning hertz into cycles per sample and leaving the rest to
 * SectionGain.
 */
#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"

namespace Orvex::Audio::DSP::Functions
{

double CBiquadGain::Evaluate(double x) const
{
    // With invSampleRate 1/48000, 12000 Hz becomes 0.25; the default 0 puts every finite x at 0
    // Hz.
    return FrequencyResponseMath::SectionGain(x * invSampleRate, inputCoeff0, inputCoeff1, inputCoeff2, outputCoeff1,
                                              outputCoeff2);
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
