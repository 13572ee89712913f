#pragma once

#include "Orvex/Serialization/IReadWriteDataHolder.h"
#include "Orvex/Serialization/ITypeSerializable.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Serialization
{

class CMemDataObject;
class IReadDataStream;
class IWriteDataStream;

// One unnamed typed value: the value of every entry of a memory data object.
// Reads are strict: a value answers only the read of its own kind, and a
// fixed-size kind only with its exact payload length. Payloads are kept
// little-endian. Used by one thread at a time.
class CDataBuffer : public virtual IReadWriteDataHolder, public virtual ITypeSerializable
{
public:
    // The type codes, as the binary form stores them.
    enum EType : std::int32_t
    {
        eNone = 0,
        eObject = 1,
        eBool = 2,
        eInt32 = 3,
        eFloat32 = 4,
        eFloat64 = 5,
        eString = 6,
        eBytes = 7,
        eInt64 = 8,
    };
    static constexpr std::int32_t kTypeCount = 9;

    // For the object factory, which registers the class as its own interface.
    static const char* GetStaticTypeName();
    static const char* GetStaticTypeGUID();
    // "None", "Object", ... as SerializeTo writes them under "type"; null for a
    // code outside 0..8.
    static const char* GetTypeName(std::int32_t type);

    // An empty value (None). A non-zero length reserves a byte array of that
    // size. The attributes are not owned; they are handed to a nested object
    // that the buffer creates and must outlive it.
    explicit CDataBuffer(std::size_t reservedLength = 0, const Containers::IConstNamedAttributes* attributes = nullptr);
    ~CDataBuffer() override;

    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    // Bytes only: the two-call form into a caller buffer (see IReadDataStream).
    virtual bool ReadBytes(void* buffer, std::size_t& size) const;
    // Each is false for a value of another kind. A null pointer equals a value
    // without data; a NaN equals a NaN.
    virtual bool IsEqual(const void* bytes, std::size_t size) const;
    virtual bool IsEqual(const char* text) const;
    virtual bool IsEqual(double value) const;
    virtual bool IsEqual(float value) const;
    virtual bool IsEqual(std::int64_t value) const;
    virtual bool IsEqual(std::int32_t value) const;
    virtual bool IsEqual(bool value) const;
    const char* GetClassGUID() const override;
    // Writes the value into the stream under the name with the write of its
    // kind; a nested object lands in a sub-node of that name. False for None
    // and for a text without data, which have nothing to write.
    virtual bool WriteTo(IWriteDataStream& stream, const char* name) const;

    // IReadDataHolder. The arrays handed out are new (free with delete[]); a
    // value without data hands out null: a text without data, and an empty
    // byte value (with size 0).
    bool IsIncremental() const override;
    bool ReadObject(IDeSerialize& deserializer) const override;
    bool ReadBytes(unsigned char*& data, std::size_t& size) const override;
    // Fails above INT_MAX bytes.
    bool ReadBytes(unsigned char*& data, int& size) const override;
    bool ReadString(char*& text) const override;
    bool ReadDouble(double& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadInt64(std::int64_t& value) const override;
    bool ReadInt(std::int32_t& value) const override;
    bool ReadBool(bool& value) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

    // IWriteDataHolder: each replaces the value, whatever its kind.
    // WriteObject keeps a nested object that is already there (values of other
    // names stay) and returns the serializer's result; the value stays an
    // object either way.
    bool WriteObject(const ISerialize& serializer) override;
    // Null data with a size above 0 fails and leaves the value unchanged.
    bool WriteBytes(const void* data, std::size_t size) override;
    // A null text is kept as a text without data.
    bool WriteString(const char* text) override;
    bool WriteDouble(double value) override;
    bool WriteFloat(float value) override;
    bool WriteInt64(std::int64_t value) override;
    bool WriteInt(std::int32_t value) override;
    bool WriteBool(bool value) override;

    // "type" (the type name) and "value". A failed read leaves the value None,
    // except from an incremental stream that lacks "value" for a value that
    // already has the kind named: it stays unchanged and the read succeeds. An
    // unknown or missing "type" fails and leaves the value unchanged (from an
    // incremental stream the current kind is read instead).
    bool SerializeTo(IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const IReadDataStream& stream) override;

    std::int32_t GetType() const { return m_type; }
    // The payload's byte count (0 for an object).
    std::size_t GetLength() const { return m_length; }

    // The binary form: the type code, then for an object its nested form, for
    // every other kind the payload length (64-bit little-endian) and the
    // payload.
    std::size_t GetBinarySize() const;
    // size: in, the capacity of output; out, the bytes written (0 on failure).
    // Fails when the capacity is short or an object nests too deep.
    bool WriteBinary(unsigned char* output, std::size_t& size) const;
    // size: in, the bytes available; out, the bytes consumed (0 on failure).
    // Never reads past the bytes available; on failure the value is None. The
    // input comes from outside, so a type code alone, a length past the end, a
    // payload that does not suit its kind (a fixed-size kind of another
    // length, a text without its final NUL, None with bytes) and objects
    // nested too deep all fail.
    bool ReadBinary(const unsigned char* input, std::size_t& size);

private:
    friend class CMemDataObject;

    bool WriteBinary(unsigned char* output, std::size_t& size, int depth) const;
    bool ReadBinary(const unsigned char* input, std::size_t& size, int depth);

    void Release();
    // Stores a fixed-size payload, reusing the array when the kind and length
    // already match.
    void WriteFixed(EType type, const unsigned char* bytes, std::size_t length);
    // The payload of a fixed-size kind, or null when the value is not of that
    // kind and length.
    const unsigned char* FixedPayload(EType type, std::size_t length) const;
    // The write of a fixed-size kind; false for any other kind or a payload of
    // the wrong length.
    bool WriteFixedKindTo(IWriteDataStream& stream, const char* name) const;
    bool HasData() const { return m_bytes != nullptr || m_object != nullptr; }

    bool m_incremental = false;
    std::size_t m_length = 0;
    std::int32_t m_type = eNone;
    std::unique_ptr<unsigned char[]> m_bytes;
    std::unique_ptr<CMemDataObject> m_object;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Orvex::Serialization
