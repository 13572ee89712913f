/*
 * Keeps a run of samples, given by offset, length and increment, over a float buffer that the
 * stream may own. Marking the stream silent either zeroes those samples at once or leaves a
 * pending clear, which the next sample access carries out before it hands out a pointer. Copying,
 * assigning and replacing the buffer follow the ownership flag.
 */
#include "Orvex/Audio/DSP/CAudioStream.h"

#include "Orvex/Audio/DSP/StreamSamples.h"

#include <algorithm>

namespace Orvex::Audio::DSP
{

CAudioStream::CAudioStream(float* buffer, std::int32_t length, std::int32_t offset, std::int32_t increment, bool owned)
    : m_buffer(buffer), m_offset(offset), m_length(length), m_increment(increment), m_owned(owned)
{
}

CAudioStream::CAudioStream(const CAudioStream& other)
    : m_buffer(other.m_buffer), m_offset(other.m_offset), m_length(other.m_length), m_increment(other.m_increment),
      m_owned(other.m_owned), m_silent(other.m_silent), m_clearPending(other.m_clearPending),
      m_lazyClear(other.m_lazyClear)
{
    if (other.m_owned && other.m_buffer != nullptr)
    {
        // The second bound matters for an empty stream and for a negative increment: offset 6,
        // increment -2 and length 4 span 1, yet the first sample needs 7 floats.
        const std::int64_t span = std::max<std::int64_t>(other.GetSpan(), other.m_offset + 1);
        m_buffer = new float[static_cast<std::size_t>(span)];
        std::copy(other.m_buffer, other.m_buffer + span, m_buffer);
    }
}

CAudioStream& CAudioStream::operator=(const CAudioStream& other)
{
    if (this != &other)
    {
        // Copying first leaves this stream untouched if the allocation throws. After the swaps the
        // old buffer belongs to the copy, which frees it if it was owned.
        CAudioStream copy(other);
        std::swap(m_buffer, copy.m_buffer);
        std::swap(m_owned, copy.m_owned);
        m_offset = copy.m_offset;
        m_length = copy.m_length;
        m_increment = copy.m_increment;
        m_silent = copy.m_silent;
        m_clearPending = copy.m_clearPending;
        m_lazyClear = copy.m_lazyClear;
    }
    return *this;
}

CAudioStream::~CAudioStream()
{
    ReleaseBuffer();
}

void CAudioStream::ReleaseBuffer()
{
    if (m_owned)
        delete[] m_buffer;
    m_buffer = nullptr;
    m_owned = false;
}

[[gnu::hot]] void CAudioStream::SetBuffer(float* buffer, std::int32_t offset, bool owned)
{
    // The same pointer is not freed, so a call can change just the offset or the ownership.
    if (buffer != m_buffer)
        ReleaseBuffer();
    m_buffer = buffer;
    m_offset = offset;
    m_owned = owned;
}

std::int64_t CAudioStream::GetSpan() const
{
    if (m_length <= 0)
        return 0;
    // Offset 1, increment 2 and length 4 give 1 + 2 * 3 + 1 = 8.
    return static_cast<std::int64_t>(m_offset) + static_cast<std::int64_t>(m_increment) * (m_length - 1) + 1;
}

void CAudioStream::PerformClear() const
{
    if (m_buffer != nullptr)
        FillSamples(m_buffer + m_offset, m_length, m_increment, 0.0F);
    m_clearPending = false;
}

[[gnu::hot]] float* CAudioStream::GetWriteSamples()
{
    // The clear has to come before the pointer is handed out, as the caller may write only some of
    // the samples.
    if (m_clearPending)
        PerformClear();
    m_silent = false;
    return m_buffer != nullptr ? m_buffer + m_offset : nullptr;
}

[[gnu::hot]] const float* CAudioStream::GetSamples() const
{
    if (m_clearPending)
        PerformClear();
    return m_buffer != nullptr ? m_buffer + m_offset : nullptr;
}

void CAudioStream::ChangeSilent(bool silent)
{
    m_silent = silent;
    m_clearPending = silent;
    if (silent && !m_lazyClear)
        PerformClear();
}

} // namespace Orvex::Audio::DSP
