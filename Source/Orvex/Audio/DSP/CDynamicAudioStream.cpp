/*
 * Zeroes the samples when the silent flag changes, either at once or, in lazy mode, when a getter
 * next hands them out.
 */
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"

#include "Orvex/Audio/DSP/StreamSamples.h"

namespace Orvex::Audio::DSP
{

void CDynamicAudioStream::PerformClear() const
{
    FillSamples(m_samples.GetData(), m_samples.GetCount(), 1, 0.0F);
    m_clearPending = false;
}

float* CDynamicAudioStream::GetWriteSamples()
{
    // A pending clear has to run before the pointer goes out, as a later one would wipe what the
    // caller writes.
    if (m_clearPending)
        PerformClear();
    m_silent = false;
    return m_samples.GetData();
}

const float* CDynamicAudioStream::GetSamples() const
{
    if (m_clearPending)
        PerformClear();
    return m_samples.GetData();
}

void CDynamicAudioStream::SetSilent(bool silent)
{
    if (silent == m_silent)
        return;
    m_silent = silent;
    m_clearPending = true;
    if (!m_lazyClear)
        PerformClear();
}

void CDynamicAudioStream::SetLength(std::int32_t length)
{
    if (length > m_samples.GetCount())
        SetSilent(false);
    m_samples.SetSize(length, false);
}

} // namespace Orvex::Audio::DSP
