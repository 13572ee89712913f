/*
 * Holds one value of one kind at a time, as a type code plus either a byte array with its length
 * or a nested object, and moves it between typed calls, named data streams and a binary form. A
 * typed write that needs a new array fills it first, then clears the old value through Release and
 * sets type and length to match. Typed reads and comparisons check the type before they touch the
 * payload. Stream reading stores numbers, bools and texts through the same typed writes, and the
 * binary form recurses into nested objects with a depth limit.
 */
#include "Orvex/Serialization/CDataBuffer.h"

#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ByteValue.h"
#include "Orvex/Serialization/CBinaryFormReader.h"
#include "Orvex/Serialization/CBinaryFormWriter.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CMemDataObjectWriter.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/LittleEndian.h"

#include <cmath>
#include <cstring>

// The explicit instantiation emits the template's members in this translation unit, although
// nothing else here uses them.
template struct Orvex::Runtime::TStaticFactory<Orvex::Serialization::CDataBuffer, Orvex::Serialization::CDataBuffer>;

namespace Orvex::Serialization
{

namespace
{

// The index is the EType code, so the order must follow the enum. The names are written to streams
// as "type" and looked up again on reading; a missing last name would leave a null entry that
// strcmp in TypeFromName cannot take.
constexpr const char* kTypeNames[CDataBuffer::kTypeCount] = {
    "None", "Object", "Bool", "Int32", "Float32", "Float64", "String", "Bytes", "Int64",
};

// Payload length of the fixed-size kinds; 0 for the others.
std::size_t FixedLength(std::int32_t type)
{
    switch (type)
    {
    case CDataBuffer::eBool: return 1;
    case CDataBuffer::eInt32:
    case CDataBuffer::eFloat32: return 4;
    case CDataBuffer::eFloat64:
    case CDataBuffer::eInt64: return 8;
    default: return 0;
    }
}

// Finds the code by an exact, case-sensitive match: "Int32" gives 3, "int32" gives -1, as does
// null.
std::int32_t TypeFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (std::int32_t type = 0; type < CDataBuffer::kTypeCount; ++type)
        if (std::strcmp(kTypeNames[type], name) == 0)
            return type;
    return -1;
}

// A payload that came from outside is only taken when every read of its kind
// can use it: the exact length of a fixed-size kind, a text ending with its
// NUL, nothing for None.
bool IsWellFormedPayload(std::int32_t type, const unsigned char* payload, std::uint64_t length)
{
    if (type == CDataBuffer::eNone)
        return length == 0;
    // Length 0 is the text without data and must be tested first, since length - 1 would wrap
    // around. An empty text has length 1, its NUL.
    if (type == CDataBuffer::eString)
        return length == 0 || payload[length - 1] == 0;
    // Bytes have no fixed length, so FixedLength gives 0 and any length passes. An Int32 passes
    // with 4 and fails with 8.
    const std::size_t fixed = FixedLength(type);
    return fixed == 0 || length == fixed;
}

template <typename T>
bool SameNumber(T a, T b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

} // namespace

const char* CDataBuffer::GetStaticTypeName()
{
    return "CDataBuffer";
}

const char* CDataBuffer::GetStaticTypeGUID()
{
    return Runtime::GUIDs::Class::CDataBuffer;
}

const char* CDataBuffer::GetTypeName(std::int32_t type)
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

// A reserved array is uninitialised, but the type stays None and the length 0, so the typed reads
// do not expose it.
CDataBuffer::CDataBuffer(std::size_t reservedLength, const Containers::IConstNamedAttributes* attributes)
    : m_attributes(attributes)
{
    if (reservedLength > 0)
        m_bytes.reset(new unsigned char[reservedLength]);
}

// Defined here because the header only forward-declares CMemDataObject, and the unique_ptr needs
// the complete type to delete it.
CDataBuffer::~CDataBuffer() = default;

// Back to None. The attributes pointer stays, because objects created later in this buffer are
// given it too.
void CDataBuffer::Release()
{
    m_bytes.reset();
    m_object.reset();
    m_length = 0;
    m_type = eNone;
}

// Writing an Int32 over an Int32 reuses the 4-byte array; writing a Float32 over it has the same
// length but another type, so it takes a new one.
void CDataBuffer::WriteFixed(EType type, const unsigned char* bytes, std::size_t length)
{
    if (m_type != type || m_length != length || m_bytes == nullptr)
    {
        // Allocated before Release, so that a throwing new leaves the old value intact.
        std::unique_ptr<unsigned char[]> payload(new unsigned char[length]);
        Release();
        m_bytes = std::move(payload);
        m_length = length;
    }
    std::memcpy(m_bytes.get(), bytes, length);
    m_type = type;
}

// The common gate of the fixed-size reads and comparisons. The pointer goes into the buffer's own
// array and is dead once Release has run.
const unsigned char* CDataBuffer::FixedPayload(EType type, std::size_t length) const
{
    if (m_type != type || m_length != length)
        return nullptr;
    return m_bytes.get();
}

// Own operations.

bool CDataBuffer::ReadBytes(void* buffer, std::size_t& size) const
{
    if (m_type != eBytes)
        return false;
    return ByteValue::CopyToCallerBuffer(m_bytes.get(), m_length, buffer, size);
}

bool CDataBuffer::IsEqual(const void* bytes, std::size_t size) const
{
    if (m_type != eBytes || m_length != size)
        return false;
    // An empty byte value has no array, so equality is settled here before any pointer is looked
    // at.
    if (size == 0)
        return true;
    return bytes != nullptr && m_bytes != nullptr && std::memcmp(m_bytes.get(), bytes, size) == 0;
}

bool CDataBuffer::IsEqual(const char* text) const
{
    if (m_type != eString)
        return false;
    // A text without data equals a null pointer but not "", which is stored as one NUL byte.
    if (m_bytes == nullptr || m_length == 0)
        return text == nullptr;
    if (text == nullptr)
        return false;
    // The NUL is counted on both sides: "ab" gives 3 and is compared with a stored length of 3,
    // NUL included.
    const std::size_t length = std::strlen(text) + 1;
    return length == m_length && std::memcmp(m_bytes.get(), text, length) == 0;
}

bool CDataBuffer::IsEqual(double value) const
{
    const unsigned char* payload = FixedPayload(eFloat64, 8);
    return payload != nullptr && SameNumber(LittleEndian::LoadDouble(payload), value);
}

bool CDataBuffer::IsEqual(float value) const
{
    const unsigned char* payload = FixedPayload(eFloat32, 4);
    return payload != nullptr && SameNumber(LittleEndian::LoadFloat(payload), value);
}

bool CDataBuffer::IsEqual(std::int64_t value) const
{
    const unsigned char* payload = FixedPayload(eInt64, 8);
    return payload != nullptr && static_cast<std::int64_t>(LittleEndian::LoadUInt64(payload)) == value;
}

bool CDataBuffer::IsEqual(std::int32_t value) const
{
    const unsigned char* payload = FixedPayload(eInt32, 4);
    return payload != nullptr && static_cast<std::int32_t>(LittleEndian::LoadUInt32(payload)) == value;
}

bool CDataBuffer::IsEqual(bool value) const
{
    const unsigned char* payload = FixedPayload(eBool, 1);
    return payload != nullptr && (payload[0] != 0) == value;
}

const char* CDataBuffer::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    // An empty byte value has no array yet can still be written, hence the exception for eBytes.
    if (!HasData() && m_type != eBytes)
        return false;
    switch (m_type)
    {
    // The temporary writer lives until the end of the full expression, so it outlasts the
    // WriteObject call.
    case eObject: return m_object != nullptr && stream.WriteObject(name, CMemDataObjectWriter(m_object.get()));
    case eString: return m_bytes != nullptr && stream.WriteString(name, reinterpret_cast<const char*>(m_bytes.get()));
    case eBytes: return stream.WriteBytes(name, m_bytes.get(), m_length);
    default: return WriteFixedKindTo(stream, name);
    }
}

