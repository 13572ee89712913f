#pragma once

#include "Orvex/Serialization/IReadWriteDataStream.h"
#include "Orvex/Serialization/ISerializable.h"

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Serialization
{

class CDataBuffer;

// A data object held in memory: named, typed values (CDataBuffer) whose
// sub-objects are again memory data objects. Used for in-process copies of
// state and, through the binary form, for the messages that instances send
// each other. Reads are strict about kinds: a value reads only as the kind it
// was written with. Used by one thread at a time; nothing locks.
//
// Binary form, all integers little-endian:
//   "OvMm", the entry count (unsigned 64-bit), then per entry the name's bytes
//   and a NUL, the type code (one byte, 0..8), and for an object the nested
//   form, for every other kind the payload length (unsigned 64-bit) and the
//   payload. Entries follow the map's order, which carries no meaning.
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    // The deepest nesting of objects that the binary form is read or written
    // with, so that a crafted message cannot exhaust the stack.
    static constexpr int kMaxNestingDepth = 64;
    static constexpr char kMagic[4] = {'O', 'v', 'M', 'm'};
    static constexpr std::size_t kHeaderSize = 12;

    // An empty object. The attributes are not owned, must outlive the object,
    // and are handed to every nested object and value it creates.
    explicit CMemDataObject(const Containers::IConstNamedAttributes* attributes = nullptr);
    // A deep copy: every value is written into the new object with the write
    // of its kind. Values with nothing to write (None, a text without data)
    // are left out.
    CMemDataObject(const CMemDataObject& other);
    CMemDataObject& operator=(const CMemDataObject&) = delete;
    ~CMemDataObject() override;

    virtual bool HasValue(const char* name) const;
    // True also when there was no such value.
    virtual bool RemoveValue(const char* name);
    virtual void Clear();

    // IReadDataStream. A missing name, or a value of another kind, reads as
    // false with the out-parameters untouched.
    bool IsIncremental() const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, std::int32_t& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

    // IWriteDataStream. A null or empty name fails and changes nothing. The
    // old value of the name is replaced once the new one is complete, so a
    // failed write keeps it. WriteObject stores the nested object and returns
    // the serializer's result. A null text is stored as a text without data
    // (read back as null, 0 payload bytes in the binary form).
    bool WriteObject(const char* name, const ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;

    // Puts the object into another data object: "ids", the names sorted by
    // unsigned bytes as a list with the prefix "id", and "data", one sub-node
    // per value holding its "type" and "value". Reading back keeps only the
    // values named under "ids"; its result is that of reading "ids".
    bool SerializeTo(IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const IReadDataStream& stream) override;

    // Every value into the stream under its own name, with the write of its
    // kind; the AND of all writes.
    bool WriteValuesTo(IWriteDataStream& stream) const;

    std::size_t GetBinarySize() const;
    // size: in, the capacity of output; out, the bytes written (0 on failure).
    // Fails when the capacity is below GetBinarySize or objects nest deeper
    // than kMaxNestingDepth.
    bool WriteBinary(unsigned char* output, std::size_t& size) const;
    // Replaces the content by the binary form at input. size: in, the bytes
    // available; out, the bytes consumed (0 on failure). The form must hold
    // every entry its count announces, each complete; bytes after the form
    // are not consumed. Never reads past the bytes available. On failure the
    // object keeps the entries read before the faulty one.
    bool ReadBinary(const unsigned char* input, std::size_t& size);

private:
    friend class CDataBuffer;
    class CMemDataSerializer;
    class CMemDataDeSerializer;

    // Names are hashed with the framework's text hash and compared byte-wise;
    // lookups take the caller's text without copying it.
    struct CNameHash
    {
        std::size_t operator()(const std::string& name) const;
        std::size_t operator()(const char* name) const;
    };
    struct CNameEquals
    {
        bool operator()(const std::string& a, const std::string& b) const { return a == b; }
        bool operator()(const char* a, const std::string& b) const { return b == a; }
        bool operator()(const std::string& a, const char* b) const { return a == b; }
    };
    using ValueMap = boost::unordered_map<std::string, std::unique_ptr<CDataBuffer>, CNameHash, CNameEquals>;

    static bool IsValidName(const char* name) { return name != nullptr && name[0] != '\0'; }
    const CDataBuffer* Find(const char* name) const;
    // Stores the value under the name, replacing an old one.
    void Store(const char* name, std::unique_ptr<CDataBuffer> value);
    // A new value filled by write(CDataBuffer&), stored under the name when
    // write succeeds; false for an invalid name or a failed write.
    template <typename TWrite>
    bool StoreWritten(const char* name, TWrite write);

    bool WriteBinary(unsigned char* output, std::size_t& size, int depth) const;
    bool ReadBinary(const unsigned char* input, std::size_t& size, int depth);

    bool m_incremental = false;
    ValueMap m_values;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Orvex::Serialization
