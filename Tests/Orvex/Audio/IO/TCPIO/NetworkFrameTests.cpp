/*
 * Checks how frames are written to and read from a byte stream, using an in-memory stream that can
 * split or fail calls on demand. A frame is a twelve-byte header, made of four magic bytes and a
 * little-endian 64-bit length, followed by the payload. Most tests pass the bytes recorded from
 * WriteFrame on to ReadFrame, while the malformed ones build their headers by hand. Both functions
 * return the payload size, or -1 on failure.
 */
#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"

#include "Orvex/Audio/IO/TCPIO/NetworkTestSupport.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

using Orvex::Audio::IO::TCPIO::FrameBuffer;
using Orvex::Audio::IO::TCPIO::kFrameHeaderSize;
using Orvex::Audio::IO::TCPIO::ReadFrame;
using Orvex::Audio::IO::TCPIO::WriteFrame;
using NetworkTests::CScriptedByteStream;
using NetworkTests::MakeFrameHeader;
using NetworkTests::MakeFramePayload;

namespace
{

// `pieces` holds the expected sizes of the payload writes in order, without the header's own
// write.
struct SPieceCase
{
    std::size_t payload;
    std::vector<std::size_t> pieces;
};

class NetworkFramePieces : public ::testing::TestWithParam<SPieceCase>
{
};

TEST_P(NetworkFramePieces, WritesThePayloadInPiecesOfAtMost4096AndReadsItBack)
{
    const SPieceCase& param = GetParam();
    const FrameBuffer payload = MakeFramePayload(param.payload);
    CScriptedByteStream out;
    ASSERT_EQ(static_cast<int>(param.payload), WriteFrame(out, payload));
    // One request more than the pieces, for the header: 10000 bytes take four, namely 12, 4096,
    // 4096 and 1808.
    ASSERT_EQ(out.writeRequests.size(), param.pieces.size() + 1);
    EXPECT_EQ(static_cast<std::size_t>(kFrameHeaderSize), out.writeRequests[0]);
    for (std::size_t i = 0; i < param.pieces.size(); ++i)
        EXPECT_EQ(param.pieces[i], out.writeRequests[i + 1]);
    EXPECT_EQ(MakeFrameHeader(param.payload), std::vector<unsigned char>(out.written.begin(), out.written.begin() + 12));

    CScriptedByteStream in(out.written);
    // Starts with three bytes in it, so the comparison below also shows that old content is
    // replaced.
    FrameBuffer read = MakeFramePayload(3);
    ASSERT_EQ(static_cast<int>(param.payload), ReadFrame(in, read));
    EXPECT_EQ(NetworkTests::ToBytes(payload), NetworkTests::ToBytes(read));
}

INSTANTIATE_TEST_SUITE_P(Sizes, NetworkFramePieces,
                         ::testing::Values(SPieceCase{1, {1}}, SPieceCase{4096, {4096}}, SPieceCase{4097, {4096, 1}},
                                           SPieceCase{10000, {4096, 4096, 1808}}));

TEST(NetworkFrame, EmptyPayloadIsATwelveByteFrameReadBackAsZero)
{
    CScriptedByteStream out;
    EXPECT_EQ(0, WriteFrame(out, FrameBuffer()));
    EXPECT_EQ(MakeFrameHeader(0), out.written);

    CScriptedByteStream in(out.written);
    // The five old bytes must be gone afterwards, and the result 0 has to stay distinct from the
    // -1 of a failure.
    FrameBuffer read = MakeFramePayload(5);
    EXPECT_EQ(0, ReadFrame(in, read));
    EXPECT_EQ(0, read.GetCount());
}

TEST(NetworkFrame, HeaderSplitAcrossSegmentsIsReadWhole)
{
    CScriptedByteStream out;
    const FrameBuffer payload = MakeFramePayload(300);
    ASSERT_EQ(300, WriteFrame(out, payload));
    CScriptedByteStream in(out.written);
    // The first two pieces, 5 and 7, make up the header, so one read isn't enough for it. The
    // payload then starts with 100 bytes and 1 byte; after that the script is used up and reads
    // get what they ask for.
    in.SetReadPieces({5, 7, 100, 1});
    FrameBuffer read;
    EXPECT_EQ(300, ReadFrame(in, read));
    EXPECT_EQ(NetworkTests::ToBytes(payload), NetworkTests::ToBytes(read));
}

TEST(NetworkFrame, HeaderWrittenInPartsIsCompleted)
{
    CScriptedByteStream out;
    // The header goes out as 5 and 7 bytes, so the writer has to carry on where a short write
    // stopped. Later writes are taken whole.
    out.SetWritePieces({5, 7});
    const FrameBuffer payload = MakeFramePayload(20);
    EXPECT_EQ(20, WriteFrame(out, payload));
    CScriptedByteStream in(out.written);
    FrameBuffer read;
    EXPECT_EQ(20, ReadFrame(in, read));
    EXPECT_EQ(NetworkTests::ToBytes(payload), NetworkTests::ToBytes(read));
}

struct SMalformedFrame
{
    const char* name;
    std::vector<unsigned char> bytes;
    // Bytes the reader may consume at most (the header alone for protocol
    // errors: no payload is read).
    std::size_t consumedAtMost;
};

class NetworkFrameMalformed : public ::testing::TestWithParam<SMalformedFrame>
{
};

std::vector<unsigned char> WithPayload(std::vector<unsigned char> header, std::size_t payload)
{
    header.resize(header.size() + payload, 0x55);
    return header;
}

TEST_P(NetworkFrameMalformed, FailsWithoutAllocatingOrReadingPastTheHeader)
{
    const SMalformedFrame& param = GetParam();
    CScriptedByteStream in(param.bytes);
    FrameBuffer read;
    // Created after the stream and the buffer, and stopped before the checks, so that it spans
    // little but the ReadFrame call.
    OrvexTest::CScopedAllocationCounter counter;
    const int result = ReadFrame(in, read, 1024);
    counter.Stop();
    EXPECT_EQ(-1, result) << param.name;
    EXPECT_EQ(0, read.GetCount());
    EXPECT_LE(in.ReadPosition(), param.consumedAtMost);
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, counter.Count()) << param.name;
    }
}

