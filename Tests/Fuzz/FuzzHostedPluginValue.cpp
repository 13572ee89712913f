// libFuzzer entry for hosted plug-in values read from projects: XML and
// binary data objects, complete and incremental, into the VST 2 and VST3
// plug-in values, the processor I/O map, the MIDI routing table and the
// parameters mapping table. The plug-in folders are one empty temporary
// folder, so nothing found by a search can load; a read must never crash,
// leave a count or a channel outside the map's bounds, a table longer than
// its bound or routes out of order, or load a plug-in.
// Seeds: Tests/Data/fuzz/FuzzHostedPluginValue.
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "EmptyPluginFolders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using Orvex::Audio::DSP::CProcessorIOMap;

template <typename TBase>
class TPartial : public TBase
{
public:
    using TBase::TBase;
    bool IsIncremental() const override { return true; }
};

void CheckMap(const CProcessorIOMap& map)
{
    const std::int32_t limit = CProcessorIOMap::kMaxChannelsCount;
    for (const std::int32_t count : {map.GetInputsCount(), map.GetOutputsCount()})
        if (count < -1 || count > limit)
            std::abort();
    for (const CProcessorIOMap::ChannelMap* channels : {&map.GetInputsMap(), &map.GetOutputsMap()})
    {
        if (channels->GetCount() > limit)
            std::abort();
        for (std::int32_t i = 0; i < channels->GetCount(); ++i)
            if ((*channels)[i] < -1 || (*channels)[i] >= limit)
                std::abort();
    }
}

template <typename TValue>
void ReadValue(const Orvex::Serialization::IReadDataStream& stream)
{
    TValue value;
    value.DeSerializeFrom(stream);
    if (value.GetPlugin() != nullptr)
        std::abort();
    CheckMap(value.GetIOMap());
    Orvex::Serialization::CMemDataObject saved;
    value.SerializeTo(saved);
    // What was written reads back.
    TValue again;
    again.DeSerializeFrom(saved);
}

// A table read back from what it wrote holds the same value.
template <typename TTable>
void CheckRoundTrip(const TTable& table)
{
    Orvex::Serialization::CMemDataObject saved;
    table.SerializeTo(saved);
    TTable again;
    again.DeSerializeFrom(saved);
    if (!again.IsEqual(table))
        std::abort();
}

void ReadTables(const Orvex::Serialization::IReadDataStream& stream)
{
    constexpr std::size_t kBound = 4096;
    Orvex::Audio::MIDI::CMIDIRoutingTable routes;
    routes.DeSerializeFrom(stream);
    const auto& connections = routes.GetConnections();
    if (connections.size() > kBound || !std::is_sorted(connections.begin(), connections.end()))
        std::abort();
    CheckRoundTrip(routes);

    Orvex::Audio::PluginHost::CParamsMappingTable mapping;
    mapping.DeSerializeFrom(stream);
    if (mapping.GetEntries().size() > kBound)
        std::abort();
    for (const auto& entry : mapping.GetEntries())
        if (entry.records.size() > kBound)
            std::abort();
    CheckRoundTrip(mapping);
}

void ReadInto(const Orvex::Serialization::IReadDataStream& stream)
{
    ReadTables(stream);
    ReadValue<Orvex::Audio::VSTHost::CVSTPluginPropertyValue>(stream);
    ReadValue<Orvex::Audio::VST3Host::CVST3PluginPropertyValue>(stream);

    CProcessorIOMap map;
    map.DeSerializeFrom(stream);
    CheckMap(map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HalvaneFuzz::SEmptyFolders folders;
    if (size < 1)
        return 0;
    // First byte: bit 0 the form (XML / binary), bit 1 incremental.
    const std::uint8_t choice = data[0];
    const bool partial = (choice & 2) != 0;
    if ((choice & 1) == 0)
    {
        std::unique_ptr<Orvex::Serialization::CXmlDataObject> document;
        if (partial)
            document = std::make_unique<TPartial<Orvex::Serialization::CXmlDataObject>>("Value", 0);
        else
            document = std::make_unique<Orvex::Serialization::CXmlDataObject>("Value", 0);
        if (document->Parse(reinterpret_cast<const char*>(data + 1), size - 1))
            ReadInto(*document);
    }
    else
    {
        std::unique_ptr<Orvex::Serialization::CMemDataObject> object;
        if (partial)
            object = std::make_unique<TPartial<Orvex::Serialization::CMemDataObject>>();
        else
            object = std::make_unique<Orvex::Serialization::CMemDataObject>();
        std::size_t read = size - 1;
        if (object->ReadBinary(data + 1, read))
            ReadInto(*object);
    }
    return 0;
}
