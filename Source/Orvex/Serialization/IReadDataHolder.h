#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Serialization
{

class IDeSerialize;

// Reader of one unnamed value. Each operation means what the IReadDataStream
// operation of the same kind means for a named value, under the same rules.
class IReadDataHolder
{
public:
    virtual bool IsIncremental() const = 0;
    virtual bool ReadObject(IDeSerialize& deserializer) const = 0;
    virtual bool ReadBytes(unsigned char*& data, std::size_t& size) const = 0;
    virtual bool ReadBytes(unsigned char*& data, int& size) const = 0;
    virtual bool ReadString(char*& text) const = 0;
    virtual bool ReadDouble(double& value) const = 0;
    virtual bool ReadFloat(float& value) const = 0;
    virtual bool ReadInt64(std::int64_t& value) const = 0;
    virtual bool ReadInt(std::int32_t& value) const = 0;
    virtual bool ReadBool(bool& value) const = 0;
    virtual const Containers::IConstNamedAttributes* GetAttributes() const = 0;
    virtual ~IReadDataHolder() = default;
};

} // namespace Orvex::Serialization
