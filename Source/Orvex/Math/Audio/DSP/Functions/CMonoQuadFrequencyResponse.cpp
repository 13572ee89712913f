/*
 * Saves and restores the four doubles shared by the first-order gain and phase functions. Names
 * must match between the two directions, and ReadCoefficient applies the rule for missing values.
 */
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadFrequencyResponse.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::DSP::Functions
{

bool CMonoQuadFrequencyResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteDouble("inputCoeff0", inputCoeff0);
    // Writing before testing the earlier result means that all four values are attempted.
    result = stream.WriteDouble("inputCoeff1", inputCoeff1) && result;
    result = stream.WriteDouble("outputCoeff1", outputCoeff1) && result;
    result = stream.WriteDouble("invSampleRate", invSampleRate) && result;
    return result;
}

bool CMonoQuadFrequencyResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using FrequencyResponseMath::ReadCoefficient;
    // Unlike the biquad's, this default is 0: a full stream lacking inputCoeff0 and inputCoeff1
    // leaves a section with gain 0, not a neutral one.
    bool result = ReadCoefficient(stream, "inputCoeff0", inputCoeff0, 0.0);
    result = ReadCoefficient(stream, "inputCoeff1", inputCoeff1, 0.0) && result;
    result = ReadCoefficient(stream, "outputCoeff1", outputCoeff1, 0.0) && result;
    result = ReadCoefficient(stream, "invSampleRate", invSampleRate, 0.0) && result;
    return result;
}

} // namespace Orvex::Audio::DSP::Functions
