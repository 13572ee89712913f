/*
 * Implements a list of MIDI routes as value operations: add with replacement, remove by pattern,
 * compare, save and load. Additions and loads end in a sort by the same field order, because two
 * tables are compared element by element and equal sets of routes must line up. Saving wraps the
 * list in a small writer so that it becomes one nested object, and loading goes through a list
 * reader whose result replaces the table only once it has been accepted.
 */
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"

#include "Orvex/Audio/PluginHost/StoredList.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <tuple>

namespace Orvex::Audio::MIDI
{

namespace
{

// These names are the stored format: changing one makes tables saved under the old name
// unreadable.
constexpr const char* kConnectionsName = "connections";
constexpr const char* kConnectionPrefix = "c";
constexpr const char* kSourceTypeName = "sourceType";
constexpr const char* kSourceIndexName = "sourceIndex";
constexpr const char* kDestinationTypeName = "destinationType";
constexpr const char* kDestinationIndexName = "destinationIndex";
constexpr const char* kChannelName = "channel";

using Connection = CMIDIRoutingTable::MIDIConnection;

// The tuple holds references into the route, so it must not outlive it; both callers compare it at
// once.
auto Ends(const Connection& c)
{
    return std::tie(c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex);
}

bool FieldMatches(std::int32_t pattern, std::int32_t value)
{
    return pattern == -1 || pattern == value;
}

class CConnectionsWriter : public Serialization::ISerialize
{
public:
    // Keeps a reference, not a copy, so the list must outlive the writer.
    explicit CConnectionsWriter(const CMIDIRoutingTable::Connections& connections) : m_connections(connections) {}
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        return PluginHost::WriteStoredList(stream, kConnectionPrefix, m_connections);
    }

private:
    const CMIDIRoutingTable::Connections& m_connections;
};

} // namespace

bool CMIDIRoutingTable::MIDIConnection::operator==(const MIDIConnection& other) const
{
    return Ends(*this) == Ends(other) && channel == other.channel;
}

bool CMIDIRoutingTable::MIDIConnection::operator<(const MIDIConnection& other) const
{
    // Compares the same five fields as equality does, so two routes that are not less than each
    // other either way are equal.
    return std::tie(sourceType, sourceIndex, destinationType, destinationIndex, channel) <
           std::tie(other.sourceType, other.sourceIndex, other.destinationType, other.destinationIndex, other.channel);
}

bool CMIDIRoutingTable::MIDIConnection::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt(kSourceTypeName, sourceType);
    // The call stands before "&& result" so that the remaining fields are still written after one
    // has failed.
    result = stream.WriteInt(kSourceIndexName, sourceIndex) && result;
    result = stream.WriteInt(kDestinationTypeName, destinationType) && result;
    result = stream.WriteInt(kDestinationIndexName, destinationIndex) && result;
    return stream.WriteInt(kChannelName, channel) && result;
}

bool CMIDIRoutingTable::MIDIConnection::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // As in writing, a failed field lowers the result but does not stop the later reads.
    bool result = stream.ReadInt(kSourceTypeName, sourceType);
    result = stream.ReadInt(kSourceIndexName, sourceIndex) && result;
    result = stream.ReadInt(kDestinationTypeName, destinationType) && result;
    result = stream.ReadInt(kDestinationIndexName, destinationIndex) && result;
    return stream.ReadInt(kChannelName, channel) && result;
}

bool CMIDIRoutingTable::AddConnection(const MIDIConnection& connection)
{
    const MIDIConnection& c = connection;
    if (c.sourceType < 0 || c.sourceIndex < 0 || c.destinationType < 0 || c.destinationIndex < 0 || c.channel < 0)
        return false;
    if (std::find(m_connections.begin(), m_connections.end(), c) != m_connections.end())
        return false;
    // Every channel stands for the single ones, and the other way round.
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [&c](const MIDIConnection& other) {
                                           // With routes between the same ends on channels 1 and
                                           // 2, adding channel 0 erases both. Adding channel 3
                                           // afterwards erases the channel 0 route and leaves
                                           // channel 3 alone.
                                           return Ends(other) == Ends(c) && (c.channel == 0 || other.channel == 0);
                                       }),
                        m_connections.end());
    m_connections.push_back(c);
    // The table comparison depends on position, so the order in which routes were added must not
    // show.
    std::stable_sort(m_connections.begin(), m_connections.end());
    return true;
}

bool CMIDIRoutingTable::RemoveConnections(const MIDIConnection& pattern)
{
    // Zero is a wildcard in the pattern only: a pattern with channel 3 leaves a stored route on
    // channel 0 in place, while a pattern with channel 0 takes both.
    const auto matches = [&pattern](const MIDIConnection& c) {
        return FieldMatches(pattern.sourceType, c.sourceType) && FieldMatches(pattern.sourceIndex, c.sourceIndex) &&
               FieldMatches(pattern.destinationType, c.destinationType) &&
               FieldMatches(pattern.destinationIndex, c.destinationIndex) &&
               (pattern.channel == 0 || pattern.channel == c.channel);
    };
    const auto end = std::remove_if(m_connections.begin(), m_connections.end(), matches);
    // Must be worked out before the erase, which invalidates the iterator.
    const bool removed = end != m_connections.end();
    m_connections.erase(end, m_connections.end());
    return removed;
}

bool CMIDIRoutingTable::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const CConnectionsWriter writer(m_connections);
    return stream.WriteObject(kConnectionsName, writer);
}

bool CMIDIRoutingTable::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    PluginHost::TStoredListReader<MIDIConnection> reader(m_connections, kConnectionPrefix);
    // In an incremental read a false result alone is no failure, since a stream may carry only
    // some of the fields; a refused list fails in both modes.
    const bool result = stream.ReadObject(kConnectionsName, reader);
    // A full read takes all of the stored table or nothing.
    if (reader.IsRefused() || (!result && !incremental))
        return false;
    m_connections = std::move(reader.GetItems());
    // Stored order is not relied on, and an incremental read may have changed fields that the
    // order depends on.
    std::stable_sort(m_connections.begin(), m_connections.end());
    return true;
}

} // namespace Orvex::Audio::MIDI

// Stands outside the namespace above because an explicit instantiation must be placed in a
// namespace enclosing the template. It emits the factory's members in this translation unit
// without any other use of them here.
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::MIDI::CMIDIRoutingTable,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
