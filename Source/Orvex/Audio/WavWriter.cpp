/*
 * Writes a wave header for one of three containers and then the caller's frame bytes, all through
 * the caller's write callback. Init stores the format and writes the header, WriteFrames can
 * follow any number of times and adds up the bytes, and Close pads the data and settles the sizes.
 * Sequential output is not sought in: the sizes come from the frame total given to Init, and Close
 * compares them with what was written. Otherwise the header starts with zero data sizes, which
 * Close patches through the seek callback.
 */
#include "Orvex/Audio/WavWriter.h"

namespace Orvex::Audio
{

namespace
{

constexpr std::uint64_t kMax32 = 0xFFFFFFFFULL;
// "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8): what the RIFF size counts
// besides the samples. The data header also starts at byte 36, so the constant serves as its
// position too.
constexpr std::uint64_t kRiffHeaderBytes = 36;

// GUIDs in their binary form: first three groups little-endian.
const std::uint8_t kW64Riff[16] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                   0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
const std::uint8_t kW64Wave[16] = {0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                                   0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const std::uint8_t kW64Fmt[16] = {0x66, 0x6D, 0x74, 0x20, 0xF3, 0xAC, 0xD3, 0x11,
                                  0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const std::uint8_t kW64Data[16] = {0x64, 0x61, 0x74, 0x61, 0xF3, 0xAC, 0xD3, 0x11,
                                   0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

std::uint32_t Clamp32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value > kMax32 ? kMax32 : value);
}

} // namespace

bool WavWriter::Put(const void* data, std::size_t bytes)
{
    // A short write counts as failure, and the chained calls in the header code then stop at the
    // first one.
    return m_write != nullptr && m_write(m_user, data, bytes) == bytes;
}

bool WavWriter::PutU16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    return Put(bytes, sizeof bytes);
}

bool WavWriter::PutU32(std::uint32_t value)
{
    std::uint8_t bytes[4];
    // Low byte first, whatever the machine's own order: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return Put(bytes, sizeof bytes);
}

bool WavWriter::PutU64(std::uint64_t value)
{
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return Put(bytes, sizeof bytes);
}

bool WavWriter::PutFmtBody()
{
    // These fields add up to 16 bytes, the body size that the headers announce for the fmt chunk.
    return PutU16(m_format.formatTag) && PutU16(m_format.channels) && PutU32(m_format.sampleRate) &&
           PutU32(m_bytesPerSecond) && PutU16(m_blockAlign) && PutU16(m_format.bitsPerSample);
}

std::uint64_t WavWriter::PadBytes(std::uint64_t dataSize) const
{
    // W64 aligns chunks to 8 bytes, so 13 data bytes take 3 of padding; the other containers pad
    // to an even size, so 13 take 1.
    if (m_format.container == kW64)
        return (8 - dataSize % 8) % 8;
    return dataSize % 2;
}

bool WavWriter::Init(const Format& format, std::uint64_t totalFrames, WriteCallback write, SeekCallback seek,
                     void* user, bool sequential)
{
    m_format = format;
    m_write = write;
    m_seek = seek;
    m_user = user;
    m_sequential = sequential;
    m_totalFrames = totalFrames;
    m_bytesWritten = 0;
    // Divided by 8 only after multiplying: two channels of 24 bits are 48 bits, 6 bytes a frame.
    const std::uint64_t bytesPerFrame = static_cast<std::uint64_t>(format.channels) * format.bitsPerSample / 8;
    m_bytesPerSecond = Clamp32(bytesPerFrame * format.sampleRate);
    m_blockAlign = static_cast<std::uint16_t>(bytesPerFrame);
    m_announced = 0;
    if (sequential)
    {
        m_announced = totalFrames * format.channels * format.bitsPerSample / 8;
        // Refused before a byte is written, because a sequential header cannot be corrected later.
        if (format.container == kRIFF && m_announced > kMax32 - kRiffHeaderBytes)
            return false;
    }
    return WriteHeader();
}

bool WavWriter::WriteHeader()
{
    const std::uint64_t pad = PadBytes(m_announced);
    switch (m_format.container)
    {
    case kW64:
        m_dataHeaderPosition = 80;
        // W64 sizes include their own 24-byte chunk header: fmt is 24 + 16 = 40 and data is its
        // bytes + 24. The file size is the 80 bytes before the data header, its 24, the samples
        // and the padding.
        return Put(kW64Riff, 16) && PutU64(104 + m_announced + pad) && Put(kW64Wave, 16) && Put(kW64Fmt, 16) &&
               PutU64(40) && PutFmtBody() && Put(kW64Data, 16) && PutU64(m_announced + 24);
    case kRF64:
        m_dataHeaderPosition = 72;
        // The 32-bit size fields hold 0xFFFFFFFF, which sends readers to the 64-bit sizes in ds64.
        // Its 28 bytes are three 64-bit values and an empty table's 32-bit length.
        return Put("RF64", 4) && PutU32(0xFFFFFFFFU) && Put("WAVE", 4) && Put("ds64", 4) && PutU32(28) &&
               PutU64(72 + m_announced + pad) && PutU64(m_announced) && PutU64(m_totalFrames) && PutU32(0) &&
               Put("fmt ", 4) && PutU32(16) && PutFmtBody() && Put("data", 4) && PutU32(0xFFFFFFFFU);
    default:
        m_dataHeaderPosition = kRiffHeaderBytes;
        return Put("RIFF", 4) && PutU32(Clamp32(kRiffHeaderBytes + m_announced + pad)) && Put("WAVE", 4) &&
               Put("fmt ", 4) && PutU32(16) && PutFmtBody() && Put("data", 4) && PutU32(Clamp32(m_announced));
    }
}

std::uint64_t WavWriter::WriteFrames(std::uint64_t frames, const void* data)
{
    const std::uint64_t bitsPerFrame = static_cast<std::uint64_t>(m_format.channels) * m_format.bitsPerSample;
    const std::uint64_t bytes = frames * bitsPerFrame / 8;
    if (bytes < 1 || data == nullptr || m_write == nullptr || bitsPerFrame == 0)
        return 0;
    const std::uint8_t* from = static_cast<const std::uint8_t*>(data);
    std::uint64_t done = 0;
    while (done < bytes)
    {
        // The callback may take less than it is offered; the loop offers the rest until all is
        // taken or it returns 0.
        const std::size_t written = m_write(m_user, from + done, static_cast<std::size_t>(bytes - done));
        if (written == 0)
            break;
        done += written;
    }
    m_bytesWritten += done;
    // Counts whole frames only: 10 bytes written at 32 bits a frame give 2, although all 10 were
    // added to m_bytesWritten.
    return done * 8 / bitsPerFrame;
}

bool WavWriter::PatchU32(std::uint64_t position, std::uint32_t value)
{
    // Nothing is written after a failed seek, as the value would land wherever the output then
    // stood.
    return m_seek(m_user, position) && PutU32(value);
}

bool WavWriter::PatchU64(std::uint64_t position, std::uint64_t value)
{
    return m_seek(m_user, position) && PutU64(value);
}

int WavWriter::Close()
{
    // Taken from the bytes really written, not from the announced size. The padding itself is not
    // added to m_bytesWritten, so the data size stays exact.
    const std::uint64_t pad = PadBytes(m_bytesWritten);
    const std::uint8_t zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (pad > 0)
        Put(zeros, static_cast<std::size_t>(pad));
    if (m_sequential)
        return m_bytesWritten == m_announced ? 0 : kSizeMismatch;
    // Without a seek callback the header keeps the sizes Init wrote.
    if (m_seek == nullptr)
        return 0;
    switch (m_format.container)
    {
    case kW64:
        // In W64 a size follows its 16-byte GUID, hence offset 16 here and 16 past the data header
        // below. Patching leaves the output position inside the header, so no frames may be
        // written after Close.
        PatchU64(16, 104 + m_bytesWritten + pad);
        PatchU64(m_dataHeaderPosition + 16, m_bytesWritten + 24);
        break;
    case kRF64:
        // The ds64 body starts at byte 20, after the 12-byte file header and the chunk's own 8;
        // the data size is its second value.
        PatchU64(20, 72 + m_bytesWritten + pad);
        PatchU64(28, m_bytesWritten);
        break;
    default:
        PatchU32(4, Clamp32(kRiffHeaderBytes + m_bytesWritten + pad));
        PatchU32(m_dataHeaderPosition + 4, Clamp32(m_bytesWritten));
        break;
    }
    return 0;
}

} // namespace Orvex::Audio
