#pragma once

#include "Orvex/Audio/DSP/CDelayLine.h"
#include "Orvex/Core/Array.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

struct FilterProcessData;

// Gives a block of streams a fixed latency: one ring per channel behind a
// common delay. The process calls run on the audio thread and never allocate;
// Setup, SetChannelCount and a SetDelay beyond the set-up maximum do. No lock:
// the owner calls everything from its audio thread, and Setup while no block
// runs.
class CMultiChannelDelay
{
public:
    explicit CMultiChannelDelay(std::int32_t channels = 0);

    // Lines beyond the count are destroyed; new ones are one zero sample.
    void SetChannelCount(std::int32_t channels);
    // A negative channel count keeps the lines; clears all history.
    void Setup(std::int32_t maximumDelay, std::int32_t channels);
    // Negative delays count as 0.
    void SetDelay(std::int32_t delay);
    void EnsureCapacity(std::int32_t delay);
    void ClearAll();

    // Delays the inputs into the outputs; without inputs, plays the history out.
    void Process(const FilterProcessData& data);
    // Plays the history out on silent input; true while a line still holds
    // signal.
    bool ProcessSilentInput(const FilterProcessData& data);
    // Feeds the inputs into the lines without producing output.
    void PushInput(const FilterProcessData& data);

    std::int32_t GetChannelCount() const { return m_lines.GetCount(); }
    const CDelayLine& GetLine(std::int32_t index) const { return m_lines[index]; }
    // One channel's line, for an owner that delays its channels differently.
    CDelayLine& GetLine(std::int32_t index) { return m_lines[index]; }

private:
    Core::Array<CDelayLine> m_lines;
    std::int32_t m_maximumDelay = 0;
    std::int32_t m_flushed = 0;
};

} // namespace Orvex::Audio::DSP
