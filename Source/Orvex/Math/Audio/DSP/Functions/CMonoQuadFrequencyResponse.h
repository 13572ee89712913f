#pragma once

#include "Orvex/Math/IFunction.h"

namespace Orvex::Audio::DSP::Functions
{

// The coefficients of a first-order section, y = b0 x + b1 x[-1] with
// feedback a1 y[-1], and the reciprocal of the sample rate. Everything is 0 by
// default, b0 included: a default section passes nothing.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction
{
public:
    CMonoQuadFrequencyResponse() = default;
    CMonoQuadFrequencyResponse(const CMonoQuadFrequencyResponse& other) = default;
    CMonoQuadFrequencyResponse& operator=(const CMonoQuadFrequencyResponse& other) = default;

    // Doubles "inputCoeff0", "inputCoeff1", "outputCoeff1", "invSampleRate".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A missing value becomes 0 (kept on an incremental stream); false when one
    // was missing from a full stream.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double inputCoeff0 = 0.0;
    double inputCoeff1 = 0.0;
    double outputCoeff1 = 0.0;
    double invSampleRate = 0.0;
};

} // namespace Orvex::Audio::DSP::Functions
