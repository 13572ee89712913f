/*
 * Delays each channel through its own ring, at a latency set per line. Setup sizes and clears the
 * rings, SetDelay stores the latency, and Process then reads and writes one sample per step.
 * Without inputs, Process hands the block to ProcessSilentInput, which feeds zeros and reports
 * whether signal is left; PushInput writes without reading. The three share m_flushed, the number
 * of silent samples fed since the last input, and each line's cleared flag, which they lower
 * before or after writing so that a later zero delay knows there is history to drop.
 */
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"

#include <algorithm>

namespace Orvex::Audio::DSP
{

namespace
{

// Lets a line that stays at zero delay skip the clear on later blocks, as long as its flag is
// still up; a block that writes samples lowers the flag again.
void ClearOnce(CDelayLine& line)
{
    if (!line.cleared)
        line.Clear();
}

} // namespace

CMultiChannelDelay::CMultiChannelDelay(std::int32_t channels)
{
    SetChannelCount(channels);
}

void CMultiChannelDelay::SetChannelCount(std::int32_t channels)
{
    m_lines.SetCount(std::max(channels, 0));
}

void CMultiChannelDelay::Setup(std::int32_t maximumDelay, std::int32_t channels)
{
    if (channels >= 0)
        SetChannelCount(channels);
    // Stored before the EnsureCapacity call, which compares against it: with an older, smaller
    // maximum, the call would also set the count of rings that are already large enough.
    m_maximumDelay = maximumDelay;
    EnsureCapacity(maximumDelay);
    ClearAll();
}

void CMultiChannelDelay::SetDelay(std::int32_t delay)
{
    const std::int32_t d = std::max(delay, 0);
    for (CDelayLine& line : m_lines)
        line.delay = d;
    EnsureCapacity(d);
}

// Inside the set-up maximum a ring is touched only when it is shorter than the delay. Beyond the
// maximum the count is set every time, even on a longer ring: with a maximum of 100, SetDelay(500)
// and then SetDelay(200) asks for 500 and then for 200. m_maximumDelay itself stays at 100.
void CMultiChannelDelay::EnsureCapacity(std::int32_t delay)
{
    for (CDelayLine& line : m_lines)
    {
        if (line.buffer.GetCount() < delay || m_maximumDelay < delay)
        {
            const std::int32_t before = line.buffer.GetCount();
            line.buffer.SetCount(delay);
            // A changed count drops the line's history; an unchanged one keeps it, so repeating
            // the same delay does not interrupt the sound.
            if (line.buffer.GetCount() != before)
                line.Clear();
        }
    }
}

void CMultiChannelDelay::ClearAll()
{
    for (CDelayLine& line : m_lines)
        line.Clear();
}

void CMultiChannelDelay::Process(const FilterProcessData& data)
{
    if (data.inputs == nullptr)
    {
        ProcessSilentInput(data);
        return;
    }
    if (data.outputs == nullptr)
        return;
    // New input restarts the count of silent samples, so the next ProcessSilentInput plays the
    // full delay out again.
    m_flushed = 0;
    const std::int32_t n = data.samplesCount;
    const std::int32_t lines = m_lines.GetCount();
    const std::int32_t outputs = data.outputs->GetCount();
    const std::int32_t common = std::min({lines, data.inputs->GetCount(), outputs});
    for (std::int32_t k = 0; k < common; ++k)
    {
        CDelayLine& line = m_lines[k];
        const IAudioStream* input = data.inputs->GetAt(k);
        IAudioStream* output = data.outputs->GetAt(k);
        if (input == nullptr || output == nullptr)
            continue;
        const std::int32_t d = line.delay;
        // Zero delay bypasses the ring. The old history is dropped, so a delay set later does not
        // replay samples from before the bypass.
        if (d < 1)
        {
            ClearOnce(line);
            CopySamples(*input, *output, n);
            continue;
        }
        line.cleared = false;
        const float* in = input->GetSamples();
        const std::int64_t inStep = in != nullptr ? input->GetIncrement() : 0;
        const float zero = 0.0F;
        // A stream without samples reads this one zero over and over, because its step is 0; the
        // line still advances by the whole block.
        if (in == nullptr)
            in = &zero;
        float* out = output->GetWriteSamples();
        if (out == nullptr)
            continue;
        const std::int64_t outStep = output->GetIncrement();
        // Streams shorter than the block read as zeros and drop the rest.
        const std::int64_t inCount = std::min(n, input->GetLength());
        const std::int64_t outCount = std::min(n, output->GetLength());
        for (std::int64_t s = 0; s < n; ++s)
        {
            const float delayed = line.buffer.ReadDelayed(d);
            // The input sample is read before the output is written, so both streams may share one
            // buffer with the same step.
            line.buffer.Write(s < inCount ? in[s * inStep] : 0.0F);
            if (s < outCount)
                out[s * outStep] = delayed;
        }
    }
    // Lines that have an output but no input fall silent, and outputs beyond the lines are left
    // alone. With 4 lines, 2 inputs and 6 outputs, channels 0 and 1 are delayed, 2 and 3 are
    // silenced, and 4 and 5 stay as they were.
    for (std::int32_t k = common; k < std::min(lines, outputs); ++k)
        if (IAudioStream* output = data.outputs->GetAt(k))
            output->SetSilent(true);
}

bool CMultiChannelDelay::ProcessSilentInput(const FilterProcessData& data)
{
    if (data.outputs == nullptr)
        return false;
    const std::int32_t n = data.samplesCount;
    bool still = false;
    const std::int32_t count = std::min(m_lines.GetCount(), data.outputs->GetCount());
    for (std::int32_t k = 0; k < count; ++k)
    {
        CDelayLine& line = m_lines[k];
        IAudioStream* output = data.outputs->GetAt(k);
        const std::int32_t d = line.delay;
        if (d < 1)
        {
            ClearOnce(line);
            if (output != nullptr)
                ClearSamples(*output, n);
        }
        else
        {
            line.cleared = false;
            float* out = output != nullptr ? output->GetWriteSamples() : nullptr;
            const std::int64_t outStep = output != nullptr ? output->GetIncrement() : 0;
            // Without a write buffer the count is 0: the line still takes its zeros and advances,
            // and the delayed samples are discarded.
            const std::int64_t outCount = out != nullptr ? std::min(n, output->GetLength()) : 0;
            for (std::int64_t s = 0; s < n; ++s)
            {
                const float delayed = line.buffer.ReadDelayed(d);
                line.buffer.Write(0.0F);
                if (s < outCount)
                    out[s * outStep] = delayed;
            }
        }
        // Compared with the count from before this block, so the block that plays the last samples
        // still answers true. With a delay of 100 and blocks of 64, the count is 0, 64 and 128 on
        // successive calls, which answer true, true and false.
        still = still || m_flushed < d;
    }
    // Added once after the loop, so that every line is compared with the same count. The sum is
    // held at INT32_MAX instead of overflowing, and it stops growing once no line holds signal.
    if (still && n > 0)
        m_flushed = m_flushed > INT32_MAX - n ? INT32_MAX : m_flushed + n;
    return still;
}

void CMultiChannelDelay::PushInput(const FilterProcessData& data)
{
    if (data.inputs == nullptr)
        return;
    m_flushed = 0;
    const std::int32_t n = data.samplesCount;
    const std::int32_t count = std::min(m_lines.GetCount(), data.inputs->GetCount());
    for (std::int32_t k = 0; k < count; ++k)
    {
        CDelayLine& line = m_lines[k];
        const IAudioStream* input = data.inputs->GetAt(k);
        const float* in = input != nullptr ? input->GetSamples() : nullptr;
        if (in == nullptr)
            continue;
        // Every block of a hosted effect passes here: copies, not a write
        // per sample.
        const std::int32_t inCount = std::clamp(std::min(n, input->GetLength()), 0, std::max(n, 0));
        line.buffer.WriteSpan(in, input->GetIncrement(), inCount);
        // Fills a short stream up to the block length, so the line moves by n samples: a block of
        // 512 with 300 input samples writes 300 and then 212 zeros.
        line.buffer.WriteRepeated(0.0F, n - inCount);
        line.cleared = false;
    }
}

} // namespace Orvex::Audio::DSP
