#pragma once

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Audio::VSTHost
{

// A hosted VST 2 effect's state kept while no effect is loaded, so that
// saving again or finding the plug-in later loses nothing. Holds the keys
// the adapter writes ("version", "bypassed", "uniqueID", "chunk" or "p0",
// "p1", ..., "programNumber", "programName"). One thread at a time.
class CVSTStateData : public virtual Serialization::ISerializable
{
public:
    CVSTStateData() = default;
    CVSTStateData(const CVSTStateData& other) : m_values(other.m_values) {}
    CVSTStateData& operator=(const CVSTStateData&) = delete;

    // Every value held, whatever its name; true.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // The known keys copied from the stream. A key the stream lacks is
    // removed, unless the stream is incremental (a missing value is then
    // unchanged). True when the identifying keys were all there, or for an
    // incremental stream.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const Serialization::CMemDataObject& GetValues() const { return m_values; }

private:
    Serialization::CMemDataObject m_values;
};

} // namespace Orvex::Audio::VSTHost
