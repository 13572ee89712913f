/*
 * Checks written WAV files against literal offsets, sizes and field values. WriteWavFile is tested
 * through real temporary files that are read back whole, while WavWriter writes through callbacks
 * into a MemoryFile, which allows headers to be inspected without a disk. The writer tests go
 * through Init, WriteFrames and Close in that order and look at the bytes only after Close, when
 * the sizes in the header are final. Refusals are covered too: rates or sizes that do not fit
 * their fields, and a sequential writer that received fewer frames than announced.
 */
#include "Orvex/Audio/WavFile.h"
#include "Orvex/Audio/WavWriter.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Orvex::Audio::CAudioData;
using Orvex::Audio::WavWriter;
using Orvex::Audio::WriteWavFile;
using OrvexTest::Audio::MakeStreams;

// A file written through WavWriter's callbacks into memory.
struct MemoryFile
{
    // Grows as needed and never shrinks, so its size is the furthest end of a write.
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

    static std::size_t Write(void* user, const void* data, std::size_t size)
    {
        auto* file = static_cast<MemoryFile*>(user);
        // Grows only when the write ends past the current end. Writing 4 bytes at position 4 of a
        // 48-byte file therefore overwrites them in place and keeps the 48, as a header correction
        // needs.
        if (file->bytes.size() < file->position + size)
            file->bytes.resize(file->position + size);
        std::memcpy(file->bytes.data() + file->position, data, size);
        file->position += size;
        return size;
    }

    // Never fails and leaves the bytes alone; after a seek past the end, the next write fills the
    // gap with zeros.
    static bool Seek(void* user, std::uint64_t position)
    {
        static_cast<MemoryFile*>(user)->position = static_cast<std::size_t>(position);
        return true;
    }

    // Reads a little-endian number of up to 8 bytes by starting at the highest one: 80 BB 00 00
    // (hex) gives 0xBB80, which is 48000. Offsets are not checked, so assert the file's size
    // first.
    std::uint64_t Read(std::size_t offset, int bytes) const
    {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | this->bytes[offset + static_cast<std::size_t>(i)];
        return value;
    }

    std::string Text(std::size_t offset, std::size_t length) const
    {
        return std::string(bytes.begin() + static_cast<long>(offset),
                           bytes.begin() + static_cast<long>(offset + length));
    }
};

// The process id keeps test programs running side by side apart; within one process, each test
// needs its own name.
std::string TempPath(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/" + name + std::to_string(getpid()) + ".wav";
}

// A file that cannot be opened gives an empty vector, which the refusal tests rely on.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies the bytes into a MemoryFile just to reuse its little-endian Read.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    MemoryFile file{bytes, 0};
    return static_cast<std::uint32_t>(file.Read(offset, 4));
}

TEST(WavFileTest, StereoFloatFileHasTheClassicLayout)
{
    auto data = MakeStreams(2, 100, [](int c, int k) { return c == 0 ? 0.5F * k / 100 : -0.25F; });
    data->SetSampleRate(48000.0);
    // The samples of this channel stay at -0.25, so reading zero from the file shows that the
    // silent flag wins over them.
    data->GetStream(1).SetSilent(true);
    const std::string path = TempPath("stereo");
    ASSERT_TRUE(WriteWavFile(path.c_str(), *data));
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    std::remove(path.c_str());
    // 44 header bytes and 100 frames of 2 channels with 4 bytes each make 844. The RIFF size
    // leaves out the first 8 bytes, hence 836.
    ASSERT_EQ(bytes.size(), 844U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), 836U);
    EXPECT_EQ(U32(bytes, 16), 16U);
    // Format tag 3 is IEEE float.
    EXPECT_EQ(bytes[20], 3);
    EXPECT_EQ(bytes[22], 2);
    EXPECT_EQ(U32(bytes, 24), 48000U);
    // 48000 frames of 8 bytes each per second.
    EXPECT_EQ(U32(bytes, 28), 384000U);
    EXPECT_EQ(bytes[32], 8);
    EXPECT_EQ(bytes[34], 32);
    EXPECT_EQ(U32(bytes, 40), 800U);
    // Frame 50: left 0.25, right silent (zero).
    float left = 0;
    float right = 1;
    // Frame 50 starts at 44 + 50 * 8 = 444, and its left sample is 0.5 * 50 / 100 = 0.25.
    std::memcpy(&left, bytes.data() + 44 + 50 * 8, 4);
    std::memcpy(&right, bytes.data() + 44 + 50 * 8 + 4, 4);
    EXPECT_EQ(left, 0.25F);
    EXPECT_EQ(right, 0.0F);
}

