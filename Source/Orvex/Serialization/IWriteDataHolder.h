#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Serialization
{

class ISerialize;

// Writer of one unnamed value. Each operation means what the IWriteDataStream
// operation of the same kind means for a named value: a write replaces the
// value held, whatever its kind.
class IWriteDataHolder
{
public:
    virtual bool WriteObject(const ISerialize& serializer) = 0;
    virtual bool WriteBytes(const void* data, std::size_t size) = 0;
    virtual bool WriteString(const char* text) = 0;
    virtual bool WriteDouble(double value) = 0;
    virtual bool WriteFloat(float value) = 0;
    virtual bool WriteInt64(std::int64_t value) = 0;
    virtual bool WriteInt(std::int32_t value) = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual ~IWriteDataHolder() = default;
};

} // namespace Orvex::Serialization
