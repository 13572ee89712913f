#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

// The saved form shared by the three constant classes: one double "value".
namespace Orvex::Math::ConstantValue
{

bool Write(Serialization::IWriteDataStream& stream, double value);
// A missing value keeps `value` and succeeds on an incremental stream; on a
// full stream it sets `value` to 0 and fails.
bool Read(const Serialization::IReadDataStream& stream, double& value);

} // namespace Orvex::Math::ConstantValue
