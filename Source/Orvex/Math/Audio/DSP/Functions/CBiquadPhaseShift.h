#pragma once

#include "Orvex/Math/Audio/DSP/Functions/CBiquadFrequencyResponse.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP::Functions
{

// The phase shift in turns of (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// in (-1, 1), not wrapped; 0 above Nyquist. The feedback sign is the
// opposite of CBiquadGain's: saved presets depend on both conventions.
class CBiquadPhaseShift : public CBiquadFrequencyResponse
{
public:
    CBiquadPhaseShift() = default;
    CBiquadPhaseShift(const CBiquadPhaseShift& other) = default;
    CBiquadPhaseShift& operator=(const CBiquadPhaseShift& other) = default;

    // x in hertz; allocates nothing and changes nothing.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;

    static const char* GetStaticTypeName() { return "CBiquadPhaseShift"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CBiquadPhaseShift; }
};

} // namespace Orvex::Audio::DSP::Functions
