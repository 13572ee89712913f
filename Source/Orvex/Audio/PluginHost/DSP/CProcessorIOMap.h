#pragma once

#include "Orvex/Audio/DSP/CEmptyStream.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Containers/TVectorMapper.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::DSP
{

// How a hosted plug-in's channels are wired to the hosting side: the channel
// counts it is given (-1: automatic, whatever the hosting side connects), the
// hosting-side channel feeding each hosted input and receiving each hosted
// output (-1: none), and whether hosting-side outputs no hosted output reaches
// are muted. Those five members are the value (equality, stored form); the
// stream maps, silent streams and reverse maps are derived: this class sizes
// them, the processor fills them.
//
// A map array may be longer or shorter than its count (a stored one keeps the
// stored size); no operation reads beyond it. A reverse map names, per
// hosting-side channel, the highest hosted channel wired to it (-1: none).
//
// A plain value object on the thread that owns the property value (the GUI
// thread); no lock.
class CProcessorIOMap : public virtual Serialization::ISerializable
{
public:
    using ChannelMap = Core::TDynamicVector<std::int32_t>;
    using StreamMap = Containers::TVectorMapper<IAudioStream>;

    // Bounds of a count and of a channel: what a stored process info may ask
    // for. Outside them a write is ignored and a stored map is refused.
    static constexpr std::int32_t kMaxChannelsCount = 256;

    CProcessorIOMap() = default;
    CProcessorIOMap(const CProcessorIOMap& other) = default;
    CProcessorIOMap& operator=(const CProcessorIOMap& other) = default;

    bool operator==(const CProcessorIOMap& other) const;
    bool operator!=(const CProcessorIOMap& other) const { return !(*this == other); }

    std::int32_t GetInputsCount() const { return m_inputsCount; }
    std::int32_t GetOutputsCount() const { return m_outputsCount; }
    // A count from a negative one starts with the identity wiring; otherwise
    // kept entries keep their channel and added ones get none. Counts outside
    // -1..kMaxChannelsCount are ignored.
    void SetInputsCount(std::int32_t count);
    void SetOutputsCount(std::int32_t count);

    // -1 while the count is negative or for an index beyond the map array.
    std::int32_t GetInputMap(std::int32_t index) const;
    std::int32_t GetOutputMap(std::int32_t index) const;
    // Ignored for an index beyond the map array or a channel outside
    // -1..kMaxChannelsCount - 1.
    void SetInputMap(std::int32_t index, std::int32_t channel);
    void SetOutputMap(std::int32_t index, std::int32_t channel);

    bool GetMuteUnusedChannels() const { return m_muteUnusedChannels; }
    void SetMuteUnusedChannels(bool mute) { m_muteUnusedChannels = mute; }

    // False only while both counts are automatic.
    bool IsSet() const { return m_inputsCount != -1 || m_outputsCount != -1; }

    // Derived members, for the processor and for tests.
    const ChannelMap& GetInputsMap() const { return m_inputsMap; }
    const ChannelMap& GetOutputsMap() const { return m_outputsMap; }
    const ChannelMap& GetInputsReverseMap() const { return m_inputsReverseMap; }
    const ChannelMap& GetOutputsReverseMap() const { return m_outputsReverseMap; }
    StreamMap& GetInputsStreamMap() { return m_inputsStreamMap; }
    StreamMap& GetOutputsStreamMap() { return m_outputsStreamMap; }
    std::vector<CEmptyStream>& GetSilentOutputStreams() { return m_silentOutputStreams; }

    // "inputsCount", "outputsCount", "inputsMap" / "outputsMap" (only while
    // their count is not negative), "muteUnusedChannels". The result leaves
    // out the write of "inputsCount".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A missing value fails the read unless the stream is incremental. A
    // stored map beyond the bounds (a count or map size above
    // kMaxChannelsCount, a count below -1, a channel outside
    // -1..kMaxChannelsCount - 1) fails with this map unchanged.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    std::int32_t m_inputsCount = -1;
    std::int32_t m_outputsCount = -1;
    ChannelMap m_inputsMap;
    ChannelMap m_outputsMap;
    bool m_muteUnusedChannels = false;
    StreamMap m_inputsStreamMap;
    StreamMap m_outputsStreamMap;
    std::vector<CEmptyStream> m_silentOutputStreams;
    ChannelMap m_inputsReverseMap;
    ChannelMap m_outputsReverseMap;
};

} // namespace Orvex::Audio::DSP