TEST(WavFileTest, RateIsTruncatedAndBadRatesOrSizesAreRefusedBeforeWriting)
{
    auto data = MakeStreams(1, 4, [](int, int) { return 0.0F; });
    const std::string path = TempPath("rates");
    data->SetSampleRate(44100.5);
    ASSERT_TRUE(WriteWavFile(path.c_str(), *data));
    EXPECT_EQ(U32(ReadFile(path), 24), 44100U);
    std::remove(path.c_str());
    // 4294967296 is 2^32, one more than the 32-bit rate field holds. NaN needs its own row because
    // every ordered comparison with it is false.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), -1.0, 4294967296.0,
                          std::numeric_limits<double>::infinity()};
    for (const double rate : bad)
    {
        data->SetSampleRate(rate);
        EXPECT_FALSE(WriteWavFile(path.c_str(), *data)) << rate;
        // The file was removed above, so an empty read means the refused call wrote no bytes.
        EXPECT_TRUE(ReadFile(path).empty()) << rate;
    }
    // More samples than RIFF's sizes hold (and than the streams have).
    data->SetSampleRate(48000.0);
    // 2000000000 samples of 4 bytes are 8000000000 bytes, beyond a 32-bit size. The refusal has to
    // come before any sample is read, as the stream holds only 4.
    data->SetSamplesCount(2000000000ULL);
    EXPECT_FALSE(WriteWavFile(path.c_str(), *data));
    EXPECT_TRUE(ReadFile(path).empty());
    // No samples: a header-only file and false.
    data->SetSamplesCount(0);
    EXPECT_FALSE(WriteWavFile(path.c_str(), *data));
    // Here false still leaves a file behind, so it has to be removed.
    EXPECT_EQ(ReadFile(path).size(), 44U);
    std::remove(path.c_str());
    EXPECT_FALSE(WriteWavFile("/nonexistent-folder/x.wav", *MakeStreams(1, 4, [](int, int) { return 0; })));
}

// A file of `frames` frames written with a non-sequential writer.
MemoryFile WriteMemoryFile(int container, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                           std::uint64_t announced, std::uint64_t frames, const void* data)
{
    MemoryFile file;
    WavWriter writer;
    WavWriter::Format format;
    format.container = container;
    format.channels = channels;
    format.sampleRate = rate;
    format.bitsPerSample = bits;
    format.formatTag = 1;
    // With the last argument false the announced count need not match: the callers announce 0 and
    // write 3, or announce 5 and write 2, and Close still returns 0.
    EXPECT_TRUE(writer.Init(format, announced, &MemoryFile::Write, &MemoryFile::Seek, &file, false));
    EXPECT_EQ(writer.WriteFrames(frames, data), frames);
    // Close must come before the return, since the writer was given the address of this local
    // file.
    EXPECT_EQ(writer.Close(), 0);
    return file;
}

