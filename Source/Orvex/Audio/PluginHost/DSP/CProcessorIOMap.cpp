/*
 * Keeps the channel routing of a hosted plug-in: for inputs and outputs alike a count, a map from
 * hosted to hosting-side channel, and a reverse map worked out from it. A count of -1 means unset,
 * a channel of -1 unconnected. The setters check ranges, then use shared helpers that keep the
 * reverse map in step; a change of count also sizes the per-stream arrays. Reading collects
 * counts, maps and flag in locals, then commits them together and derives the rest, so a refused
 * stream leaves the object unchanged.
 */
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

namespace Orvex::Audio::DSP
{

namespace
{

using ChannelMap = CProcessorIOMap::ChannelMap;

constexpr const char* kInputsCountName = "inputsCount";
constexpr const char* kOutputsCountName = "outputsCount";
constexpr const char* kInputsMapName = "inputsMap";
constexpr const char* kOutputsMapName = "outputsMap";
constexpr const char* kMuteName = "muteUnusedChannels";
constexpr const char* kInputPrefix = "in";
constexpr const char* kOutputPrefix = "out";

std::int32_t NotNegative(std::int32_t count)
{
    return count < 0 ? 0 : count;
}

// The count may equal kMaxChannelsCount, while the last valid channel is one below it; -1 passes
// both tests, as no count or no channel.
bool IsCountInRange(std::int32_t count)
{
    return count >= -1 && count <= CProcessorIOMap::kMaxChannelsCount;
}

bool IsChannelInRange(std::int32_t channel)
{
    return channel >= -1 && channel < CProcessorIOMap::kMaxChannelsCount;
}

// Resizes keeping the first entries; added ones take `value`.
void Resize(ChannelMap& map, std::int32_t count, std::int32_t value)
{
    const std::int32_t old = map.GetCount();
    map.SetSize(count, true);
    for (std::int32_t i = old; i < count; ++i)
        map[i] = value;
}

// Every entry -1, then each hosted channel below both the count and the map
// size names its hosting-side channel; a later hosted channel wins.
void RebuildReverse(std::int32_t count, const ChannelMap& map, ChannelMap& reverse)
{
    // For the map 1, 1, -1 and a reverse of two entries the result is -1, 1: hosted channels 0 and
    // 1 both name channel 1 and the later one stays, while the -1 is skipped.
    for (std::int32_t k = 0; k < reverse.GetCount(); ++k)
        reverse[k] = -1;
    for (std::int32_t i = 0; i < count && i < map.GetCount(); ++i)
    {
        const std::int32_t k = map[i];
        if (k >= 0 && k < reverse.GetCount())
            reverse[k] = i;
    }
}

void SetCount(std::int32_t& stored, std::int32_t count, ChannelMap& map, ChannelMap& reverse,
              CProcessorIOMap::StreamMap& streams)
{
    const std::int32_t old = stored;
    stored = count;
    Resize(map, NotNegative(count), -1);
    streams.SetSize(NotNegative(count), true);
    // The first count after none connects channels one to one: going from -1 to 2 gives 0, 1 in
    // both maps. Going on from 2 to 4 takes the other branch and makes the map 0, 1, -1, -1, so
    // added channels start unconnected.
    if (old < 0)
    {
        Resize(reverse, map.GetCount(), -1);
        for (std::int32_t i = 0; i < map.GetCount(); ++i)
        {
            map[i] = i;
            reverse[i] = i;
        }
    }
    else
    {
        // A smaller count, or -1, leaves the reverse map at its size but clears the entries of the
        // channels that went.
        RebuildReverse(count, map, reverse);
    }
}

void SetMap(std::int32_t count, ChannelMap& map, ChannelMap& reverse, std::int32_t index, std::int32_t channel)
{
    if (index < 0 || index >= map.GetCount() || !IsChannelInRange(channel))
        return;
    map[index] = channel;
    // The reverse map grows here but never shrinks; for -1 the needed size is 0, so disconnecting
    // does not resize it.
    if (reverse.GetCount() < channel + 1)
        Resize(reverse, channel + 1, -1);
    // Rebuilt whole because another hosted channel may take over the freed entry: with the map 0,
    // 0, moving index 1 to channel 3 gives 0, 3, and reverse entry 0 returns from 1 to 0.
    RebuildReverse(count, map, reverse);
}

std::int32_t GetMap(std::int32_t count, const ChannelMap& map, std::int32_t index)
{
    if (count < 0 || index < 0 || index >= map.GetCount())
        return -1;
    return map[index];
}

// The reverse map gets one entry per hosting-side channel up to the largest
// one the first min(count, size) entries name.
void SizeReverseFromMap(std::int32_t count, const ChannelMap& map, ChannelMap& reverse)
{
    // The map's size is stored apart from the count, hence both limits. The map 3, -1, 0 with a
    // count of 3 gives a reverse of four entries, 2, -1, -1, 0; with no channel named, `largest`
    // stays -1 and the reverse is empty.
    std::int32_t largest = -1;
    for (std::int32_t i = 0; i < count && i < map.GetCount(); ++i)
        largest = map[i] > largest ? map[i] : largest;
    reverse.SetSize(0, true);
    Resize(reverse, largest + 1, -1);
    RebuildReverse(count, map, reverse);
}

// Reads one stored map array; a stored size beyond the bound is refused
// before anything is sized, and so is a channel outside the bounds.
class CBoundedMapReader : public Serialization::IDeSerialize
{
public:
    CBoundedMapReader(ChannelMap& map, const char* prefix) : m_map(map), m_prefix(prefix) {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        std::int32_t size = 0;
        if (stream.ReadInt(Serialization::CStdContainerNames(m_prefix).CountName().GetString(), size) &&
            size > CProcessorIOMap::kMaxChannelsCount)
        {
            m_refused = true;
            return false;
        }
        // Works on a copy, so a channel found out of range below leaves the target map as it was.
        ChannelMap read(m_map);
        const bool result =
            Serialization::TDynamicVectorDeSerializer<ChannelMap>(read, m_prefix).DeSerializeFrom(stream);
        for (std::int32_t i = 0; i < read.GetCount(); ++i)
        {
            if (!IsChannelInRange(read[i]))
            {
                m_refused = true;
                return false;
            }
        }
        m_map = read;
        return result;
    }

