/*
 * Saves and restores the six doubles that the biquad gain and phase functions both build on, so
 * the two share one layout. Reading and writing must use the same names; ReadCoefficient decides
 * what a missing value becomes and whether it counts as a failure.
 */
#include "Orvex/Math/Audio/DSP/Functions/CBiquadFrequencyResponse.h"

#include "Orvex/Math/Audio/DSP/Functions/FrequencyResponseMath.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::DSP::Functions
{

bool CBiquadFrequencyResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteDouble("inputCoeff0", inputCoeff0);
    // The write stands left of &&, so a failure earlier on never skips the later values; it only
    // keeps the result false.
    result = stream.WriteDouble("inputCoeff1", inputCoeff1) && result;
    result = stream.WriteDouble("inputCoeff2", inputCoeff2) && result;
    result = stream.WriteDouble("outputCoeff1", outputCoeff1) && result;
    result = stream.WriteDouble("outputCoeff2", outputCoeff2) && result;
    result = stream.WriteDouble("invSampleRate", invSampleRate) && result;
    return result;
}

bool CBiquadFrequencyResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using FrequencyResponseMath::ReadCoefficient;
    // The only default that is not 0: a full stream with no values leaves a section of gain 1.
    bool result = ReadCoefficient(stream, "inputCoeff0", inputCoeff0, 1.0);
    result = ReadCoefficient(stream, "inputCoeff1", inputCoeff1, 0.0) && result;
    result = ReadCoefficient(stream, "inputCoeff2", inputCoeff2, 0.0) && result;
    result = ReadCoefficient(stream, "outputCoeff1", outputCoeff1, 0.0) && result;
    result = ReadCoefficient(stream, "outputCoeff2", outputCoeff2, 0.0) && result;
    result = ReadCoefficient(stream, "invSampleRate", invSampleRate, 0.0) && result;
    return result;
}

} // namespace Orvex::Audio::DSP::Functions
