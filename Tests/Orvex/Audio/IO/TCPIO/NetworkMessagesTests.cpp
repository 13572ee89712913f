/*
 * Checks the layers between audio or MIDI data and a frame's payload: the two serializers that
 * store data under named keys in a data object, and the functions that turn such an object into
 * bytes and back. Round trips show that nothing is lost, and hand-built objects show what the
 * readers do with missing, short or contradictory values. The key names and the record layout used
 * here are part of the message format, so a change to them on one side only would break the
 * exchange.
 */
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"

#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/IO/TCPIO/CAudioDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CMIDIDataSerializer.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace TCPIO = Orvex::Audio::IO::TCPIO;
using Orvex::Audio::CAudioData;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Serialization::CMemDataObject;

namespace
{

// Builds the records by hand instead of through the serializer: four data bytes, then the time
// stamp's 64 bits, lowest byte first. Shifting makes the order independent of the host. A time of
// 1.0 has the bits 0x3FF0000000000000 and so becomes six zero bytes, 0xF0 and 0x3F.
std::vector<unsigned char> MidiRecords(const std::vector<CMIDIEvent>& events)
{
    std::vector<unsigned char> bytes;
    for (const CMIDIEvent& event : events)
    {
        bytes.insert(bytes.end(), event.GetData(), event.GetData() + 4);
        std::uint64_t bits = 0;
        const double time = event.GetTimeStamp();
        std::memcpy(&bits, &time, 8);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    return bytes;
}

TEST(NetworkMidiSerializer, WritesTwelveByteRecordsAndReadsThemBack)
{
    CBufferMIDITarget source(8);
    source.ReceiveEvent(CMIDIEvent(0x90, 60, 100, 12.5));
    source.ReceiveEvent(CMIDIEvent(0x80, 60, 0, 240.0));
    CMemDataObject object;
    ASSERT_TRUE(TCPIO::CMIDIDataSerializer(source).SerializeTo(object));
    std::int32_t count = 0;
    ASSERT_TRUE(object.ReadInt("count", count));
    EXPECT_EQ(2, count);
    std::size_t size = 0;
    // No buffer is passed, as only the size is wanted here: two records of twelve bytes make 24.
    ASSERT_TRUE(object.ReadBytes("events", static_cast<void*>(nullptr), size));
    EXPECT_EQ(24u, size);

    CBufferMIDITarget target(8);
    ASSERT_TRUE(TCPIO::CMIDIDataSerializer(target).DeSerializeFrom(object));
    ASSERT_EQ(2, target.GetEventArray().GetCount());
    EXPECT_EQ(0x90, target.GetEventArray()[0].GetData()[0]);
    EXPECT_EQ(100, target.GetEventArray()[0].GetData()[2]);
    EXPECT_DOUBLE_EQ(12.5, target.GetEventArray()[0].GetTimeStamp());
    EXPECT_DOUBLE_EQ(240.0, target.GetEventArray()[1].GetTimeStamp());
}

TEST(NetworkMidiSerializer, NoEventsWritesCountZeroAndNoEventsKey)
{
    CBufferMIDITarget source(4);
    CMemDataObject object;
    ASSERT_TRUE(TCPIO::CMIDIDataSerializer(source).SerializeTo(object));
    // Starts at -1, so the 0 expected below must have come from the object.
    std::int32_t count = -1;
    EXPECT_TRUE(object.ReadInt("count", count));
    EXPECT_EQ(0, count);
    EXPECT_FALSE(object.HasValue("events"));
}

// `count` and `eventBytes` matter only when their flags are set; a cleared flag leaves the key out
// altogether. `result` and `events` are the expected return value and the number of events left in
// the target.
struct SMidiReadCase
{
    const char* name;
    bool hasCount;
    std::int32_t count;
    bool hasEvents;
    std::size_t eventBytes;
    bool result;
    std::int32_t events;
};

class NetworkMidiReads : public ::testing::TestWithParam<SMidiReadCase>
{
};

TEST_P(NetworkMidiReads, TakesMinOfCountAndWholeRecords)
{
    const SMidiReadCase& param = GetParam();
    CMemDataObject object;
    if (param.hasCount)
        object.WriteInt("count", param.count);
    if (param.hasEvents)
    {
        std::vector<unsigned char> bytes = MidiRecords({CMIDIEvent(0x90, 1, 2, 1.0), CMIDIEvent(0x90, 3, 4, 2.0),
                                                        CMIDIEvent(0x90, 5, 6, 3.0), CMIDIEvent(0x90, 7, 8, 4.0)});
        // The four records take 48 bytes, and cutting them may split one: 30 bytes hold two whole
        // records and six bytes of a third.
        bytes.resize(param.eventBytes);
        object.WriteBytes("events", bytes.data(), bytes.size());
    }
    CBufferMIDITarget target(16);
    // An event put in beforehand has to disappear in every case, the failing ones included;
    // otherwise the counts below would be one too high.
    target.ReceiveEvent(CMIDIEvent(0xB0, 1, 1, 0.0));
    EXPECT_EQ(param.result, TCPIO::CMIDIDataSerializer(target).DeSerializeFrom(object)) << param.name;
    EXPECT_EQ(param.events, target.GetEventArray().GetCount()) << param.name;
}

// The smaller number wins: count 3 with 24 bytes gives two events, and the huge count with 36
// bytes gives three, so the count alone never decides how much is read. A negative count is taken
// as none and succeeds. A missing count fails, and so does a positive count without events, but
// count 0 needs no events key.
INSTANTIATE_TEST_SUITE_P(Table, NetworkMidiReads,
                         ::testing::Values(SMidiReadCase{"count 3, 24 bytes", true, 3, true, 24, true, 2},
                                           SMidiReadCase{"count 3, 48 bytes", true, 3, true, 48, true, 3},
                                           SMidiReadCase{"count 2, 30 bytes", true, 2, true, 30, true, 2},
                                           SMidiReadCase{"count 0", true, 0, false, 0, true, 0},
                                           SMidiReadCase{"negative count", true, -5, true, 24, true, 0},
                                           SMidiReadCase{"huge count", true, 0x7FFFFFFF, true, 36, true, 3},
                                           SMidiReadCase{"no count", false, 0, true, 24, false, 0},
                                           SMidiReadCase{"count without events", true, 2, false, 0, false, 0}));

// A packet as the sender builds it: each channel its own buffer, increment 1.
std::unique_ptr<CAudioData> MakePacket(std::int32_t channels, std::int32_t samples, bool silent)
{
    // Channel c runs through the sine c + 1 times as fast, so mixed-up channels show: at sample
    // 10, channel 0 holds sin(0.1) and channel 1 sin(0.2). A silent packet gets both zero samples
    // and the flag, so the two agree.
    auto data = std::make_unique<CAudioData>(48000.0, samples, channels);
    for (std::int32_t c = 0; c < channels; ++c)
    {
        float* out = data->GetStream(c).GetWriteSamples();
        for (std::int32_t k = 0; k < samples; ++k)
            out[k] = silent ? 0.0F : std::sin(0.01F * static_cast<float>(k * (c + 1)));
        data->GetStream(c).SetSilent(silent);
    }
    return data;
}

struct SAudioCase
{
    std::int32_t channels;
    bool silent;
};

class NetworkAudioRoundTrip : public ::testing::TestWithParam<SAudioCase>
{
};

TEST_P(NetworkAudioRoundTrip, ReadsBackEqualThroughTheBinaryForm)
{
    const SAudioCase& param = GetParam();
    std::unique_ptr<CAudioData> packet = MakePacket(param.channels, 64, param.silent);
    CMemDataObject message;
    TCPIO::CAudioDataSerializer writer(packet.get(), false);
    ASSERT_TRUE(message.WriteObject("audio", writer));
    TCPIO::FrameBuffer frame;
    ASSERT_TRUE(TCPIO::EncodeMessage(message, frame));
    CMemDataObject received;
    ASSERT_TRUE(TCPIO::DecodeMessage(frame, received));
    TCPIO::CAudioDataSerializer reader;
    ASSERT_TRUE(received.ReadObject("audio", reader));
    // The unique_ptr takes over the data the reader gives up, so it's freed even when an assertion
    // below ends the test.
    std::unique_ptr<CAudioData> read(reader.DetachReadData());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(param.channels, read->GetChannelsCount());
    EXPECT_EQ(64u, read->GetSamplesCount());
    EXPECT_DOUBLE_EQ(48000.0, read->GetSampleRate());
    for (std::int32_t c = 0; c < param.channels; ++c)
    {
        const float* expected = packet->GetStream(c).GetSamples();
        const auto& stream = read->GetStream(c);
        // Compared exactly, since the samples must survive bit for bit. The index is scaled by the
        // increment because the stream read back needn't have its samples side by side, unlike the
        // packet.
        for (std::int32_t k = 0; k < 64; ++k)
            ASSERT_EQ(expected[k], stream.GetSamples()[k * stream.GetIncrement()]) << c << " " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, NetworkAudioRoundTrip,
                         ::testing::Values(SAudioCase{1, false}, SAudioCase{1, true}, SAudioCase{2, false},
                                           SAudioCase{2, true}, SAudioCase{8, false}, SAudioCase{8, true}));

TEST(NetworkAudioSerializer, SilentChannelOfTwoCarriesNoSamplesAndReadsAsZeros)
{
    std::unique_ptr<CAudioData> packet = MakePacket(2, 32, false);
    // The channel still holds its sine samples. The flag alone keeps them out of the object, and
    // the zeros read back below have to come from the reader.
    packet->GetStream(1).SetSilent(true);
    CMemDataObject object;
    ASSERT_TRUE(TCPIO::CAudioDataSerializer(packet.get(), false).SerializeTo(object));
    EXPECT_TRUE(object.HasValue("audioChannel0Samples"));
    EXPECT_FALSE(object.HasValue("audioChannel1Samples"));
    bool silent = false;
    EXPECT_TRUE(object.ReadBool("audioChannel1Silent", silent));
    EXPECT_TRUE(silent);
    TCPIO::CAudioDataSerializer reader;
    reader.DeSerializeFrom(object);
    // Checked before DetachReadData, which takes the data away from the reader.
    ASSERT_NE(nullptr, reader.GetAudioData());
    std::unique_ptr<CAudioData> read(reader.DetachReadData());
    for (std::int32_t k = 0; k < 32; ++k)
        EXPECT_EQ(0.0F, read->GetStream(1).GetSamples()[k]);
}

// A serializer without data refuses to write. Reading is more lenient: with a channel count and
// nothing else it still returns true but leaves no data, so a caller has to test the pointer and
// not just the result.
TEST(NetworkAudioSerializer, NullDataFailsToWriteAndUnreadableDataReadsAsNull)
{
    CMemDataObject object;
    EXPECT_FALSE(TCPIO::CAudioDataSerializer().SerializeTo(object));
    object.WriteInt("channelsCount", 2);
    TCPIO::CAudioDataSerializer reader;
    EXPECT_TRUE(reader.DeSerializeFrom(object));
    EXPECT_EQ(nullptr, reader.GetAudioData());
}

TEST(NetworkMessages, ConnectAndNameReplyRoundTrip)
{
    TCPIO::FrameBuffer frame;
    ASSERT_TRUE(TCPIO::EncodeConnectMessage("Alice", frame));
    CMemDataObject message;
    ASSERT_TRUE(TCPIO::DecodeMessage(frame, message));
    ASSERT_NE(nullptr, TCPIO::ReadMessageKind(message));
    EXPECT_STREQ("Connect", TCPIO::ReadMessageKind(message));
    // ReadString allocates the text, and the caller has to release it with delete[].
    char* client = nullptr;
    ASSERT_TRUE(message.ReadString("client", client));
    EXPECT_STREQ("Alice", client);
    delete[] client;

    ASSERT_TRUE(TCPIO::EncodeNameReply("Studio B", frame));
    // Starts with other text, to show that the name from the reply replaces it.
    Orvex::Core::CCharString server("old");
    TCPIO::ReadServerName(frame, server);
    EXPECT_STREQ("Studio B", server.GetString());
}

TEST(NetworkMessages, UnknownKindsAndBrokenPayloadsYieldNothing)
{
    CMemDataObject message;
    // Both an unknown kind and a value that isn't a string give a null kind, so callers must test
    // it before comparing.
    message.WriteString("msgType", "Foo");
    EXPECT_EQ(nullptr, TCPIO::ReadMessageKind(message));
    message.WriteInt("msgType", 3);
    EXPECT_EQ(nullptr, TCPIO::ReadMessageKind(message));

    TCPIO::FrameBuffer frame;
    frame.SetCount(16);
    std::memcpy(frame.GetData(), "NotAMessage.....", 16);
    EXPECT_FALSE(TCPIO::DecodeMessage(frame, message));
    // A payload that can't be decoded clears the name instead of leaving the earlier one in place.
    Orvex::Core::CCharString server("kept?");
    TCPIO::ReadServerName(frame, server);
    EXPECT_TRUE(server.IsEmpty());
}

} // namespace
