#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Serialization
{

class ISerialize;

// Writer of named, typed values into one node of a data object.
//
// Rules every implementation follows:
// - Writing a name that already exists first removes the old value, whatever
//   its kind; a node never holds two values of one name.
// - A null or empty name is refused: the write returns false and the node is
//   left unchanged.
// - Every write returns true when the value was stored.
// Streams belong to one thread; nothing here locks.
class IWriteDataStream
{
public:
    // Creates the sub-node of that name (replacing an old value of that name)
    // and lets serializer.SerializeTo write into a stream over it, with this
    // stream's kind, attributes and incremental flag. The result is that of
    // SerializeTo unless the data object documents otherwise.
    virtual bool WriteObject(const char* name, const ISerialize& serializer) = 0;
    // Null data with a size of 0 stores an empty byte value; null data with a
    // size above 0 fails.
    virtual bool WriteBytes(const char* name, const void* data, std::size_t size) = 0;
    // A null text is stored as the empty text.
    virtual bool WriteString(const char* name, const char* text) = 0;
    virtual bool WriteDouble(const char* name, double value) = 0;
    virtual bool WriteFloat(const char* name, float value) = 0;
    virtual bool WriteInt64(const char* name, std::int64_t value) = 0;
    virtual bool WriteInt(const char* name, std::int32_t value) = 0;
    virtual bool WriteBool(const char* name, bool value) = 0;
    // The same table as the read side, or null.
    virtual const Containers::IConstNamedAttributes* GetAttributes() const = 0;
    virtual ~IWriteDataStream() = default;
};

} // namespace Orvex::Serialization
