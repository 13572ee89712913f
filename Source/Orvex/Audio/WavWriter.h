#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Audio
{

// A streaming writer of the WAVE container (RIFF, Sony Wave64 or EBU RF64):
// it writes a header with provisional sizes, appends interleaved frames through
// a write callback and, on closing, pads the data and goes back through the
// seek callback to patch the sizes. Belongs to one thread.
class WavWriter
{
public:
    enum Container : int
    {
        kRIFF = 0,
        kW64 = 1,
        kRF64 = 2
    };

    struct Format
    {
        int container = kRIFF;
        std::uint16_t formatTag = 3;
        std::uint16_t channels = 1;
        std::uint32_t sampleRate = 44100;
        std::uint16_t bitsPerSample = 32;
    };

    // Answers the bytes written (0 on failure).
    using WriteCallback = std::size_t (*)(void* user, const void* data, std::size_t bytes);
    // Moves to an absolute position; answers success.
    using SeekCallback = bool (*)(void* user, std::uint64_t position);

    // Close result when a sequential writer received another byte count than
    // it announced.
    static constexpr int kSizeMismatch = 1;

    // Writes the header. With `sequential` the total frame count is known and
    // the header is never revisited; a RIFF writer then refuses data beyond
    // what its 32-bit sizes hold. False when the header could not be written.
    bool Init(const Format& format, std::uint64_t totalFrames, WriteCallback write, SeekCallback seek, void* user,
              bool sequential);
    // Appends frames; answers the frames written.
    std::uint64_t WriteFrames(std::uint64_t frames, const void* data);
    // Pads, patches the sizes (unless sequential) and answers 0 or a failure code.
    int Close();

    std::uint64_t GetDataBytesWritten() const { return m_bytesWritten; }

private:
    bool WriteHeader();
    bool Put(const void* data, std::size_t bytes);
    bool PutU16(std::uint16_t value);
    bool PutU32(std::uint32_t value);
    bool PutU64(std::uint64_t value);
    bool PutFmtBody();
    bool PatchU32(std::uint64_t position, std::uint32_t value);
    bool PatchU64(std::uint64_t position, std::uint64_t value);
    std::uint64_t PadBytes(std::uint64_t dataSize) const;

    WriteCallback m_write = nullptr;
    SeekCallback m_seek = nullptr;
    void* m_user = nullptr;
    Format m_format;
    std::uint32_t m_bytesPerSecond = 0;
    std::uint16_t m_blockAlign = 0;
    std::uint64_t m_dataHeaderPosition = 0;
    std::uint64_t m_bytesWritten = 0;
    std::uint64_t m_announced = 0;
    std::uint64_t m_totalFrames = 0;
    bool m_sequential = false;
};

} // namespace Orvex::Audio
