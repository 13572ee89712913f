/*
 * Tests writing audio data to a data object and reading it back, in memory, through the binary
 * form and through XML. WriteAudioData stores the counts and the samples, either per channel or as
 * one interleaved buffer, and returns false when the data does not fit its own counts.
 * ReadAudioData returns a new object that the caller owns, or null when the stored values
 * contradict each other. The failure cases start from a valid stored form and then damage it, so
 * that a null can be traced to the damage.
 */
#include "Orvex/Audio/AudioDataSerializer.h"
#include "Orvex/Audio/CAudioData.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::CAudioData;
using Orvex::Audio::ReadAudioData;
using Orvex::Audio::WriteAudioData;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using OrvexTest::Audio::MakeInterleaved;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::SamplesOf;

// The buffer is sized from GetBinarySize, WriteBinary replaces size with the length it used, and
// the form is trimmed to that. The truncation test depends on there being no spare bytes at the
// end.
std::vector<unsigned char> BinaryForm(const CMemDataObject& object)
{
    std::vector<unsigned char> form(object.GetBinarySize());
    std::size_t size = form.size();
    EXPECT_TRUE(object.WriteBinary(form.data(), size));
    form.resize(size);
    return form;
}

void ExpectSameAudio(const CAudioData& read, const CAudioData& original)
{
    // A fatal check, because the loop indexes both objects by the same channel. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(read.GetChannelsCount(), original.GetChannelsCount());
    EXPECT_EQ(read.GetSamplesCount(), original.GetSamplesCount());
    EXPECT_EQ(read.GetSampleRate(), original.GetSampleRate());
    for (int c = 0; c < read.GetChannelsCount(); ++c)
    {
        EXPECT_EQ(read.GetStream(c).IsSilent(), original.GetStream(c).IsSilent());
        EXPECT_EQ(SamplesOf(read.GetStream(c)), SamplesOf(original.GetStream(c))) << c;
    }
}

TEST(AudioDataTest, EmptyChannelsNeedOnlyTheCounts)
{
    CMemDataObject store;
    store.WriteInt("channelsCount", 2);
    // With no samples there is nothing to lay out, so the reader must not insist on the
    // interleaved flag, increments or sample data.
    store.WriteInt64("samplesCount", 0);
    store.WriteDouble("sampleRate", 44100.0);
    std::unique_ptr<CAudioData> read(ReadAudioData(store));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetChannelsCount(), 2);
    EXPECT_EQ(read->GetStream(1).GetLength(), 0);
}

TEST(AudioDataTest, ContiguousChannelsStoreTheirOwnSamples)
{
    // Channel 0 holds 0 to 63 and channel 1 holds 100 to 163, so swapped or mixed channels cannot
    // compare equal.
    auto data = MakeStreams(2, 64, [](int c, int k) { return c * 100 + k; });
    CMemDataObject store;
    ASSERT_TRUE(WriteAudioData(store, *data));
    bool interleaved = true;
    EXPECT_TRUE(store.ReadBool("interleaved", interleaved));
    EXPECT_FALSE(interleaved);
    std::size_t bytes = 0;
    // A null buffer asks only for the stored size: 64 floats of 4 bytes make 256.
    EXPECT_TRUE(store.ReadBytes("audioChannel1Samples", static_cast<void*>(nullptr), bytes));
    EXPECT_EQ(bytes, 256U);
    std::unique_ptr<CAudioData> read(ReadAudioData(store));
    ASSERT_NE(read, nullptr);
    ExpectSameAudio(*read, *data);
}

