#pragma once

#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadFrequencyResponse.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP::Functions
{

// The phase shift in turns of (b0 + b1 z^-1) / (1 + a1 z^-1); 0 above Nyquist.
class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
{
public:
    CMonoQuadPhaseShift() = default;
    CMonoQuadPhaseShift(const CMonoQuadPhaseShift& other) = default;
    CMonoQuadPhaseShift& operator=(const CMonoQuadPhaseShift& other) = default;

    // x in hertz; allocates nothing and changes nothing.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;

    static const char* GetStaticTypeName() { return "CMonoQuadPhaseShift"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CMonoQuadPhaseShift; }
};

} // namespace Orvex::Audio::DSP::Functions
