/*
 * Moves length-prefixed frames over a byte stream that may accept or return fewer bytes than
 * asked. Writer and reader both loop until the header and then the payload are complete, checking
 * each returned count before adding it to their position. The reader also runs a deadline that
 * begins with the first header byte and is extended by payload received. After a failure the
 * stream may stand in the middle of a frame, so it cannot be used for another one.
 */
#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"

#include "Platform/OS/TcpSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{

using FrameClock = std::chrono::steady_clock;

// The time a frame has taken against what its bounds allow for the payload
// bytes received so far. The clock starts with the frame's first byte.
class CFrameDeadline
{
public:
    explicit CFrameDeadline(const SFrameReadBounds& bounds) : m_bounds(bounds) {}

    void Start() { m_start = FrameClock::now(); }

    bool IsBehind(std::int64_t payloadBytes) const
    {
        // With the default bounds, 1 MiB of payload received allows 2 + 16 = 18 seconds since the
        // first byte. A minimum rate of 0 or less leaves the grace alone for the whole frame.
        double allowed = m_bounds.graceMilliseconds / 1000.0;
        if (m_bounds.minimumBytesPerSecond > 0)
            allowed += static_cast<double>(payloadBytes) / static_cast<double>(m_bounds.minimumBytesPerSecond);
        const std::chrono::duration<double> taken = FrameClock::now() - m_start;
        return taken.count() > allowed;
    }

private:
    SFrameReadBounds m_bounds;
    FrameClock::time_point m_start;
};

// Reads exactly the header, one stream call after another (it may arrive in
// several TCP segments); false when a call fails or the peer falls behind.
bool ReadWholeHeader(Platform::OS::IByteStream& stream, unsigned char* header, CFrameDeadline& deadline)
{
    std::int32_t done = 0;
    while (done < kFrameHeaderSize)
    {
        const std::int64_t got = stream.Read(header + done, static_cast<std::size_t>(kFrameHeaderSize - done));
        // A count above what was asked would push done past the end of the header, so it is
        // refused like a failed read.
        if (got <= 0 || got > kFrameHeaderSize - done)
            return false;
        if (done == 0)
            deadline.Start();
        done += static_cast<std::int32_t>(got);
        // Checked only after Read returns, so a call that blocks is limited by the stream's own
        // time-out, not by this deadline.
        if (deadline.IsBehind(0))
            return false;
    }
    return true;
}

bool WriteWholeHeader(Platform::OS::IByteStream& stream, const unsigned char* header)
{
    std::int32_t done = 0;
    while (done < kFrameHeaderSize)
    {
        const std::int64_t put = stream.Write(header + done, static_cast<std::size_t>(kFrameHeaderSize - done));
        if (put <= 0 || put > kFrameHeaderSize - done)
            return false;
        done += static_cast<std::int32_t>(put);
    }
    return true;
}

// Grows the buffer's count to `count`, doubling the storage so that a long
// payload read in pieces is not copied once per piece.
void GrowFrameTo(FrameBuffer& payload, std::int32_t count, std::int32_t limit)
{
    if (count > payload.GetCapacity())
    {
        const std::int32_t used = payload.GetCount();
        // With a capacity of 8192, a count of 12288 and a limit of 100000, the storage grows to
        // 16384. The limit is the frame's announced size, so doubling does not go beyond what the
        // payload needs.
        const std::int64_t doubled = std::max<std::int64_t>(count, std::int64_t{payload.GetCapacity()} * 2);
        payload.SetCount(static_cast<std::int32_t>(std::min<std::int64_t>(doubled, limit)));
        payload.SetCount(used);
    }
    payload.SetCount(count);
}

} // namespace

int WriteFrame(Platform::OS::IByteStream& stream, const FrameBuffer& payload)
{
    const std::int32_t size = payload.GetCount();
    unsigned char header[kFrameHeaderSize];
    std::memcpy(header, kFrameMagic, sizeof(kFrameMagic));
    const std::uint64_t length = static_cast<std::uint64_t>(size < 0 ? 0 : size);
    // Shifting gives little-endian bytes whatever the host's byte order: a length of 4660 (0x1234)
    // goes out as 0x34, 0x12 and six zeros.
    for (int i = 0; i < 8; ++i)
        header[4 + i] = static_cast<unsigned char>(length >> (8 * i));
    if (!WriteWholeHeader(stream, header))
        return -1;
    if (size <= 0)
        return 0;
    std::int32_t done = 0;
    while (done < size)
    {
        const std::int32_t piece = std::min(size - done, kFramePieceSize);
        const std::int64_t put = stream.Write(payload.GetData() + done, static_cast<std::size_t>(piece));
        if (put <= 0 || put > piece)
            return -1;
        done += static_cast<std::int32_t>(put);
    }
    return size;
}

int ReadFrame(Platform::OS::IByteStream& stream, FrameBuffer& payload, std::int32_t maxPayload,
              const SFrameReadBounds& bounds)
{
    payload.SetCount(0);
    unsigned char header[kFrameHeaderSize];
    CFrameDeadline deadline(bounds);
    if (!ReadWholeHeader(stream, header, deadline))
        return -1;
    if (std::memcmp(header, kFrameMagic, sizeof(kFrameMagic)) != 0)
        return -1;
    std::uint64_t length = 0;
    for (int i = 0; i < 8; ++i)
        length |= static_cast<std::uint64_t>(header[4 + i]) << (8 * i);
    // Compared as 64 bits before the cast below, which would otherwise cut a huge length down to a
    // small one. A negative maxPayload admits only empty frames.
    if (length > static_cast<std::uint64_t>(std::max(maxPayload, 0)))
        return -1;
    const std::int32_t size = static_cast<std::int32_t>(length);
    if (size == 0)
        return 0;
    std::int32_t done = 0;
    while (done < size)
    {
        const std::int32_t piece = std::min(size - done, kFramePieceSize);
        // Room is made for one piece at a time, and the count is set back to the bytes that really
        // arrived. If a read for 4096 brings 1000, the next piece starts at 1000.
        GrowFrameTo(payload, done + piece, size);
        const std::int64_t got = stream.Read(payload.GetData() + done, static_cast<std::size_t>(piece));
        if (got <= 0 || got > piece || deadline.IsBehind(done + got))
        {
            // Emptied so that the caller cannot mistake part of a payload for a whole one.
            payload.SetCount(0);
            return -1;
        }
        done += static_cast<std::int32_t>(got);
        payload.SetCount(done);
    }
    return size;
}

} // namespace Orvex::Audio::IO::TCPIO