// Each case goes through the matching typed read, so a payload of the wrong length fails before
// the stream is touched.
bool CDataBuffer::WriteFixedKindTo(IWriteDataStream& stream, const char* name) const
{
    switch (m_type)
    {
    case eBool:
    {
        bool value = false;
        return ReadBool(value) && stream.WriteBool(name, value);
    }
    case eInt32:
    {
        std::int32_t value = 0;
        return ReadInt(value) && stream.WriteInt(name, value);
    }
    case eFloat32:
    {
        float value = 0.0f;
        return ReadFloat(value) && stream.WriteFloat(name, value);
    }
    case eFloat64:
    {
        double value = 0.0;
        return ReadDouble(value) && stream.WriteDouble(name, value);
    }
    case eInt64:
    {
        std::int64_t value = 0;
        return ReadInt64(value) && stream.WriteInt64(name, value);
    }
    default: return false;
    }
}

// IReadDataHolder.

bool CDataBuffer::IsIncremental() const
{
    return m_incremental;
}

bool CDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    if (m_type != eObject || m_object == nullptr)
        return false;
    // The nested object itself is the stream that the deserializer reads from, and its result is
    // passed on.
    return deserializer.DeSerializeFrom(*m_object);
}

bool CDataBuffer::ReadBytes(unsigned char*& data, std::size_t& size) const
{
    if (m_type != eBytes)
        return false;
    return ByteValue::CopyToNewArray(m_bytes.get(), m_length, data, size);
}

