#pragma once

#include "Orvex/Core/Array.h"

#include <cstdint>

namespace Platform::OS
{
class IByteStream;
}

namespace Orvex::Audio::IO::TCPIO
{

// The payload of one frame; owned by the caller and reused from frame to frame.
using FrameBuffer = Core::Array<unsigned char>;

// A frame on the wire: the four bytes "Otcp", the payload length (unsigned
// 64-bit, little-endian), then the payload (one memory data object in its
// binary form). No padding, no trailer.
constexpr unsigned char kFrameMagic[4] = {'O', 't', 'c', 'p'};
constexpr std::int32_t kFrameHeaderSize = 12;
// Payloads move in pieces of at most this many bytes.
constexpr std::int32_t kFramePieceSize = 4096;
// The largest payload a reader takes from a peer unless told otherwise.
constexpr std::int32_t kDefaultMaxFramePayload = 16 * 1024 * 1024;

// How long a peer may take over one frame once its first byte is in: the
// header must be whole within `graceMilliseconds`, and from then on the
// payload must keep up with `minimumBytesPerSecond` (the grace being its
// slack). A peer that falls behind is treated as a silent one, so a sender
// trickling bytes cannot hold a single-connection receiver for ever, while a
// slow but steady big frame still gets through. The wait for the first byte
// is the stream's own read time-out.
struct SFrameReadBounds
{
    std::int32_t graceMilliseconds = 2000;
    std::int64_t minimumBytesPerSecond = 64 * 1024;
};
constexpr SFrameReadBounds kDefaultFrameReadBounds{};

// Writes one frame carrying the buffer's bytes. The header goes out in as many
// writes as the stream needs; the payload in pieces of at most 4096 bytes,
// each starting where the last write ended. Returns the payload size, 0 for an
// empty payload (the header alone), -1 when a write fails.
int WriteFrame(Platform::OS::IByteStream& stream, const FrameBuffer& payload);

// Reads one frame into the buffer, which it first empties. The 12 header bytes
// are read in as many calls as the peer's segments need. A wrong magic, or a
// length above maxPayload or with any of its upper 32 bits set, is a protocol
// error: -1 with nothing read beyond the header and nothing allocated, and the
// caller ends the connection. Returns the payload size (at least 1), 0 for an
// empty frame, -1 on a read failure or protocol error. The buffer grows only
// with bytes received, never to the announced length at once. A frame that
// does not arrive within the bounds is a read failure (-1).
int ReadFrame(Platform::OS::IByteStream& stream, FrameBuffer& payload,
              std::int32_t maxPayload = kDefaultMaxFramePayload,
              const SFrameReadBounds& bounds = kDefaultFrameReadBounds);

} // namespace Orvex::Audio::IO::TCPIO
