/*
 * Saves planar audio data as an interleaved float WAVE file. FitsRiff first rules out data whose
 * sizes the header could not hold, so the narrowing casts afterwards lose nothing but the rate's
 * fraction. The samples are then interleaved in one buffer and passed to a WavWriter, which
 * reaches the file through the two callbacks here.
 */
#include "Orvex/Audio/WavFile.h"

#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/WavWriter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Orvex::Audio
{

namespace
{

std::size_t WriteToFile(void* user, const void* data, std::size_t bytes)
{
    return std::fwrite(data, 1, bytes, static_cast<std::FILE*>(user));
}

bool SeekInFile(void* user, std::uint64_t position)
{
    // fseek takes a long, which is 32 bits on some platforms; a larger position would change its
    // value in the cast.
    return position <= static_cast<std::uint64_t>(LONG_MAX) &&
           std::fseek(static_cast<std::FILE*>(user), static_cast<long>(position), SEEK_SET) == 0;
}

// Whether the data can be stored in RIFF without clamped sizes.
bool FitsRiff(const DSP::IAudioData& data)
{
    const double rate = data.GetSampleRate();
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(rate >= 0.0) || rate >= 4294967296.0)
        return false;
    const std::int32_t channels = data.GetStreams().GetCount();
    // The limit is 16383 channels: at 4 bytes a sample a frame is then 65532 bytes, which still
    // fits the header's 16-bit block size.
    if (channels < 1 || channels > 0xFFFF / 4)
        return false;
    const std::uint64_t samples = data.GetSamplesCount();
    if (samples > static_cast<std::uint64_t>(INT32_MAX))
        return false;
    const std::uint64_t bytes = samples * static_cast<std::uint64_t>(channels) * 4;
    // The RIFF size counts 36 header bytes besides the samples. For stereo, 8 bytes a frame, the
    // most is 536870907 frames.
    if (bytes > 0xFFFFFFFFULL - 36 ||
        static_cast<std::uint64_t>(channels) * 4 * static_cast<std::uint64_t>(rate) > 0xFFFFFFFFULL)
        return false;
    for (std::int32_t i = 0; i < channels; ++i)
    {
        const DSP::IAudioStream* stream = data.GetStreams().GetAt(i);
        if (stream == nullptr || static_cast<std::uint64_t>(stream->GetLength()) < samples)
            return false;
    }
    return true;
}

} // namespace

bool WriteWavFile(const char* path, const DSP::IAudioData& data)
{
    if (path == nullptr || !FitsRiff(data))
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const std::int32_t channels = data.GetStreams().GetCount();
    WavWriter::Format format;
    format.container = WavWriter::kRIFF;
    format.formatTag = 3;
    format.channels = static_cast<std::uint16_t>(channels);
    format.sampleRate = static_cast<std::uint32_t>(data.GetSampleRate());
    format.bitsPerSample = 32;
    WavWriter writer;
    // Not sequential, so the header goes out with zero sizes and Close seeks back to fill them in.
    if (!writer.Init(format, 0, &WriteToFile, &SeekInFile, file, false))
    {
        std::fclose(file);
        return false;
    }
    bool result = false;
    const std::int32_t samples = static_cast<std::int32_t>(data.GetSamplesCount());
    if (samples > 0)
    {
        std::unique_ptr<float[]> frames(new float[static_cast<std::size_t>(samples) * channels]);
        CAudioData interleaved;
        interleaved.SetChannelsCount(channels);
        for (std::int32_t i = 0; i < channels; ++i)
        {
            DSP::CAudioStream& stream = interleaved.GetStream(i);
            // Stream i starts at float i and steps by the channel count: in stereo the left
            // samples land at 0, 2, 4 and the right at 1, 3, 5.
            stream.SetBuffer(frames.get(), i, false);
            stream.SetIncrement(channels);
            stream.SetLength(samples);
        }
        DSP::CopyStreams(data.GetStreams(), interleaved.GetStreams(), samples);
        result = writer.WriteFrames(static_cast<std::uint64_t>(samples), frames.get()) ==
                 static_cast<std::uint64_t>(samples);
    }
    // Must come before fclose, since it still writes the final sizes through the file.
    writer.Close();
    return std::fclose(file) == 0 && result;
}

} // namespace Orvex::Audio
