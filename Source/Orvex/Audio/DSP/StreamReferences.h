#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::DSP
{

// A processor's inputs as a filter sees them: entries point at streams held
// elsewhere (a device or host channel, or a silent stream), re-pointed every
// block. Sized off the audio thread; pointing never allocates.
class CInputStreamReferences : public Containers::IConstVector<IAudioStream>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    const IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    void Resize(std::int32_t count) { m_streams.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr); }
    void Point(std::int32_t index, const IAudioStream* stream)
    {
        m_streams[static_cast<std::size_t>(index)] = stream;
    }

private:
    std::vector<const IAudioStream*> m_streams;
};

// A processor's outputs: a device or host channel, or a scratch stream each.
class COutputStreamReferences : public Containers::IVector<IAudioStream>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    const IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    IAudioStream* GetAt(std::int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    void Resize(std::int32_t count) { m_streams.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr); }
    void Point(std::int32_t index, IAudioStream* stream)
    {
        m_streams[static_cast<std::size_t>(index)] = stream;
    }

private:
    std::vector<IAudioStream*> m_streams;
};

} // namespace Orvex::Audio::DSP
