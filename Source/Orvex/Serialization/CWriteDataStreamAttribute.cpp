/*
 * Binds a stream and a name together, so that code which knows only a holder can write one value
 * without knowing where it goes. Each call passes the kept name and its argument to the stream and
 * returns the stream's result unchanged.
 */
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"

#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Serialization
{

CWriteDataStreamAttribute::CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name)
    : m_stream(&stream), m_name(name)
{
}

bool CWriteDataStreamAttribute::WriteObject(const ISerialize& serializer)
{
    // Without a name the values land beside those already in the stream, so the serializer's names
    // must not clash with them.
    if (m_name.IsEmpty())
        return serializer.SerializeTo(*m_stream);
    return m_stream->WriteObject(m_name.GetString(), serializer);
}

// Unlike WriteObject, the plain writes pass on an empty name as it is and leave the outcome to the
// stream.
bool CWriteDataStreamAttribute::WriteBytes(const void* data, std::size_t size)
{
    return m_stream->WriteBytes(m_name.GetString(), data, size);
}

bool CWriteDataStreamAttribute::WriteString(const char* text)
{
    return m_stream->WriteString(m_name.GetString(), text);
}

bool CWriteDataStreamAttribute::WriteDouble(double value)
{
    return m_stream->WriteDouble(m_name.GetString(), value);
}

bool CWriteDataStreamAttribute::WriteFloat(float value)
{
    return m_stream->WriteFloat(m_name.GetString(), value);
}

bool CWriteDataStreamAttribute::WriteInt64(std::int64_t value)
{
    return m_stream->WriteInt64(m_name.GetString(), value);
}

bool CWriteDataStreamAttribute::WriteInt(std::int32_t value)
{
    return m_stream->WriteInt(m_name.GetString(), value);
}

bool CWriteDataStreamAttribute::WriteBool(bool value)
{
    return m_stream->WriteBool(m_name.GetString(), value);
}

} // namespace Orvex::Serialization