    bool IsRefused() const { return m_refused; }

private:
    ChannelMap& m_map;
    const char* m_prefix;
    bool m_refused = false;
};

// Reads "inputsMap" or "outputsMap" for a count; false in `refused` when the
// stored map is outside the bounds.
bool ReadMap(const Serialization::IReadDataStream& stream, const char* name, const char* prefix, std::int32_t count,
             ChannelMap& map, bool& refused)
{
    // SerializeTo writes no map for a count of -1, so nothing is looked for here and the old
    // entries are dropped.
    if (count < 0)
    {
        map.SetSize(0, true);
        return true;
    }
    CBoundedMapReader reader(map, prefix);
    const bool result = stream.ReadObject(name, reader);
    // Added to rather than assigned, so that a good outputs map cannot clear a refusal of the
    // inputs map.
    refused = refused || reader.IsRefused();
    return result;
}

} // namespace

bool CProcessorIOMap::operator==(const CProcessorIOMap& other) const
{
    auto same = [](const ChannelMap& a, const ChannelMap& b) {
        if (a.GetCount() != b.GetCount())
            return false;
        for (std::int32_t i = 0; i < a.GetCount(); ++i)
        {
            if (a[i] != b[i])
                return false;
        }
        return true;
    };
    // The reverse, stream and silent-output arrays are left out, as they are derived from the
    // counts and maps or only sized by them here. The mute flag does count.
    return m_inputsCount == other.m_inputsCount && m_outputsCount == other.m_outputsCount &&
           same(m_inputsMap, other.m_inputsMap) && same(m_outputsMap, other.m_outputsMap) &&
           m_muteUnusedChannels == other.m_muteUnusedChannels;
}

void CProcessorIOMap::SetInputsCount(std::int32_t count)
{
    if (count == m_inputsCount || !IsCountInRange(count))
        return;
    SetCount(m_inputsCount, count, m_inputsMap, m_inputsReverseMap, m_inputsStreamMap);
}

void CProcessorIOMap::SetOutputsCount(std::int32_t count)
{
    if (count == m_outputsCount || !IsCountInRange(count))
        return;
    SetCount(m_outputsCount, count, m_outputsMap, m_outputsReverseMap, m_outputsStreamMap);
    m_silentOutputStreams.resize(static_cast<std::size_t>(NotNegative(count)));
}

std::int32_t CProcessorIOMap::GetInputMap(std::int32_t index) const
{
    return GetMap(m_inputsCount, m_inputsMap, index);
}

std::int32_t CProcessorIOMap::GetOutputMap(std::int32_t index) const
{
    return GetMap(m_outputsCount, m_outputsMap, index);
}

void CProcessorIOMap::SetInputMap(std::int32_t index, std::int32_t channel)
{
    SetMap(m_inputsCount, m_inputsMap, m_inputsReverseMap, index, channel);
}

void CProcessorIOMap::SetOutputMap(std::int32_t index, std::int32_t channel)
{
    SetMap(m_outputsCount, m_outputsMap, m_outputsReverseMap, index, channel);
}

bool CProcessorIOMap::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    stream.WriteInt(kInputsCountName, m_inputsCount);
    bool result = stream.WriteInt(kOutputsCountName, m_outputsCount);
    if (m_inputsCount >= 0)
    {
        const Serialization::TVectorSerializer<ChannelMap> inputs(m_inputsMap, kInputPrefix);
        result = stream.WriteObject(kInputsMapName, inputs) && result;
    }
    if (m_outputsCount >= 0)
    {
        const Serialization::TVectorSerializer<ChannelMap> outputs(m_outputsMap, kOutputPrefix);
        result = stream.WriteObject(kOutputsMapName, outputs) && result;
    }
    return stream.WriteBool(kMuteName, m_muteUnusedChannels) && result;
}

