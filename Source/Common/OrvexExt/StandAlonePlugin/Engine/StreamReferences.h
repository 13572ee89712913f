#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>
#include <vector>

namespace OrvexExt::StandAlonePlugin
{

// The processor's inputs: entries point at streams held elsewhere (a device
// channel or a silent stream), re-pointed every chunk. Sized on the GUI
// thread; pointing never allocates.
class CInputStreamReferences : public Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    const Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    void Resize(std::int32_t count) { m_streams.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr); }
    void Point(std::int32_t index, const Orvex::Audio::DSP::IAudioStream* stream)
    {
        m_streams[static_cast<std::size_t>(index)] = stream;
    }

private:
    std::vector<const Orvex::Audio::DSP::IAudioStream*> m_streams;
};

// The processor's outputs: a device channel or a scratch stream each.
class COutputStreamReferences : public Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    const Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)] : nullptr;
    }
    void Resize(std::int32_t count) { m_streams.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr); }
    void Point(std::int32_t index, Orvex::Audio::DSP::IAudioStream* stream)
    {
        m_streams[static_cast<std::size_t>(index)] = stream;
    }

private:
    std::vector<Orvex::Audio::DSP::IAudioStream*> m_streams;
};

} // namespace OrvexExt::StandAlonePlugin
