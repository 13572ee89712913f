/*
 * Copies a hosted effect's saved state between streams and the in-memory m_values, without calling
 * the effect. Reading goes key by key through the CopyHostState helpers, which also drop a value
 * that a full stream lacks. The version read first decides whether the program keys count, and the
 * chunk decides whether numbered parameters are looked for.
 */
#include "Orvex/Audio/VSTHost/CVSTStateData.h"

#include "Orvex/Audio/VSTHost/HostStateCopy.h"

#include <string>

namespace Orvex::Audio::VSTHost
{

bool CVSTStateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_values.WriteValuesTo(stream);
    return true;
}

bool CVSTStateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using Stream = Serialization::IReadDataStream;
    using Values = Serialization::CMemDataObject;
    // The version falls back from the stream to the one already held and then to 2, so an
    // incremental stream without it is still read by the held version's rules.
    std::int32_t version = 2;
    m_values.ReadInt("version", version);
    const bool hasVersion = stream.ReadInt("version", version);
    if (hasVersion)
        m_values.WriteInt("version", version);
    else if (!stream.IsIncremental())
        m_values.RemoveValue("version");
    const bool hasBypassed = CopyHostStateValue<bool>(stream, m_values, "bypassed",
                                                     static_cast<bool (Stream::*)(const char*, bool&) const>(&Stream::ReadBool),
                                                     &Values::WriteBool);
    const bool hasID = CopyHostStateValue<std::int32_t>(
        stream, m_values, "uniqueID", static_cast<bool (Stream::*)(const char*, std::int32_t&) const>(&Stream::ReadInt),
        &Values::WriteInt);
    const bool hasChunk = CopyHostStateBytes(stream, m_values, "chunk");
    // Below version 2 the program keys are not asked for and cannot make the result false.
    bool hasProgram = true;
    if (version >= 2)
    {
        const bool hasNumber = CopyHostStateValue<std::int32_t>(
            stream, m_values, "programNumber",
            static_cast<bool (Stream::*)(const char*, std::int32_t&) const>(&Stream::ReadInt), &Values::WriteInt);
        const bool hasName = CopyHostStateText(stream, m_values, "programName");
        hasProgram = hasNumber && hasName;
    }
    if (!hasChunk)
    {
        // The parameter count is not stored: with p0 to p2 present, the missing p3 ends the loop.
        for (std::int32_t i = 0;; ++i)
        {
            const std::string name = "p" + std::to_string(i);
            if (!CopyHostStateValue<double>(
                    stream, m_values, name.c_str(),
                    static_cast<bool (Stream::*)(const char*, double&) const>(&Stream::ReadDouble),
                    &Values::WriteDouble))
                break;
        }
    }
    return (hasVersion && hasBypassed && hasID && hasProgram) || stream.IsIncremental();
}

} // namespace Orvex::Audio::VSTHost
