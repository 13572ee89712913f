#pragma once

namespace Orvex::Serialization
{

class IWriteDataStream;

// An object that writes its state into a data stream. It never knows which
// store lies behind the stream.
class ISerialize
{
public:
    // True when every value was written. Writing does not change the object.
    virtual bool SerializeTo(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

} // namespace Orvex::Serialization
