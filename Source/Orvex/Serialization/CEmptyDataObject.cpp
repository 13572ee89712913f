/*
 * Answers every read and write with false and holds only what the constructor was given, the
 * attributes pointer and the incremental flag. Code that reads through it meets the missing-value
 * path each time, while the two getters still tell it the caller's context.
 */
#include "Orvex/Serialization/CEmptyDataObject.h"

namespace Orvex::Serialization
{

CEmptyDataObject::CEmptyDataObject(const Containers::IConstNamedAttributes* attributes, bool incremental)
    : m_attributes(attributes), m_incremental(incremental)
{
}

// The flag tells a reader how to take the values it does not get: CMemDataObject::DeSerializeFrom,
// for one, fills empty ids from its current names only when this is true.
bool CEmptyDataObject::IsIncremental() const
{
    return m_incremental;
}

// The deserializer is not run at all, so the object it fills stays as it was.
bool CEmptyDataObject::ReadObject(const char*, IDeSerialize&) const
{
    return false;
}

bool CEmptyDataObject::ReadBytes(const char*, unsigned char*&, std::size_t&) const
{
    return false;
}

bool CEmptyDataObject::ReadBytes(const char*, unsigned char*&, int&) const
{
    return false;
}

bool CEmptyDataObject::ReadString(const char*, char*&) const
{
    return false;
}

bool CEmptyDataObject::ReadDouble(const char*, double&) const
{
    return false;
}

bool CEmptyDataObject::ReadFloat(const char*, float&) const
{
    return false;
}

bool CEmptyDataObject::ReadInt64(const char*, std::int64_t&) const
{
    return false;
}

bool CEmptyDataObject::ReadInt(const char*, std::int32_t&) const
{
    return false;
}

bool CEmptyDataObject::ReadBool(const char*, bool&) const
{
    return false;
}

bool CEmptyDataObject::ReadBytes(const char*, void*, std::size_t&) const
{
    return false;
}

const Containers::IConstNamedAttributes* CEmptyDataObject::GetAttributes() const
{
    return m_attributes;
}

// The serializer is not run either; a caller learns only from the false that nothing was kept.
bool CEmptyDataObject::WriteObject(const char*, const ISerialize&)
{
    return false;
}

bool CEmptyDataObject::WriteBytes(const char*, const void*, std::size_t)
{
    return false;
}

bool CEmptyDataObject::WriteString(const char*, const char*)
{
    return false;
}

bool CEmptyDataObject::WriteDouble(const char*, double)
{
    return false;
}

bool CEmptyDataObject::WriteFloat(const char*, float)
{
    return false;
}

bool CEmptyDataObject::WriteInt64(const char*, std::int64_t)
{
    return false;
}

bool CEmptyDataObject::WriteInt(const char*, std::int32_t)
{
    return false;
}

bool CEmptyDataObject::WriteBool(const char*, bool)
{
    return false;
}

} // namespace Orvex::Serialization
