/*
 * Holds one value as a type code plus either a byte array or a nested object, and copies it in and
 * out. A write drops the old content before it stores the new; a read succeeds only for the
 * matching kind, and arrays it allocates belong to the caller. The IsEqual overloads test a
 * candidate value without storing it, which lets CIncrementalMemDataObject share an unchanged cell
 * between snapshots and put a changed value into a new one.
 */
#include "Orvex/Audio/Serialization/CIncrementalDataBuffer.h"

#include "Orvex/Audio/Serialization/CIncrementalMemDataObject.h"
#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

#include <climits>
#include <cstring>

namespace Orvex::Serialization
{

CIncrementalDataBuffer::CIncrementalDataBuffer(const Containers::IConstNamedAttributes* attributes)
    : m_attributes(attributes)
{
}

CIncrementalDataBuffer::~CIncrementalDataBuffer() = default;

void CIncrementalDataBuffer::Release()
{
    m_bytes.reset();
    m_object.reset();
    m_length = 0;
    m_type = CDataBuffer::eNone;
}

// Null data leaves m_bytes null, which marks a null value; empty but non-null data gets a one-byte
// array. Both have length 0, and only that pointer tells them apart in IsEqual. data must not
// point into this buffer, as Release frees the old bytes first.
void CIncrementalDataBuffer::StoreBytes(std::int32_t type, const void* data, std::size_t size)
{
    Release();
    m_type = type;
    if (data == nullptr)
        return;
    m_bytes.reset(new unsigned char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(m_bytes.get(), data, size);
    m_length = size;
}

void CIncrementalDataBuffer::SetObject(std::unique_ptr<CIncrementalMemDataObject> object)
{
    Release();
    m_type = CDataBuffer::eObject;
    m_object = std::move(object);
    // An object has no byte size; 1 only marks it as present, and WriteObject checks for that.
    m_length = m_object != nullptr ? 1 : 0;
}

template <typename T>
bool CIncrementalDataBuffer::ReadFixed(std::int32_t type, T& value) const
{
    // There is no conversion between kinds: a stored eInt32 does not answer ReadInt64. On failure
    // value is left as it was.
    if (m_type != type || m_length != sizeof(T) || m_bytes == nullptr)
        return false;
    std::memcpy(&value, m_bytes.get(), sizeof(T));
    return true;
}

template <typename T>
bool CIncrementalDataBuffer::EqualsFixed(std::int32_t type, T value) const
{
    T stored{};
    // Compares as numbers, not bytes: a stored NaN never equals a new NaN and so counts as a
    // change, while 0.0 equals -0.0.
    return ReadFixed(type, stored) && stored == value;
}

bool CIncrementalDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    if (m_type != CDataBuffer::eObject || m_object == nullptr)
        return false;
    return deserializer.DeSerializeFrom(*m_object);
}

bool CIncrementalDataBuffer::ReadBytes(unsigned char*& data, std::size_t& size) const
{
    if (m_type != CDataBuffer::eBytes)
        return false;
    // Null and empty bytes both read as a null pointer with size 0. Otherwise the array comes from
    // new[] and the caller must delete[] it.
    if (m_bytes == nullptr || m_length == 0)
    {
        data = nullptr;
        size = 0;
        return true;
    }
    data = new unsigned char[m_length];
    std::memcpy(data, m_bytes.get(), m_length);
    size = m_length;
    return true;
}

bool CIncrementalDataBuffer::ReadBytes(unsigned char*& data, int& size) const
{
    // The length is checked before the call that allocates, so a value too long for int leaves no
    // array behind.
    if (m_type != CDataBuffer::eBytes || m_length > static_cast<std::uint64_t>(INT_MAX))
        return false;
    std::size_t length = 0;
    if (!ReadBytes(data, length))
        return false;
    size = static_cast<int>(length);
    return true;
}

bool CIncrementalDataBuffer::ReadBytes(void* buffer, std::size_t& size) const
{
    if (m_type != CDataBuffer::eBytes)
        return false;
    // A null buffer asks for the size. A short one fails but reports the need: with 10 stored
    // bytes and size 4, size becomes 10 and nothing is copied.
    if (buffer == nullptr)
    {
        size = m_length;
        return true;
    }
    if (size < m_length)
    {
        size = m_length;
        return false;
    }
    if (m_length > 0)
        std::memcpy(buffer, m_bytes.get(), m_length);
    size = m_length;
    return true;
}

bool CIncrementalDataBuffer::ReadString(char*& text) const
{
    if (m_type != CDataBuffer::eString)
        return false;
    if (m_bytes == nullptr)
    {
        text = nullptr;
        return true;
    }
    // The stored length includes the terminator, so "abc" copies 4 bytes. The caller owns the
    // array.
    text = new char[m_length];
    std::memcpy(text, m_bytes.get(), m_length);
    return true;
}

bool CIncrementalDataBuffer::ReadDouble(double& value) const
{
    return ReadFixed(CDataBuffer::eFloat64, value);
}
bool CIncrementalDataBuffer::ReadFloat(float& value) const
{
    return ReadFixed(CDataBuffer::eFloat32, value);
}
bool CIncrementalDataBuffer::ReadInt64(std::int64_t& value) const
{
    return ReadFixed(CDataBuffer::eInt64, value);
}
bool CIncrementalDataBuffer::ReadInt(std::int32_t& value) const
{
    return ReadFixed(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::ReadBool(bool& value) const
{
    unsigned char stored = 0;
    if (!ReadFixed(CDataBuffer::eBool, stored))
        return false;
    value = stored != 0;
    return true;
}

bool CIncrementalDataBuffer::WriteObject(const ISerialize& serializer,
                                         const std::shared_ptr<CIncrementalDataBuffer>* previousCell, bool& identical)
{
    std::shared_ptr<CIncrementalDataBuffer> previous;
    // Without a usable earlier object the nested one has nothing to compare with, and identical
    // comes out false.
    if (previousCell != nullptr && *previousCell != nullptr && (*previousCell)->m_type == CDataBuffer::eObject &&
        (*previousCell)->m_object != nullptr && (*previousCell)->m_length != 0)
        previous = *previousCell;
    // The nested object takes the shared cell, which keeps the earlier object alive while it is
    // compared against.
    std::unique_ptr<CIncrementalMemDataObject> nested(new CIncrementalMemDataObject(std::move(previous), m_attributes));
    const bool written = serializer.SerializeTo(*nested);
    // Must be asked before nested is moved away.
    identical = nested->IsIdentical();
    SetObject(std::move(nested));
    return written;
}

bool CIncrementalDataBuffer::WriteBytes(const void* data, std::size_t size)
{
    // Refused before the old value is released.
    if (data == nullptr && size > 0)
        return false;
    StoreBytes(CDataBuffer::eBytes, data, size);
    return true;
}

bool CIncrementalDataBuffer::WriteString(const char* text)
{
    // Null is stored without bytes; an empty string has length 1 for its terminator, so the two
    // stay distinct.
    if (text == nullptr)
        StoreBytes(CDataBuffer::eString, nullptr, 0);
    else
        StoreBytes(CDataBuffer::eString, text, std::strlen(text) + 1);
    return true;
}

bool CIncrementalDataBuffer::WriteDouble(double value)
{
    StoreBytes(CDataBuffer::eFloat64, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::WriteFloat(float value)
{
    StoreBytes(CDataBuffer::eFloat32, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::WriteInt64(std::int64_t value)
{
    StoreBytes(CDataBuffer::eInt64, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::WriteInt(std::int32_t value)
{
    StoreBytes(CDataBuffer::eInt32, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::WriteBool(bool value)
{
    // One byte of 0 or 1, the form that ReadBool and IsEqual(bool) expect.
    const unsigned char stored = value ? 1 : 0;
    StoreBytes(CDataBuffer::eBool, &stored, sizeof(stored));
    return true;
}

bool CIncrementalDataBuffer::IsEqual(const CIncrementalDataBuffer& other) const
{
    if (m_type != other.m_type || m_length != other.m_length)
        return false;
    if (m_bytes == nullptr && other.m_bytes == nullptr)
        return true;
    if (m_bytes == nullptr || other.m_bytes == nullptr)
        return false;
    return m_length == 0 || std::memcmp(m_bytes.get(), other.m_bytes.get(), m_length) == 0;
}

bool CIncrementalDataBuffer::IsEqual(const void* data, std::size_t size) const
{
    if (m_type != CDataBuffer::eBytes)
        return false;
    if (data == nullptr && m_bytes == nullptr)
        return true;
    if (data == nullptr || m_bytes == nullptr || size != m_length)
        return false;
    return size == 0 || std::memcmp(data, m_bytes.get(), size) == 0;
}

bool CIncrementalDataBuffer::IsEqual(const char* text) const
{
    if (m_type != CDataBuffer::eString)
        return false;
    if (text == nullptr || m_bytes == nullptr)
        return text == nullptr && m_bytes == nullptr;
    // Equal lengths are checked first, so memcmp stays inside both arrays.
    return std::strlen(text) + 1 == m_length && std::memcmp(text, m_bytes.get(), m_length) == 0;
}

bool CIncrementalDataBuffer::IsEqual(double value) const
{
    return EqualsFixed(CDataBuffer::eFloat64, value);
}
bool CIncrementalDataBuffer::IsEqual(float value) const
{
    return EqualsFixed(CDataBuffer::eFloat32, value);
}
bool CIncrementalDataBuffer::IsEqual(std::int64_t value) const
{
    return EqualsFixed(CDataBuffer::eInt64, value);
}
bool CIncrementalDataBuffer::IsEqual(std::int32_t value) const
{
    return EqualsFixed(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::IsEqual(bool value) const
{
    return EqualsFixed(CDataBuffer::eBool, static_cast<unsigned char>(value ? 1 : 0));
}

} // namespace Orvex::Serialization
