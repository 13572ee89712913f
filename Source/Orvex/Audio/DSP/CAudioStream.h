#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A stream over a float buffer, owned by somebody else or by the stream (then
// freed with delete[]). A non-lazy stream zeroes its samples as soon as it is
// marked silent; a lazy one waits until they are next accessed. Marking it not
// silent drops a pending clear without zeroing.
// Final: the players fill their streams every block, and calls on a known
// final type skip the table (a line of its own on a block after a sleep).
class CAudioStream final : public IAudioStream
{
public:
    explicit CAudioStream(float* buffer = nullptr, std::int32_t length = 0, std::int32_t offset = 0,
                          std::int32_t increment = 1, bool owned = false);
    // An owning source gives an owning copy of its samples; otherwise the copy
    // shares the buffer.
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream& other);
    ~CAudioStream() override;

    float* GetWriteSamples() override;
    const float* GetSamples() const override;
    [[gnu::hot]] std::int32_t GetLength() const override { return m_length; }
    [[gnu::hot]] std::int32_t GetIncrement() const override { return m_increment; }
    [[gnu::hot]] bool IsSilent() const override { return m_silent; }
    // Most blocks set the mark a stream already has: nothing to do then.
    void SetSilent(bool silent) override
    {
        if (silent != m_silent)
            ChangeSilent(silent);
    }

    // Points the stream at another buffer (freeing an owned one first).
    void SetBuffer(float* buffer, std::int32_t offset, bool owned);
    // Points the stream at a borrowed buffer for one block: `length` samples
    // `increment` apart from its start. The players call it for every channel
    // of every block, and hosts mostly hand the same buffers again: then only
    // the counts are written, without the out-of-line call.
    void Attach(float* buffer, std::int32_t length, std::int32_t increment)
    {
        if (buffer != m_buffer || m_offset != 0 || m_owned)
            SetBuffer(buffer, 0, false);
        m_length = length;
        m_increment = increment;
    }
    void SetLength(std::int32_t length) { m_length = length; }
    void SetIncrement(std::int32_t increment) { m_increment = increment; }
    void SetOffset(std::int32_t offset) { m_offset = offset; }
    void SetLazyClear(bool lazy) { m_lazyClear = lazy; }

    float* GetBuffer() const { return m_buffer; }
    std::int32_t GetOffset() const { return m_offset; }
    bool IsOwned() const { return m_owned; }
    // Floats the stream's samples span from the buffer start: offset +
    // increment * (length - 1) + 1 (one for increment 0), 0 when empty.
    std::int64_t GetSpan() const;

private:
    void ReleaseBuffer();
    void PerformClear() const;
    void ChangeSilent(bool silent);

    float* m_buffer;
    std::int32_t m_offset;
    std::int32_t m_length;
    std::int32_t m_increment;
    bool m_owned;
    bool m_silent = false;
    // A pending clear is logically part of the samples already, so read access
    // from a const stream carries it out.
    mutable bool m_clearPending = false;
    bool m_lazyClear = false;
};

} // namespace Orvex::Audio::DSP