// The cap is 1024, so 1025 is the smallest length above it. 0x100000004 has 4 in its lower half
// and four payload bytes behind it: a reader that cut the length to 32 bits would accept it. The
// last two cases end before a header is complete.
INSTANTIATE_TEST_SUITE_P(
    Table, NetworkFrameMalformed,
    ::testing::Values(SMalformedFrame{"wrong magic", WithPayload(MakeFrameHeader(4, "Otcq"), 4), 12},
                      SMalformedFrame{"lowercase magic", WithPayload(MakeFrameHeader(4, "otcp"), 4), 12},
                      SMalformedFrame{"bit 31 set", WithPayload(MakeFrameHeader(0x80000004ULL), 4), 12},
                      SMalformedFrame{"upper half set", WithPayload(MakeFrameHeader(0x100000004ULL), 4), 12},
                      SMalformedFrame{"all ones", WithPayload(MakeFrameHeader(~0ULL), 4), 12},
                      SMalformedFrame{"above the cap", WithPayload(MakeFrameHeader(1025), 1025), 12},
                      SMalformedFrame{"truncated header", {'O', 't', 'c', 'p', 1, 0}, 12},
                      SMalformedFrame{"nothing", {}, 0}),
    [](const ::testing::TestParamInfo<SMalformedFrame>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the spaces are
        // replaced.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(NetworkFrame, PayloadCutShortFailsAndLeavesTheBufferEmpty)
{
    // The header promises 100 bytes but 60 follow. The part that did arrive mustn't stay in the
    // buffer.
    std::vector<unsigned char> bytes = WithPayload(MakeFrameHeader(100), 60);
    CScriptedByteStream in(bytes);
    FrameBuffer read;
    EXPECT_EQ(-1, ReadFrame(in, read));
    EXPECT_EQ(0, read.GetCount());
}

// The cap is inclusive: 1024 passes here, where 1025 fails in the table above.
TEST(NetworkFrame, PayloadAtTheCapIsTaken)
{
    CScriptedByteStream in(WithPayload(MakeFrameHeader(1024), 1024));
    FrameBuffer read;
    EXPECT_EQ(1024, ReadFrame(in, read, 1024));
}

TEST(NetworkFrame, FailedWritesReportMinusOne)
{
    // 5000 bytes need three writes: the header, 4096 and 904. Failing from call 0, 1 or 2
    // therefore hits each of them once.
    const FrameBuffer payload = MakeFramePayload(5000);
    for (int failing = 0; failing < 3; ++failing)
    {
        CScriptedByteStream out;
        out.FailWritesFrom(failing);
        EXPECT_EQ(-1, WriteFrame(out, payload)) << failing;
    }
}

} // namespace
