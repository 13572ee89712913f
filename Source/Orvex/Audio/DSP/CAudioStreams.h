#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A stream vector over an array of CAudioStream; when owned, the array (made
// with new[]) is deleted with the view. A null array gives a count of 0.
class CAudioStreams : public Containers::IVector<IAudioStream>
{
public:
    CAudioStreams(std::int32_t count = 0, CAudioStream* streams = nullptr, bool owned = false)
        : m_streams(streams), m_count(streams != nullptr && count > 0 ? count : 0), m_owned(owned)
    {
    }
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override
    {
        if (m_owned)
            delete[] m_streams;
    }

    std::int32_t GetCount() const override { return m_count; }
    const IAudioStream* GetAt(std::int32_t index) const override
    {
        return IsValid(index) ? &m_streams[index] : nullptr;
    }
    IAudioStream* GetAt(std::int32_t index) override { return IsValid(index) ? &m_streams[index] : nullptr; }

private:
    bool IsValid(std::int32_t index) const { return index >= 0 && index < m_count; }

    CAudioStream* m_streams;
    std::int32_t m_count;
    bool m_owned;
};

} // namespace Orvex::Audio::DSP
