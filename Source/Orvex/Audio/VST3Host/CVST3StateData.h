#pragma once

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Audio::VST3Host
{

// A hosted VST3 plug-in's state kept while no plug-in is loaded, so that
// saving again or finding the plug-in later loses nothing: the keys the
// adapter writes ("version", "bypassed", "chunk", "controllerChunk"). One
// thread at a time.
class CVST3StateData : public virtual Serialization::ISerializable
{
public:
    CVST3StateData() = default;
    CVST3StateData(const CVST3StateData& other) : m_values(other.m_values) {}
    CVST3StateData& operator=(const CVST3StateData&) = delete;

    // Every value held, whatever its name, in its own order; true.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // The four keys copied from the stream; a key the stream lacks is
    // removed unless the stream is incremental. True when "version",
    // "bypassed" and "chunk" were there, or for an incremental stream.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const Serialization::CMemDataObject& GetValues() const { return m_values; }

private:
    Serialization::CMemDataObject m_values;
};

} // namespace Orvex::Audio::VST3Host
