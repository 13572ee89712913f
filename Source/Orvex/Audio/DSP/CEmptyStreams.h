#pragma once

#include "Orvex/Audio/DSP/CEmptyStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// `count` silent streams of one length, all the same embedded stream: what a
// filter gets as inputs when there are none. Resizing never allocates.
class CEmptyStreams : public Containers::IVector<IAudioStream>
{
public:
    CEmptyStreams(std::int32_t count = 0, std::int32_t length = 0) : m_stream(length), m_count(count) {}

    std::int32_t GetCount() const override { return m_count; }
    const IAudioStream* GetAt(std::int32_t index) const override { return IsValid(index) ? &m_stream : nullptr; }
    IAudioStream* GetAt(std::int32_t index) override
    {
        if (!IsValid(index))
            return nullptr;
        // A writer may have left a value behind; the streams stay silent.
        m_stream.SetSilent(true);
        return &m_stream;
    }

    void SetCount(std::int32_t count) { m_count = count < 0 ? 0 : count; }
    void SetLength(std::int32_t length) { m_stream.SetLength(length); }

private:
    bool IsValid(std::int32_t index) const { return index >= 0 && index < m_count; }

    CEmptyStream m_stream;
    std::int32_t m_count;
};

} // namespace Orvex::Audio::DSP
