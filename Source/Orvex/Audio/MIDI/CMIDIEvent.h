#pragma once

#include "Orvex/Audio/MIDI/IMIDIEvent.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{

// A MIDI event of up to four bytes, stored by value in event arrays; it owns
// no memory. Longer messages (system exclusive) keep their first four bytes.
class CMIDIEvent : public virtual IMIDIEvent
{
public:
    static constexpr std::int32_t kMaxSize = 4;

    CMIDIEvent() = default;
    CMIDIEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double time = 0.0, std::int32_t size = 3)
        : m_data{status, data1, data2, 0}, m_size(size), m_time(time)
    {
    }
    CMIDIEvent(const CMIDIEvent& other) = default;
    // Copies the four bytes of another CMIDIEvent whatever its size (a 3-byte
    // event may carry a fourth data byte); of any other event, min(size, 4)
    // bytes and zeroes for the rest, since its data may be shorter.
    explicit CMIDIEvent(const IConstMIDIEvent& other) { Assign(other); }
    CMIDIEvent& operator=(const CMIDIEvent& other) = default;
    CMIDIEvent& operator=(const IConstMIDIEvent& other)
    {
        Assign(other);
        return *this;
    }

    std::int32_t GetSize() const override { return m_size; }
    const std::uint8_t* GetData() const override { return m_data; }
    double GetTimeStamp() const override { return m_time; }
    void SetSize(std::int32_t size) override { m_size = size; }
    std::uint8_t* GetData() override { return m_data; }
    void SetTimeStamp(double time) override { m_time = time; }

private:
    void Assign(const IConstMIDIEvent& other)
    {
        if (const auto* event = dynamic_cast<const CMIDIEvent*>(&other))
        {
            *this = *event;
            return;
        }
        const std::uint8_t* data = other.GetData();
        const std::int32_t size = other.GetSize();
        for (std::int32_t i = 0; i < kMaxSize; ++i)
            m_data[i] = data != nullptr && i < size ? data[i] : 0;
        m_size = size;
        m_time = other.GetTimeStamp();
    }

    std::uint8_t m_data[kMaxSize] = {0, 0, 0, 0};
    std::int32_t m_size = 3;
    double m_time = 0.0;
};

} // namespace Orvex::Audio::MIDI