bool CProcessorIOMap::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    // Read into a copy: a map refused half way leaves this one as it was.
    std::int32_t inputsCount = m_inputsCount;
    std::int32_t outputsCount = m_outputsCount;
    stream.ReadInt(kInputsCountName, inputsCount);
    bool result = stream.ReadInt(kOutputsCountName, outputsCount);
    // Checked before the maps are read, because the counts decide whether a map is expected at
    // all.
    if (!IsCountInRange(inputsCount) || !IsCountInRange(outputsCount))
        return false;

    ChannelMap inputsMap(m_inputsMap);
    ChannelMap outputsMap(m_outputsMap);
    bool refused = false;
    // The call stands left of && so that both maps are read, and refusals noted, even when the
    // counts gave false.
    result = ReadMap(stream, kInputsMapName, kInputPrefix, inputsCount, inputsMap, refused) && result;
    result = ReadMap(stream, kOutputsMapName, kOutputPrefix, outputsCount, outputsMap, refused) && result;
    if (refused)
        return false;

    // The flag does not count in the result: without it a full read leaves
    // channels unmuted, an incremental one keeps the flag.
    bool mute = m_muteUnusedChannels;
    if (!stream.ReadBool(kMuteName, mute) && !incremental)
        mute = false;

    // The refusals are behind, so the members are replaced together. The stored form has neither
    // reverse nor stream arrays; they are set up again here, the reverse maps after the
    // assignments because they are built from the new members.
    m_inputsCount = inputsCount;
    m_outputsCount = outputsCount;
    m_inputsMap = inputsMap;
    m_outputsMap = outputsMap;
    m_muteUnusedChannels = mute;
    m_inputsStreamMap.SetSize(NotNegative(inputsCount), true);
    m_outputsStreamMap.SetSize(NotNegative(outputsCount), true);
    m_silentOutputStreams.resize(static_cast<std::size_t>(NotNegative(outputsCount)));
    SizeReverseFromMap(m_inputsCount, m_inputsMap, m_inputsReverseMap);
    SizeReverseFromMap(m_outputsCount, m_outputsMap, m_outputsReverseMap);
    // A refusal has already returned false, so an incremental read that found only some of the
    // values still succeeds.
    return result || incremental;
}

} // namespace Orvex::Audio::DSP