bool CDataBuffer::ReadBytes(unsigned char*& data, int& size) const
{
    if (m_type != eBytes)
        return false;
    return ByteValue::CopyToNewArray(m_bytes.get(), m_length, data, size);
}

bool CDataBuffer::ReadString(char*& text) const
{
    if (m_type != eString)
        return false;
    // A text without data is a successful read of null, so callers must check the pointer as well
    // as the result.
    if (m_bytes == nullptr || m_length == 0)
    {
        text = nullptr;
        return true;
    }
    // m_length includes the NUL, so the copy is terminated without an extra byte.
    char* copy = new char[m_length];
    std::memcpy(copy, m_bytes.get(), m_length);
    text = copy;
    return true;
}

bool CDataBuffer::ReadDouble(double& value) const
{
    const unsigned char* payload = FixedPayload(eFloat64, 8);
    if (payload == nullptr)
        return false;
    value = LittleEndian::LoadDouble(payload);
    return true;
}

bool CDataBuffer::ReadFloat(float& value) const
{
    const unsigned char* payload = FixedPayload(eFloat32, 4);
    if (payload == nullptr)
        return false;
    value = LittleEndian::LoadFloat(payload);
    return true;
}

bool CDataBuffer::ReadInt64(std::int64_t& value) const
{
    const unsigned char* payload = FixedPayload(eInt64, 8);
    if (payload == nullptr)
        return false;
    value = static_cast<std::int64_t>(LittleEndian::LoadUInt64(payload));
    return true;
}

bool CDataBuffer::ReadInt(std::int32_t& value) const
{
    const unsigned char* payload = FixedPayload(eInt32, 4);
    if (payload == nullptr)
        return false;
    value = static_cast<std::int32_t>(LittleEndian::LoadUInt32(payload));
    return true;
}

bool CDataBuffer::ReadBool(bool& value) const
{
    const unsigned char* payload = FixedPayload(eBool, 1);
    if (payload == nullptr)
        return false;
    // Any non-zero byte reads as true, because ReadBinary checks a bool's length but not its byte.
    value = payload[0] != 0;
    return true;
}

const Containers::IConstNamedAttributes* CDataBuffer::GetAttributes() const
{
    return m_attributes;
}

// IWriteDataHolder.

bool CDataBuffer::WriteObject(const ISerialize& serializer)
{
    // The existing object is written in place, so entries the serializer does not name remain, and
    // a failing serializer may leave part of its output there.
    if (m_type == eObject && m_object != nullptr)
        return serializer.SerializeTo(*m_object);

    // The serializer may read the value being replaced, so that value goes only
    // once the new object is written.
    auto object = std::make_unique<CMemDataObject>(m_attributes);
    const bool result = serializer.SerializeTo(*object);
    // The new object is installed even when the serializer returned false; only the result tells
    // the caller.
    Release();
    m_object = std::move(object);
    m_type = eObject;
    return result;
}

bool CDataBuffer::WriteBytes(const void* data, std::size_t size)
{
    if (data == nullptr && size > 0)
        return false;
    // Empty bytes are kept as type eBytes with a null array and length 0, which differs from None.
    if (size == 0)
    {
        Release();
        m_type = eBytes;
        return true;
    }
    if (m_type == eBytes && m_length == size && m_bytes != nullptr)
    {
        // memmove, because data may point into this very array.
        std::memmove(m_bytes.get(), data, size);
        return true;
    }
    // The copy is finished before Release frees the old array, as data may be a part of it, such
    // as its first 4 of 10 bytes.
    std::unique_ptr<unsigned char[]> payload(new unsigned char[size]);
    std::memcpy(payload.get(), data, size);
    Release();
    m_bytes = std::move(payload);
    m_length = size;
    m_type = eBytes;
    return true;
}

bool CDataBuffer::WriteString(const char* text)
{
    // Copied before Release for the same reason as in WriteBytes: text may point into the current
    // payload. A null text leaves payload null and length 0.
    std::unique_ptr<unsigned char[]> payload;
    std::size_t length = 0;
    if (text != nullptr)
    {
        length = std::strlen(text) + 1;
        payload.reset(new unsigned char[length]);
        std::memcpy(payload.get(), text, length);
    }
    Release();
    m_bytes = std::move(payload);
    m_length = length;
    m_type = eString;
    return true;
}

