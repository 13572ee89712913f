#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Serialization
{
class CIncrementalMemDataObject;
class ISerialize;
class IDeSerialize;

// One typed value of an undo snapshot. Type codes are those of CDataBuffer.
// Reads are strict: a value answers only the read of its own kind, and a
// fixed-size kind only with its exact length. Used by one thread at a time.
class CIncrementalDataBuffer
{
public:
    explicit CIncrementalDataBuffer(const Containers::IConstNamedAttributes* attributes);
    virtual ~CIncrementalDataBuffer();
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;

    virtual bool ReadObject(IDeSerialize& deserializer) const;
    virtual bool ReadBytes(unsigned char*& data, std::size_t& size) const;
    virtual bool ReadBytes(unsigned char*& data, int& size) const;
    virtual bool ReadString(char*& text) const;
    virtual bool ReadDouble(double& value) const;
    virtual bool ReadFloat(float& value) const;
    virtual bool ReadInt64(std::int64_t& value) const;
    virtual bool ReadInt(std::int32_t& value) const;
    virtual bool ReadBool(bool& value) const;
    virtual bool ReadBytes(void* buffer, std::size_t& size) const;

    // Builds a nested object written relative to the nested object of
    // previousCell (when that cell holds one) and lets the serializer fill it;
    // identical tells whether every value of the nested object equals the
    // previous one's. Answers the serializer's result.
    virtual bool WriteObject(const ISerialize& serializer, const std::shared_ptr<CIncrementalDataBuffer>* previousCell,
                             bool& identical);
    virtual bool WriteBytes(const void* data, std::size_t size);
    virtual bool WriteString(const char* text);
    virtual bool WriteDouble(double value);
    virtual bool WriteFloat(float value);
    virtual bool WriteInt64(std::int64_t value);
    virtual bool WriteInt(std::int32_t value);
    virtual bool WriteBool(bool value);

    virtual bool IsEqual(const CIncrementalDataBuffer& other) const;
    virtual bool IsEqual(const void* data, std::size_t size) const;
    virtual bool IsEqual(const char* text) const;
    virtual bool IsEqual(double value) const;
    virtual bool IsEqual(float value) const;
    virtual bool IsEqual(std::int64_t value) const;
    virtual bool IsEqual(std::int32_t value) const;
    virtual bool IsEqual(bool value) const;

    std::int32_t GetType() const { return m_type; }
    std::uint64_t GetLength() const { return m_length; }
    // The nested object of an object value, or null.
    CIncrementalMemDataObject* GetObject() const { return m_object.get(); }
    // Takes a nested object built elsewhere (the difference of two objects).
    void SetObject(std::unique_ptr<CIncrementalMemDataObject> object);

private:
    void Release();
    void StoreBytes(std::int32_t type, const void* data, std::size_t size);
    template <typename T>
    bool ReadFixed(std::int32_t type, T& value) const;
    template <typename T>
    bool EqualsFixed(std::int32_t type, T value) const;

    std::uint64_t m_length = 0;
    std::int32_t m_type = 0;
    std::unique_ptr<unsigned char[]> m_bytes;
    std::unique_ptr<CIncrementalMemDataObject> m_object;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Orvex::Serialization
