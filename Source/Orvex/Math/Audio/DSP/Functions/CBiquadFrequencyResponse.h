#pragma once

#include "Orvex/Math/IFunction.h"

namespace Orvex::Audio::DSP::Functions
{

// The coefficients of a second-order section, y = b0 x + b1 x[-1] + b2 x[-2]
// with feedback a1 y[-1] + a2 y[-2], and the reciprocal of the sample rate;
// the subclasses evaluate a response at a frequency in hertz. Saved state is
// the only source of the coefficients.
class CBiquadFrequencyResponse : public virtual Math::IFunction
{
public:
    CBiquadFrequencyResponse() = default;
    CBiquadFrequencyResponse(const CBiquadFrequencyResponse& other) = default;
    CBiquadFrequencyResponse& operator=(const CBiquadFrequencyResponse& other) = default;

    // Doubles "inputCoeff0", "inputCoeff1", "inputCoeff2", "outputCoeff1",
    // "outputCoeff2", "invSampleRate"; true when every write succeeded.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A missing value takes its default (keeps its value on an incremental
    // stream); false when one was missing from a full stream.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double inputCoeff0 = 1.0;
    double inputCoeff1 = 0.0;
    double inputCoeff2 = 0.0;
    double outputCoeff1 = 0.0;
    double outputCoeff2 = 0.0;
    double invSampleRate = 0.0;
};

} // namespace Orvex::Audio::DSP::Functions