TEST(AudioDataTest, SilentInterleavedStereoStoresOnlyItsLength)
{
    auto data = MakeInterleaved(2, 64, [](int, int) { return 0.0F; });
    data->GetStream(0).SetSilent(true);
    data->GetStream(1).SetSilent(true);
    CMemDataObject store;
    ASSERT_TRUE(WriteAudioData(store, *data));
    std::int64_t length = 0;
    EXPECT_TRUE(store.ReadInt64("interleavedDataLength", length));
    // The length counts floats over both channels, 2 * 64 = 128. It is stored because without
    // samples the reader has no other record of the buffer's size.
    EXPECT_EQ(length, 128);
    EXPECT_FALSE(store.HasValue("samples"));
    std::unique_ptr<CAudioData> read(ReadAudioData(store));
    ASSERT_NE(read, nullptr);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(read->GetStream(c).IsSilent());
        EXPECT_EQ(read->GetStream(c).GetIncrement(), 2);
        EXPECT_EQ(read->GetStream(c).GetOffset(), c);
        EXPECT_EQ(read->GetStream(c).GetLength(), 64);
    }
    // Both channels view one buffer, told apart by offsets 0 and 1 with a step of 2, so the layout
    // survives even though no sample was stored.
    EXPECT_EQ(read->GetStream(1).GetBuffer(), read->GetStream(0).GetBuffer());
    EXPECT_EQ(SamplesOf(read->GetStream(1)), std::vector<float>(64, 0.0F));
}

TEST(AudioDataTest, InterleavedSamplesRoundTripThroughXmlAndMemory)
{
    // The values are multiples of 0.5, which a float holds exactly, so the exact comparison is
    // fair to the text form as well.
    auto data = MakeInterleaved(3, 16, [](int c, int f) { return c - 0.5F * f; });
    for (const bool xml : {false, true})
    {
        std::unique_ptr<CAudioData> read;
        if (xml)
        {
            CXmlDataObject store("Audio", 0);
            ASSERT_TRUE(WriteAudioData(store, *data));
            read.reset(ReadAudioData(store));
        }
        else
        {
            CMemDataObject store;
            ASSERT_TRUE(WriteAudioData(store, *data));
            CMemDataObject again;
            // The memory case also passes through bytes into a second object, so it covers the
            // binary form and not just the stored values.
            const std::vector<unsigned char> form = BinaryForm(store);
            std::size_t size = form.size();
            ASSERT_TRUE(again.ReadBinary(form.data(), size));
            read.reset(ReadAudioData(again));
        }
        ASSERT_NE(read, nullptr) << xml;
        ExpectSameAudio(*read, *data);
    }
}

TEST(AudioDataTest, ConstantStreamIsStoredAsItsOneValue)
{
    auto data = std::make_unique<CAudioData>();
    data->SetSamplesCount(32);
    data->SetChannelsCount(1);
    data->GetStream(0).SetBuffer(new float[1]{0.75F}, 0, true);
    // An increment of 0 makes each of the 32 samples read the same float, so the array needs one
    // element.
    data->GetStream(0).SetIncrement(0);
    data->GetStream(0).SetLength(32);
    CMemDataObject store;
    ASSERT_TRUE(WriteAudioData(store, *data));
    std::size_t bytes = 0;
    EXPECT_TRUE(store.ReadBytes("audioChannel0Samples", static_cast<void*>(nullptr), bytes));
    // One float of 4 bytes is stored, not 32, and the increment of 0 has to come back for the
    // reader to spread it again.
    EXPECT_EQ(bytes, 4U);
    std::unique_ptr<CAudioData> read(ReadAudioData(store));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStream(0).GetIncrement(), 0);
    EXPECT_EQ(SamplesOf(read->GetStream(0)), std::vector<float>(32, 0.75F));
}

