#include "Orvex/Audio/VSTHost/CVSTStateData.h"

#include <memory>
#include <string>

namespace Orvex::Audio::VSTHost
{

namespace
{

// Copies one value of the stream into the record; false when the stream
// lacks it (the record's value then goes, unless the stream is incremental).
template <typename T, typename TRead, typename TWrite>
bool CopyVstStateValue(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                       const char* name, TRead read, TWrite write)
{
    T value{};
    if ((stream.*read)(name, value))
    {
        (values.*write)(name, value);
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

bool CopyVstStateBytes(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                       const char* name)
{
    unsigned char* data = nullptr;
    std::size_t size = 0;
    if (stream.ReadBytes(name, data, size))
    {
        std::unique_ptr<unsigned char[]> owned(data);
        values.WriteBytes(name, owned.get(), size);
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

bool CopyVstStateText(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                      const char* name)
{
    char* text = nullptr;
    if (stream.ReadString(name, text))
    {
        std::unique_ptr<char[]> owned(text);
        values.WriteString(name, owned.get());
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

} // namespace

bool CVSTStateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_values.WriteValuesTo(stream);
    return true;
}

bool CVSTStateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using Stream = Serialization::IReadDataStream;
    using Values = Serialization::CMemDataObject;
    std::int32_t version = 2;
    m_values.ReadInt("version", version);
    const bool hasVersion = stream.ReadInt("version", version);
    if (hasVersion)
        m_values.WriteInt("version", version);
    else if (!stream.IsIncremental())
        m_values.RemoveValue("version");
    const bool hasBypassed = CopyVstStateValue<bool>(stream, m_values, "bypassed",
                                                     static_cast<bool (Stream::*)(const char*, bool&) const>(&Stream::ReadBool),
                                                     &Values::WriteBool);
    const bool hasID = CopyVstStateValue<std::int32_t>(
        stream, m_values, "uniqueID", static_cast<bool (Stream::*)(const char*, std::int32_t&) const>(&Stream::ReadInt),
        &Values::WriteInt);
    const bool hasChunk = CopyVstStateBytes(stream, m_values, "chunk");
    bool hasProgram = true;
    if (version >= 2)
    {
        const bool hasNumber = CopyVstStateValue<std::int32_t>(
            stream, m_values, "programNumber",
            static_cast<bool (Stream::*)(const char*, std::int32_t&) const>(&Stream::ReadInt), &Values::WriteInt);
        const bool hasName = CopyVstStateText(stream, m_values, "programName");
        hasProgram = hasNumber && hasName;
    }
    if (!hasChunk)
    {
        for (std::int32_t i = 0;; ++i)
        {
            const std::string name = "p" + std::to_string(i);
            if (!CopyVstStateValue<double>(
                    stream, m_values, name.c_str(),
                    static_cast<bool (Stream::*)(const char*, double&) const>(&Stream::ReadDouble),
                    &Values::WriteDouble))
                break;
        }
    }
    return (hasVersion && hasBypassed && hasID && hasProgram) || stream.IsIncremental();
}

} // namespace Orvex::Audio::VSTHost