bool CDataBuffer::WriteDouble(double value)
{
    unsigned char bytes[8];
    LittleEndian::StoreDouble(bytes, value);
    WriteFixed(eFloat64, bytes, sizeof(bytes));
    return true;
}

bool CDataBuffer::WriteFloat(float value)
{
    unsigned char bytes[4];
    LittleEndian::StoreFloat(bytes, value);
    WriteFixed(eFloat32, bytes, sizeof(bytes));
    return true;
}

bool CDataBuffer::WriteInt64(std::int64_t value)
{
    unsigned char bytes[8];
    LittleEndian::StoreUInt64(bytes, static_cast<std::uint64_t>(value));
    WriteFixed(eInt64, bytes, sizeof(bytes));
    return true;
}

bool CDataBuffer::WriteInt(std::int32_t value)
{
    unsigned char bytes[4];
    // Negative values keep their bit pattern: -2 becomes 4294967294, stored as FE FF FF FF, and
    // ReadInt casts it back to -2.
    LittleEndian::StoreUInt32(bytes, static_cast<std::uint32_t>(value));
    WriteFixed(eInt32, bytes, sizeof(bytes));
    return true;
}

bool CDataBuffer::WriteBool(bool value)
{
    // Stored as exactly 1 or 0.
    const unsigned char byte = value ? 1 : 0;
    WriteFixed(eBool, &byte, 1);
    return true;
}

// ISerializable.

bool CDataBuffer::SerializeTo(IWriteDataStream& stream) const
{
    const char* typeName = GetTypeName(m_type);
    if (typeName == nullptr)
        return false;
    // A failed write of "type" does not stop the write of "value"; the result needs both.
    const bool typeWritten = stream.WriteString("type", typeName);

    bool valueWritten = true;
    switch (m_type)
    {
    case eNone: break;
    case eObject: valueWritten = m_object != nullptr && stream.WriteObject("value", *m_object); break;
    // For a text without data this passes a null pointer, with the type name still telling it
    // apart from None.
    case eString: valueWritten = stream.WriteString("value", reinterpret_cast<const char*>(m_bytes.get())); break;
    case eBytes: valueWritten = stream.WriteBytes("value", m_bytes.get(), m_length); break;
    default: valueWritten = WriteFixedKindTo(stream, "value"); break;
    }
    return typeWritten && valueWritten;
}

bool CDataBuffer::DeSerializeFrom(const IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();

    // -1 stands for a type that is missing or unknown. An incremental stream then falls back to
    // the current kind, while another stream fails before anything is changed.
    std::int32_t type = -1;
    char* typeText = nullptr;
    if (stream.ReadString("type", typeText))
    {
        type = TypeFromName(typeText);
        delete[] typeText;
    }
    if (type < 0)
    {
        if (!incremental)
            return false;
        type = m_type;
    }

    bool read = false;
    switch (type)
    {
    // None has no "value" entry, so it returns without looking for one.
    case eNone: Release(); return true;
    case eObject:
    {
        std::unique_ptr<CMemDataObject> fresh;
        // A nested object already there is read in place. Otherwise a fresh one is filled, and it
        // replaces the old value only if the read succeeds.
        CMemDataObject* target = m_type == eObject ? m_object.get() : nullptr;
        if (target == nullptr)
        {
            fresh = std::make_unique<CMemDataObject>(m_attributes);
            target = fresh.get();
        }
        read = stream.ReadObject("value", *target);
        if (read && fresh != nullptr)
        {
            Release();
            m_object = std::move(fresh);
            m_type = eObject;
        }
        break;
    }
    case eBool:
    {
        bool value = false;
        // The typed write runs only after a successful read, so the old value is still there when
        // the incremental check below needs it.
        read = stream.ReadBool("value", value) && WriteBool(value);
        break;
    }
    case eInt32:
    {
        std::int32_t value = 0;
        read = stream.ReadInt("value", value) && WriteInt(value);
        break;
    }
    case eFloat32:
    {
        float value = 0.0f;
        read = stream.ReadFloat("value", value) && WriteFloat(value);
        break;
    }
    case eFloat64:
    {
        double value = 0.0;
        read = stream.ReadDouble("value", value) && WriteDouble(value);
        break;
    }
    case eInt64:
    {
        std::int64_t value = 0;
        read = stream.ReadInt64("value", value) && WriteInt64(value);
        break;
    }
    case eString:
    {
        char* text = nullptr;
        if (stream.ReadString("value", text))
        {
            // WriteString makes its own copy, so the array from the stream is freed here.
            read = WriteString(text);
            delete[] text;
        }
        break;
    }
    case eBytes:
    {
        unsigned char* data = nullptr;
        int size = 0;
        if (stream.ReadBytes("value", data, size) && size >= 0)
        {
            // Takes over the stream's array instead of copying it. For size 0 the array is freed
            // at the end of the scope and m_bytes stays null, as WriteBytes leaves it.
            std::unique_ptr<unsigned char[]> payload(data);
            Release();
            if (size > 0)
                m_bytes = std::move(payload);
            m_length = static_cast<std::size_t>(size);
            m_type = eBytes;
            read = true;
        }
        break;
    }
    default: break;
    }

    if (read)
        return true;
    // An Int32 buffer whose incremental stream names Int32 but has no "value" keeps its number;
    // had the stream named Bool, the value would be cleared below.
    if (incremental && m_type == type)
        return true;
    Release();
    return false;
}