// Edits of a valid stored form that must make the read fail.
TEST(AudioDataTest, InconsistentFormsReadAsNull)
{
    struct Case
    {
        const char* label;
        bool interleaved;
        // A plain function pointer is enough, since the edits capture nothing.
        void (*edit)(CMemDataObject&);
    };
    // Both layouts start with 2 channels of 8 samples. An increment of 2 on a separate channel
    // would need 7 * 2 + 1 = 15 floats where 8 are stored. Interleaved, 9 samples would need 18
    // floats where 16 are stored, and offset 2 would end at 2 + 7 * 2 = 16, one past the last
    // index. An increment of 1 << 30 times 7 exceeds 32 bits, so the bounds check must use wider
    // arithmetic.
    const Case cases[] = {
        {"missing second increment", false, [](CMemDataObject& s) { s.RemoveValue("audioChannel1Increment"); }},
        {"missing interleaved", false, [](CMemDataObject& s) { s.RemoveValue("interleaved"); }},
        {"missing rate", false, [](CMemDataObject& s) { s.RemoveValue("sampleRate"); }},
        {"negative channels", false, [](CMemDataObject& s) { s.WriteInt("channelsCount", -2); }},
        {"too many channels", false, [](CMemDataObject& s) { s.WriteInt("channelsCount", 100000); }},
        {"samples beyond int32", false, [](CMemDataObject& s) { s.WriteInt64("samplesCount", 1LL << 40); }},
        {"negative samples", false, [](CMemDataObject& s) { s.WriteInt64("samplesCount", -1); }},
        {"negative increment", false, [](CMemDataObject& s) { s.WriteInt("audioChannel0Increment", -1); }},
        {"larger increment", false, [](CMemDataObject& s) { s.WriteInt("audioChannel0Increment", 2); }},
        {"short samples", false,
         [](CMemDataObject& s) {
             // Three floats are present where the channel needs 8.
             const float few[3] = {};
             s.WriteBytes("audioChannel0Samples", few, sizeof few);
         }},
        {"more samples", true, [](CMemDataObject& s) { s.WriteInt64("samplesCount", 9); }},
        {"offset outside", true, [](CMemDataObject& s) { s.WriteInt("audioChannel1Offset", 2); }},
        {"negative offset", true, [](CMemDataObject& s) { s.WriteInt("audioChannel1Offset", -1); }},
        {"missing offset", true, [](CMemDataObject& s) { s.RemoveValue("audioChannel0Offset"); }},
        {"huge increment", true, [](CMemDataObject& s) { s.WriteInt("audioChannel0Increment", 1 << 30); }},
        {"short interleaved samples", true,
         [](CMemDataObject& s) {
             const float few[5] = {};
             s.WriteBytes("samples", few, sizeof few);
         }},
        {"silent with the wrong length", true,
         [](CMemDataObject& s) {
             s.WriteBool("silent", true);
             // A silent form has no samples to compare with, so the length must be checked against
             // the counts, which give 16. Otherwise the stored number would decide how much memory
             // is requested.
             s.WriteInt64("interleavedDataLength", 1LL << 40);
         }},
        {"silent with a short length", true,
         [](CMemDataObject& s) {
             s.WriteBool("silent", true);
             s.WriteInt64("interleavedDataLength", 4);
         }},
    };
    for (const Case& c : cases)
    {
        auto data = c.interleaved ? MakeInterleaved(2, 8, [](int, int k) { return k; })
                                  : MakeStreams(2, 8, [](int, int k) { return k; });
        CMemDataObject store;
        ASSERT_TRUE(WriteAudioData(store, *data));
        // The write has already succeeded, so this single edit is what makes the read fail.
        c.edit(store);
        std::unique_ptr<CAudioData> read(ReadAudioData(store));
        EXPECT_EQ(read, nullptr) << c.label;
    }
}

TEST(AudioDataTest, EveryTruncationOfTheBinaryFormReadsAsNullOrValid)
{
    auto data = MakeInterleaved(2, 6, [](int c, int k) { return c + k; });
    CMemDataObject store;
    ASSERT_TRUE(WriteAudioData(store, *data));
    const std::vector<unsigned char> form = BinaryForm(store);
    for (std::size_t length = 0; length < form.size(); ++length)
    {
        CMemDataObject truncated;
        // ReadBinary takes the size by reference, so it gets a fresh copy on each pass.
        std::size_t size = length;
        // Rejecting the bytes here, or returning null below, are both accepted; what matters is
        // that a result which does come back can be used.
        if (!truncated.ReadBinary(form.data(), size))
            continue;
        std::unique_ptr<CAudioData> read(ReadAudioData(truncated));
        if (read == nullptr)
            continue;
        // Visiting each sample of each channel exposes a stream whose length or offset reaches
        // outside its buffer.
        for (int c = 0; c < read->GetChannelsCount(); ++c)
            SamplesOf(read->GetStream(c));
    }
}

TEST(AudioDataTest, StreamShorterThanTheSamplesCountIsNotWritten)
{
    auto data = MakeStreams(1, 8, [](int, int k) { return k; });
    // The stream still has 8 samples while the data now claims 9, and the writer refuses instead
    // of storing a form that contradicts itself.
    data->SetSamplesCount(9);
    CMemDataObject store;
    EXPECT_FALSE(WriteAudioData(store, *data));
}

} // namespace
