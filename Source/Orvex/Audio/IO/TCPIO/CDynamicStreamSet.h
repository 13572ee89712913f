#pragma once

#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::IO::TCPIO
{

// A set of owned scratch channels seen as a stream vector. Resize allocates;
// everything else (the view, SetLength within the capacity) does not, so a
// set prepared off the audio thread may be used on it.
class CDynamicStreamSet : public Containers::IVector<DSP::IAudioStream>
{
public:
    CDynamicStreamSet() = default;
    CDynamicStreamSet(const CDynamicStreamSet&) = delete;
    CDynamicStreamSet& operator=(const CDynamicStreamSet&) = delete;

    // `channels` streams, each able to hold `capacity` samples without growing,
    // all of length `capacity`.
    void Resize(std::int32_t channels, std::int32_t capacity)
    {
        m_streams.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
        for (std::unique_ptr<DSP::CDynamicAudioStream>& stream : m_streams)
        {
            if (stream == nullptr)
                stream = std::make_unique<DSP::CDynamicAudioStream>();
            stream->SetLength(capacity);
        }
    }

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override { return Get(index); }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    DSP::CDynamicAudioStream* Get(std::int32_t index)
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<DSP::CDynamicAudioStream>> m_streams;
};

} // namespace Orvex::Audio::IO::TCPIO