// Binary form.

std::size_t CDataBuffer::GetBinarySize() const
{
    // One byte for the type code; the nested form follows without a length field of its own here.
    if (m_type == eObject)
        return 1 + (m_object != nullptr ? m_object->GetBinarySize() : 0);
    // One type byte plus the 8-byte length: 9 for None, 13 for an Int32.
    return 9 + m_length;
}

bool CDataBuffer::WriteBinary(unsigned char* output, std::size_t& size) const
{
    return WriteBinary(output, size, 0);
}

bool CDataBuffer::WriteBinary(unsigned char* output, std::size_t& size, int depth) const
{
    // The writer takes the capacity before size is set to 0, so every failing return below reports
    // 0 bytes.
    CBinaryFormWriter writer(output, size);
    size = 0;
    if (m_type < 0 || m_type >= kTypeCount || !writer.WriteByte(static_cast<unsigned char>(m_type)))
        return false;

    if (m_type == eObject)
    {
        // An object value always has its nested object: a bare type code would
        // not read back.
        if (m_object == nullptr || depth >= CMemDataObject::kMaxNestingDepth)
            return false;
        // nested goes in as the room left and comes back as the bytes written; Skip then moves
        // this writer past them. With a capacity of 100, the object is offered 99.
        std::size_t nested = writer.GetRemaining();
        if (!m_object->WriteBinary(writer.GetCursor(), nested, depth + 1) || !writer.Skip(nested))
            return false;
    }
    else if (!writer.WriteUInt64(m_length) || !writer.WriteBytes(m_bytes.get(), m_length))
    {
        return false;
    }
    size = writer.GetOffset();
    return true;
}

bool CDataBuffer::ReadBinary(const unsigned char* input, std::size_t& size)
{
    return ReadBinary(input, size, 0);
}

bool CDataBuffer::ReadBinary(const unsigned char* input, std::size_t& size, int depth)
{
    // The old value is gone before the input is read, so input must not point into this buffer's
    // own payload.
    Release();
    CBinaryFormReader reader(input, size);
    size = 0;

    unsigned char code = 0;
    // The range check also protects later lookups by type code: 8 is accepted, 9 is not.
    if (!reader.ReadByte(code) || code >= kTypeCount)
        return false;

    if (code == eObject)
    {
        if (depth >= CMemDataObject::kMaxNestingDepth)
            return false;
        // Built apart from the members, so a nested failure leaves this value None.
        auto object = std::make_unique<CMemDataObject>(m_attributes);
        // As in WriteBinary, the count goes in as the bytes available and comes back as the bytes
        // consumed.
        std::size_t nested = reader.GetRemaining();
        if (!object->ReadBinary(reader.GetCursor(), nested, depth + 1) || !reader.Skip(nested))
            return false;
        m_object = std::move(object);
        m_type = eObject;
        size = reader.GetOffset();
        return true;
    }

    // The length is checked against the bytes left before anything is
    // allocated for it.
    std::uint64_t length = 0;
    if (!reader.ReadUInt64(length) || length > reader.GetRemaining())
        return false;
    const unsigned char* payload = reader.GetCursor();
    // A Bool that claims 4 bytes is refused here even when all 4 are present.
    if (!IsWellFormedPayload(code, payload, length))
        return false;
    if (length > 0)
    {
        m_bytes.reset(new unsigned char[length]);
        std::memcpy(m_bytes.get(), payload, length);
    }
    reader.Skip(length);
    // Type and length are set last, once the payload is in place.
    m_length = length;
    m_type = code;
    size = reader.GetOffset();
    return true;
}

} // namespace Orvex::Serialization