TEST(WavWriterTest, W64HeaderByteForByte)
{
    const std::uint8_t frames[3] = {1, 2, 3};
    const MemoryFile file = WriteMemoryFile(WavWriter::kW64, 1, 8000, 8, 0, 3, frames);
    const std::uint8_t riff[16] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                   0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
    const std::uint8_t wave[16] = {0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                                   0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
    ASSERT_EQ(file.bytes.size(), 104U + 8U);
    EXPECT_EQ(std::memcmp(file.bytes.data(), riff, 16), 0);
    // W64 counts the whole file, here 104 + 3 + 5 = 112 with the padding, where RIFF leaves out
    // its first 8 bytes.
    EXPECT_EQ(file.Read(16, 8), 104U + 3 + 5);
    EXPECT_EQ(std::memcmp(file.bytes.data() + 24, wave, 16), 0);
    EXPECT_EQ(file.Text(40, 4), "fmt ");
    // Chunk sizes include their own 24-byte header: 24 + 16 for the format.
    EXPECT_EQ(file.Read(56, 8), 40U);
    EXPECT_EQ(file.Read(64, 2), 1U);
    EXPECT_EQ(file.Read(68, 4), 8000U);
    EXPECT_EQ(file.Read(72, 4), 8000U);
    EXPECT_EQ(file.Text(80, 4), "data");
    // Data and chunk header, without the padding.
    EXPECT_EQ(file.Read(96, 8), 3U + 24);
    EXPECT_EQ(file.bytes[104], 1);
    // Padded with zeros to a multiple of 8.
    EXPECT_EQ(file.Read(107, 4), 0U);
}

TEST(WavWriterTest, RF64HeaderByteForByte)
{
    const std::int16_t frames[4] = {1, -1, 2, -2};
    const MemoryFile file = WriteMemoryFile(WavWriter::kRF64, 2, 48000, 16, 5, 2, frames);
    ASSERT_EQ(file.bytes.size(), 80U + 8U);
    EXPECT_EQ(file.Text(0, 4), "RF64");
    // All ones in a 32-bit size field means that the real size is in the ds64 chunk.
    EXPECT_EQ(file.Read(4, 4), 0xFFFFFFFFU);
    EXPECT_EQ(file.Text(8, 8), "WAVEds64");
    EXPECT_EQ(file.Read(16, 4), 28U);
    // The file's 88 bytes less the first 8.
    EXPECT_EQ(file.Read(20, 8), 72U + 8);
    EXPECT_EQ(file.Read(28, 8), 8U);
    // The ds64 sample count keeps the announced 5 although 2 frames were written, while the data
    // size before it is the written one.
    EXPECT_EQ(file.Read(36, 8), 5U);
    EXPECT_EQ(file.Read(44, 4), 0U);
    EXPECT_EQ(file.Text(48, 4), "fmt ");
    EXPECT_EQ(file.Read(52, 4), 16U);
    EXPECT_EQ(file.Read(64, 4), 192000U);
    EXPECT_EQ(file.Read(68, 2), 4U);
    EXPECT_EQ(file.Text(72, 4), "data");
    EXPECT_EQ(file.Read(76, 4), 0xFFFFFFFFU);
}

TEST(WavWriterTest, OddRiffDataIsPaddedAndSequentialWritersCheckTheirCount)
{
    MemoryFile file;
    WavWriter writer;
    WavWriter::Format format;
    format.channels = 1;
    format.bitsPerSample = 8;
    format.formatTag = 1;
    ASSERT_TRUE(writer.Init(format, 3, &MemoryFile::Write, &MemoryFile::Seek, &file, true));
    const std::uint8_t frames[3] = {9, 9, 9};
    writer.WriteFrames(3, frames);
    EXPECT_EQ(writer.Close(), 0);
    ASSERT_EQ(file.bytes.size(), 48U);
    // The pad byte counts in the RIFF size, 48 - 8 = 40, but not in the data size below, which
    // stays 3.
    EXPECT_EQ(file.Read(4, 4), 36U + 3 + 1);
    EXPECT_EQ(file.Read(40, 4), 3U);
    EXPECT_EQ(file.bytes[47], 0);
    MemoryFile other;
    WavWriter shortWriter;
    ASSERT_TRUE(shortWriter.Init(format, 4, &MemoryFile::Write, &MemoryFile::Seek, &other, true));
    shortWriter.WriteFrames(3, frames);
    // A sequential writer cannot go back to correct its header, so 3 frames after announcing 4 are
    // reported by Close.
    EXPECT_EQ(shortWriter.Close(), WavWriter::kSizeMismatch);
    WavWriter tooLarge;
    format.bitsPerSample = 32;
    // 0x40000000 frames of 4 bytes are exactly 2^32 bytes, too many for a RIFF size, and Init
    // already refuses them.
    EXPECT_FALSE(tooLarge.Init(format, 0x40000000ULL, &MemoryFile::Write, &MemoryFile::Seek, &other, true));
}

} // namespace
