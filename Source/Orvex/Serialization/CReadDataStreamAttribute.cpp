/*
 * Adapts the named reads of a stream to the unnamed reads of a holder by supplying the stored name
 * on each call. Nothing is cached or converted, so results and failures are those of the stream.
 * IsIncremental and GetAttributes concern the whole stream and pass through without the name.
 */
#include "Orvex/Serialization/CReadDataStreamAttribute.h"

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

namespace Orvex::Serialization
{

// Only the stream's address is kept, so a temporary passed here would leave the adapter dangling.
CReadDataStreamAttribute::CReadDataStreamAttribute(const IReadDataStream& stream, const char* name)
    : m_stream(&stream), m_name(name)
{
}

bool CReadDataStreamAttribute::IsIncremental() const
{
    return m_stream->IsIncremental();
}

bool CReadDataStreamAttribute::ReadObject(IDeSerialize& deserializer) const
{
    // The deserializer then reads its values at the stream's own level; with a name such as "Gain"
    // it reads from the object stored under "Gain".
    if (m_name.IsEmpty())
        return deserializer.DeSerializeFrom(*m_stream);
    return m_stream->ReadObject(m_name.GetString(), deserializer);
}

bool CReadDataStreamAttribute::ReadBytes(unsigned char*& data, std::size_t& size) const
{
    // Only ReadObject treats an empty name specially; here it is passed on like any other.
    return m_stream->ReadBytes(m_name.GetString(), data, size);
}

bool CReadDataStreamAttribute::ReadBytes(unsigned char*& data, int& size) const
{
    return m_stream->ReadBytes(m_name.GetString(), data, size);
}

bool CReadDataStreamAttribute::ReadString(char*& text) const
{
    return m_stream->ReadString(m_name.GetString(), text);
}

bool CReadDataStreamAttribute::ReadDouble(double& value) const
{
    return m_stream->ReadDouble(m_name.GetString(), value);
}

bool CReadDataStreamAttribute::ReadFloat(float& value) const
{
    return m_stream->ReadFloat(m_name.GetString(), value);
}

bool CReadDataStreamAttribute::ReadInt64(std::int64_t& value) const
{
    return m_stream->ReadInt64(m_name.GetString(), value);
}

bool CReadDataStreamAttribute::ReadInt(std::int32_t& value) const
{
    return m_stream->ReadInt(m_name.GetString(), value);
}

bool CReadDataStreamAttribute::ReadBool(bool& value) const
{
    return m_stream->ReadBool(m_name.GetString(), value);
}

const Containers::IConstNamedAttributes* CReadDataStreamAttribute::GetAttributes() const
{
    return m_stream->GetAttributes();
}

} // namespace Orvex::Serialization
