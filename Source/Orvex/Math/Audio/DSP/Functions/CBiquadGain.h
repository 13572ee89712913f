#pragma once

#include "Orvex/Math/Audio/DSP/Functions/CBiquadFrequencyResponse.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP::Functions
{

// The linear magnitude of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2)
// on the unit circle; frequencies above Nyquist read as Nyquist.
class CBiquadGain : public CBiquadFrequencyResponse
{
public:
    CBiquadGain() = default;
    CBiquadGain(const CBiquadGain& other) = default;
    CBiquadGain& operator=(const CBiquadGain& other) = default;

    // x in hertz; allocates nothing and changes nothing.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;

    static const char* GetStaticTypeName() { return "CBiquadGain"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CBiquadGain; }
};

} // namespace Orvex::Audio::DSP::Functions
