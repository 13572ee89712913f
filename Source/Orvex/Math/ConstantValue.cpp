/*
 * Writes one double to a stream and reads it back, both under the same key, so a renamed key stays
 * consistent here.
 */
#include "Orvex/Math/ConstantValue.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Math::ConstantValue
{

namespace
{
constexpr char kValueName[] = "value";
}

bool Write(Serialization::IWriteDataStream& stream, double value)
{
    return stream.WriteDouble(kValueName, value);
}

bool Read(const Serialization::IReadDataStream& stream, double& value)
{
    if (stream.ReadDouble(kValueName, value))
        return true;
    // Asked only after the read failed, so only a full stream reaches the reset below.
    if (stream.IsIncremental())
        return true;
    value = 0.0;
    return false;
}

} // namespace Orvex::Math::ConstantValue
