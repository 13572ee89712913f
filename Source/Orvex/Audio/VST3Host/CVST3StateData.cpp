/*
 * Carries a plug-in's saved values between streams without interpreting them. Reading copies the
 * known keys into an in-memory object, and writing replays that object into the target stream.
 */
#include "Orvex/Audio/VST3Host/CVST3StateData.h"

#include "Orvex/Audio/VSTHost/HostStateCopy.h"

namespace Orvex::Audio::VST3Host
{

bool CVST3StateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_values.WriteValuesTo(stream);
    return true;
}

bool CVST3StateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using Stream = Serialization::IReadDataStream;
    using Values = Serialization::CMemDataObject;
    // Each copy runs as its own statement, so a missing key does not stop the later ones from
    // being copied. The casts select one overload of the stream's read method.
    const bool hasVersion = VSTHost::CopyHostStateValue<std::int32_t>(
        stream, m_values, "version",
        static_cast<bool (Stream::*)(const char*, std::int32_t&) const>(&Stream::ReadInt), &Values::WriteInt);
    const bool hasBypassed = VSTHost::CopyHostStateValue<bool>(
        stream, m_values, "bypassed", static_cast<bool (Stream::*)(const char*, bool&) const>(&Stream::ReadBool),
        &Values::WriteBool);
    const bool hasChunk = VSTHost::CopyHostStateBytes(stream, m_values, "chunk");
    // Its result is ignored: a state without a controller chunk is still complete.
    VSTHost::CopyHostStateBytes(stream, m_values, "controllerChunk");
    return (hasVersion && hasBypassed && hasChunk) || stream.IsIncremental();
}

} // namespace Orvex::Audio::VST3Host
