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

// Reader of named, typed values from one node of a data object.
//
// Rules every implementation follows:
// - Names are NUL-terminated 8-bit texts, unique within a node. A null or
//   empty name never names a value: every read of one returns false.
// - Every read returns true when done. A failed read leaves the out-parameters
//   untouched, except the size of the two-call ReadBytes.
// - A numeric or boolean read of a value stored as text takes the longest
//   numeric prefix after leading white space (classic "C" locale); when the
//   text has no numeric prefix, or the number does not fit the asked type, the
//   read fails and the variable keeps its value. A boolean is an integer:
//   0 is false, 1 is true, any other number fails.
// - Bytes stored as text are standard Base64; a text that is not valid Base64
//   (length not a multiple of 4, a character outside the alphabet) fails.
// - Arrays handed out (ReadBytes, ReadString) are new arrays that the caller
//   frees with delete[].
// - A stream over a sub-node has the kind, attributes and incremental flag of
//   its parent.
// Streams belong to one thread; nothing here locks.
class IReadDataStream
{
public:
    // True when the stream holds only the values that changed against a
    // reference state: readers then treat a missing value as "unchanged".
    virtual bool IsIncremental() const = 0;
    // Reads the sub-node of that name through deserializer.DeSerializeFrom and
    // returns its result; false when there is no such sub-node.
    virtual bool ReadObject(const char* name, IDeSerialize& deserializer) const = 0;
    // The allocating forms: data becomes a new array (possibly of size 0 but
    // never null on success). Pass an `unsigned char*` variable; a null
    // pointer, an array or a `void*` selects the two-call form below.
    virtual bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const = 0;
    // Fails also when the byte count exceeds INT_MAX.
    virtual bool ReadBytes(const char* name, unsigned char*& data, int& size) const = 0;
    virtual bool ReadString(const char* name, char*& text) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadInt64(const char* name, std::int64_t& value) const = 0;
    virtual bool ReadInt(const char* name, std::int32_t& value) const = 0;
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    // The two-call form into the caller's buffer: with a null buffer, sets size
    // to the byte count and succeeds; when size is below the byte count, sets
    // size to the byte count and fails (nothing copied); otherwise copies the
    // bytes, sets size to their count and succeeds. A missing value (or one that
    // cannot be read as bytes) fails and leaves size untouched.
    virtual bool ReadBytes(const char* name, void* buffer, std::size_t& size) const = 0;
    // The context attributes (owned by the caller that made the stream, alive
    // as long as the stream), or null when there are none.
    virtual const Containers::IConstNamedAttributes* GetAttributes() const = 0;
    virtual ~IReadDataStream() = default;
};

} // namespace Orvex::Serialization
