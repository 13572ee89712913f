#pragma once

#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadFrequencyResponse.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP::Functions
{

// The linear magnitude of (b0 + b1 z^-1) / (1 - a1 z^-1) on the unit circle;
// frequencies above Nyquist read as Nyquist.
class CMonoQuadGain : public CMonoQuadFrequencyResponse
{
public:
    CMonoQuadGain() = default;
    CMonoQuadGain(const CMonoQuadGain& other) = default;
    CMonoQuadGain& operator=(const CMonoQuadGain& other) = default;

    // x in hertz; allocates nothing and changes nothing.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;

    static const char* GetStaticTypeName() { return "CMonoQuadGain"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CMonoQuadGain; }
};

} // namespace Orvex::Audio::DSP::Functions
