#pragma once

#include "Orvex/Audio/PluginHost/TDynamicPropertyValueBase.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::MIDI
{

// The MIDI routes of a skin as a custom property value: which source reaches
// which destination on which channel. The kinds mean nothing here (the
// hosted-plug-in action uses 0 for a port of the hosting side and 1 for a
// hosted plug-in). The list is kept sorted and holds no two equal routes.
// Saved as "connections" with "cCount" and one object "c<i>" per route. A
// plain value on the thread that owns the property.
class CMIDIRoutingTable : public PluginHost::TDynamicPropertyValueBase<CMIDIRoutingTable>
{
public:
    // One route; -1 in a type or index field names none.
    struct MIDIConnection : public virtual Serialization::ISerializable
    {
        MIDIConnection() = default;
        MIDIConnection(std::int32_t sourceTypeValue, std::int32_t sourceIndexValue, std::int32_t destinationTypeValue,
                       std::int32_t destinationIndexValue, std::int32_t channelValue)
            : sourceType(sourceTypeValue), sourceIndex(sourceIndexValue), destinationType(destinationTypeValue),
              destinationIndex(destinationIndexValue), channel(channelValue)
        {
        }
        MIDIConnection(const MIDIConnection& other) = default;
        MIDIConnection& operator=(const MIDIConnection& other) = default;

        bool operator==(const MIDIConnection& other) const;
        bool operator!=(const MIDIConnection& other) const { return !(*this == other); }
        // By source type, source index, destination type, destination index,
        // channel.
        bool operator<(const MIDIConnection& other) const;

        // The five fields; true when all five were written (read).
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        std::int32_t sourceType = -1;
        std::int32_t sourceIndex = -1;
        std::int32_t destinationType = -1;
        std::int32_t destinationIndex = -1;
        // 0 stands for every channel.
        std::int32_t channel = 0;
    };
    using Connections = std::vector<MIDIConnection>;

    // The most routes a stored table may hold.
    static constexpr std::int32_t kMaxConnectionsCount = 4096;

    static const char* GetStaticTypeName() { return "CMIDIRoutingTable"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CMIDIRoutingTable; }

    CMIDIRoutingTable() = default;
    CMIDIRoutingTable(const CMIDIRoutingTable& other) = default;

    // False for a route with a negative field or one already present. A route
    // on every channel replaces the routes between the same ends on single
    // channels; a route on one channel replaces the one on every channel.
    bool AddConnection(const MIDIConnection& connection);
    // Removes every route that matches: a type or index of -1 in the pattern
    // matches any, a channel of 0 every channel. True when one was removed.
    bool RemoveConnections(const MIDIConnection& pattern);
    const Connections& GetConnections() const { return m_connections; }

    // The same routes in the same order.
    bool HoldsSameAs(const CMIDIRoutingTable& other) const { return m_connections == other.m_connections; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // The stored routes, sorted. Without "cCount" a strict read fails and an
    // incremental one reads the present routes in place. A count outside
    // 0..kMaxConnectionsCount, or a route a strict read cannot read, fails
    // with the table unchanged.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Connections m_connections;
};

} // namespace Orvex::Audio::MIDI
