#pragma once

// Shared by the network transport tests: an in-memory byte stream that hands
// out its input in scripted pieces and records what is written to it.
#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"
#include "Platform/OS/TcpSocket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace NetworkTests
{

class CScriptedByteStream : public Platform::OS::IByteStream
{
public:
    CScriptedByteStream() = default;
    explicit CScriptedByteStream(std::vector<unsigned char> input) : m_input(std::move(input)) {}

    // Reads hand out at most these many bytes, one entry per call; without
    // entries, as much as asked.
    void SetReadPieces(std::deque<std::size_t> pieces) { m_readPieces = std::move(pieces); }
    void SetWritePieces(std::deque<std::size_t> pieces) { m_writePieces = std::move(pieces); }
    // Writes fail from this call on (0-based); -1: never.
    void FailWritesFrom(int call) { m_failWritesFrom = call; }

    std::int64_t Read(void* buffer, std::size_t size) override
    {
        ++readCalls;
        lastReadRequest = size;
        const std::size_t left = m_input.size() - m_readPosition;
        if (left == 0 || size == 0)
            return -1;
        std::size_t piece = std::min(size, left);
        if (!m_readPieces.empty())
        {
            piece = std::min(piece, m_readPieces.front());
            m_readPieces.pop_front();
        }
        std::memcpy(buffer, m_input.data() + m_readPosition, piece);
        m_readPosition += piece;
        return static_cast<std::int64_t>(piece);
    }

    std::int64_t Write(const void* data, std::size_t size) override
    {
        const int call = writeCalls++;
        writeRequests.push_back(size);
        if (m_failWritesFrom >= 0 && call >= m_failWritesFrom)
            return -1;
        std::size_t piece = size;
        if (!m_writePieces.empty())
        {
            piece = std::min(piece, m_writePieces.front());
            m_writePieces.pop_front();
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        written.insert(written.end(), bytes, bytes + piece);
        return static_cast<std::int64_t>(piece);
    }

    std::size_t ReadPosition() const { return m_readPosition; }

    std::vector<unsigned char> written;
    std::vector<std::size_t> writeRequests;
    int readCalls = 0;
    int writeCalls = 0;
    std::size_t lastReadRequest = 0;

private:
    std::vector<unsigned char> m_input;
    std::size_t m_readPosition = 0;
    std::deque<std::size_t> m_readPieces;
    std::deque<std::size_t> m_writePieces;
    int m_failWritesFrom = -1;
};

inline Orvex::Audio::IO::TCPIO::FrameBuffer MakeFramePayload(std::size_t size, unsigned char seed = 1)
{
    Orvex::Audio::IO::TCPIO::FrameBuffer payload;
    payload.SetCount(static_cast<std::int32_t>(size));
    for (std::size_t i = 0; i < size; ++i)
        payload[static_cast<std::int32_t>(i)] = static_cast<unsigned char>(seed + i * 7);
    return payload;
}

// A raw header: the magic given, then the 64-bit length little-endian.
inline std::vector<unsigned char> MakeFrameHeader(std::uint64_t length, const char* magic = "Otcp")
{
    std::vector<unsigned char> header(magic, magic + 4);
    for (int i = 0; i < 8; ++i)
        header.push_back(static_cast<unsigned char>(length >> (8 * i)));
    return header;
}

inline std::vector<unsigned char> ToBytes(const Orvex::Audio::IO::TCPIO::FrameBuffer& buffer)
{
    return std::vector<unsigned char>(buffer.begin(), buffer.end());
}

// A whole frame as it goes on the wire: header, then the payload.
inline std::vector<unsigned char> ToFrameBytes(const Orvex::Audio::IO::TCPIO::FrameBuffer& payload)
{
    std::vector<unsigned char> bytes = MakeFrameHeader(static_cast<std::uint64_t>(payload.GetCount()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

} // namespace NetworkTests
