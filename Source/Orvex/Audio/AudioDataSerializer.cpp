/*
 * Turns audio data into named fields of a data stream and back. Both directions share one layout:
 * counts and rate, an interleaved flag, then one shared buffer with an offset per channel or a
 * sample block per channel. A wholly silent shared buffer, or a silent separate channel, stores no
 * samples. The writer checks its streams first, then carries on past a failed field and reports
 * the failure at the end. The reader checks counts, channel headers and sizes before it allocates
 * sample buffers, then hands those to the streams of a new CAudioData.
 */
#include "Orvex/Audio/AudioDataSerializer.h"

#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/TStreamCalls.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvex::Audio
{

namespace
{

using DSP::CItemName;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Floats a stream of that increment spans over n samples from its first one;
// a stream of increment 0 is its one value.
std::int64_t SpanOf(std::int64_t increment, std::int64_t samples)
{
    if (samples <= 0)
        return 0;
    // Increment 2 over 4 samples touches floats 0, 2, 4 and 6, so the span is 2 * 3 + 1 = 7. With
    // 32-bit increments and counts the product fits in 64 bits.
    return increment == 0 ? 1 : increment * (samples - 1) + 1;
}

struct ChannelHeader
{
    bool silent = false;
    std::int32_t increment = 0;
    std::int32_t offset = 0;
};

// Reads and checks every channel's description before anything is allocated.
bool ReadHeaders(const IReadDataStream& stream, bool interleaved, std::int64_t samples,
                 std::unique_ptr<ChannelHeader[]>& headers, std::int32_t channels)
{
    for (std::int32_t i = 0; i < channels; ++i)
    {
        ChannelHeader& header = headers[i];
        stream.ReadBool(CItemName("audioChannel", i, "Silent").Get(), header.silent);
        // Increment is required, while the result of reading Silent is ignored. A negative
        // increment is refused because the spans and lengths computed here assume that streams run
        // forward.
        if (!stream.ReadInt(CItemName("audioChannel", i, "Increment").Get(), header.increment) || header.increment < 0)
            return false;
        // Bounding each span here also keeps the sums in InterleavedLength and ReadSeparate far
        // from overflow.
        if (SpanOf(header.increment, samples) > kMaxAudioDataFloats)
            return false;
        if (interleaved && (!stream.ReadInt(CItemName("audioChannel", i, "Offset").Get(), header.offset) ||
                            header.offset < 0 || header.offset >= kMaxAudioDataFloats))
            return false;
    }
    return true;
}

// The interleaved buffer's length the channels need: the largest offset plus
// the largest increment times (samples - 1), plus one.
std::int64_t InterleavedLength(const ChannelHeader* headers, std::int32_t channels, std::int64_t samples)
{
    std::int64_t largestOffset = 0;
    std::int64_t largestIncrement = 0;
    for (std::int32_t i = 0; i < channels; ++i)
    {
        largestOffset = std::max<std::int64_t>(largestOffset, headers[i].offset);
        largestIncrement = std::max<std::int64_t>(largestIncrement, headers[i].increment);
    }
    // Two channels at offsets 0 and 1 with increment 2 and 4 samples need 1 + 2 * 3 + 1 = 8
    // floats. The formula needs at least one sample; ReadAudioData returns before this point when
    // there are none.
    return largestOffset + largestIncrement * (samples - 1) + 1;
}

bool ReadInterleaved(const IReadDataStream& stream, CAudioData& data, const ChannelHeader* headers,
                     std::int32_t channels, std::int64_t samples)
{
    const std::int64_t length = InterleavedLength(headers, channels, samples);
    if (length > kMaxAudioDataFloats)
        return false;
    // Every channel must read inside the buffer; an offset beyond the largest
    // increment (not a real interleave) may still overrun it.
    for (std::int32_t i = 0; i < channels; ++i)
        if (headers[i].offset + SpanOf(headers[i].increment, samples) > length)
            return false;
    bool silent = false;
    stream.ReadBool("silent", silent);
    std::unique_ptr<float[]> buffer;
    if (silent)
    {
        std::int64_t stored = 0;
        // For a wholly silent buffer the stream holds just the length, which must equal the one
        // computed from the headers. The trailing () in the allocation below zeroes the floats.
        if (!stream.ReadInt64("interleavedDataLength", stored) || stored != length)
            return false;
        buffer.reset(new float[static_cast<std::size_t>(length)]());
    }
    else
    {
        std::size_t bytes = 0;
        // The call with a null buffer asks for the size alone. It must match the computed length
        // exactly before memory is taken and the second call fetches the samples.
        if (!stream.ReadBytes("samples", static_cast<void*>(nullptr), bytes) ||
            bytes != static_cast<std::size_t>(length) * sizeof(float))
            return false;
        buffer.reset(new float[static_cast<std::size_t>(length)]);
        if (!stream.ReadBytes("samples", static_cast<void*>(buffer.get()), bytes))
            return false;
    }
    // Ownership leaves the unique_ptr here and passes to stream 0 in the first round of the loop;
    // the other streams merely point into the same buffer. No early return may come in between,
    // and there must be at least one channel, which ReadAudioData ensures.
    float* shared = buffer.release();
    for (std::int32_t i = 0; i < channels; ++i)
    {
        DSP::CAudioStream& channel = data.GetStream(i);
        channel.SetBuffer(shared, headers[i].offset, i == 0);
        channel.SetIncrement(headers[i].increment);
        channel.SetLength(static_cast<std::int32_t>(samples));
        channel.SetSilent(headers[i].silent);
    }
    return true;
}

bool ReadSeparate(const IReadDataStream& stream, CAudioData& data, const ChannelHeader* headers, std::int32_t channels,
                  std::int64_t samples)
{
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < channels; ++i)
        total += SpanOf(headers[i].increment, samples);
    // The spans are bounded one by one already, but their sum counts here: 256 channels of 2^24
    // floats each would ask for 2^32 floats.
    if (total > kMaxAudioDataFloats)
        return false;
    for (std::int32_t i = 0; i < channels; ++i)
    {
        const std::int64_t span = SpanOf(headers[i].increment, samples);
        std::unique_ptr<float[]> buffer;
        if (headers[i].silent)
        {
            // A silent channel has no stored samples, yet it still gets a zeroed buffer of its
            // full span, so its length and increment describe real memory.
            buffer.reset(new float[static_cast<std::size_t>(span)]());
        }
        else
        {
            const CItemName name("audioChannel", i, "Samples");
            std::size_t bytes = 0;
            // Size first, then samples, as for the shared buffer. If a later channel fails, the
            // earlier ones have already given their buffers to the data, which ReadAudioData then
            // discards as a whole.
            if (!stream.ReadBytes(name.Get(), static_cast<void*>(nullptr), bytes) ||
                bytes != static_cast<std::size_t>(span) * sizeof(float))
                return false;
            buffer.reset(new float[static_cast<std::size_t>(span)]);
            if (!stream.ReadBytes(name.Get(), static_cast<void*>(buffer.get()), bytes))
                return false;
        }
        DSP::CAudioStream& channel = data.GetStream(i);
        channel.SetBuffer(buffer.release(), 0, true);
        channel.SetIncrement(headers[i].increment);
        channel.SetLength(static_cast<std::int32_t>(samples));
        channel.SetSilent(headers[i].silent);
    }
    return true;
}

bool WriteChannel(IWriteDataStream& stream, std::int32_t i, const DSP::IAudioStream& channel, bool interleaved,
                  std::int32_t offset, std::int64_t samples)
{
    bool result = stream.WriteBool(CItemName("audioChannel", i, "Silent").Get(), channel.IsSilent());
    // The write stands left of && so that it runs even when an earlier one failed; one failure is
    // enough to make the result false.
    result = stream.WriteInt(CItemName("audioChannel", i, "Increment").Get(), channel.GetIncrement()) && result;
    if (interleaved)
        return stream.WriteInt(CItemName("audioChannel", i, "Offset").Get(), offset) && result;
    // No samples are written for a silent separate channel; ReadSeparate rebuilds them as zeros.
    if (channel.IsSilent())
        return result;
    const float* samplesData = channel.GetSamples();
    const std::int64_t span = SpanOf(channel.GetIncrement(), samples);
    if (samplesData == nullptr && span > 0)
        return false;
    return stream.WriteBytes(CItemName("audioChannel", i, "Samples").Get(), samplesData,
                             static_cast<std::size_t>(span) * sizeof(float)) &&
           result;
}

} // namespace

bool WriteAudioData(IWriteDataStream& stream, const DSP::IAudioData& data)
{
    const Containers::IConstVector<DSP::IAudioStream>& streams = data.GetStreams();
    const std::int32_t channels = streams.GetCount();
    const std::uint64_t samplesCount = data.GetSamplesCount();
    // Stream lengths are 32-bit, and ReadAudioData refuses a larger count.
    if (samplesCount > static_cast<std::uint64_t>(INT32_MAX))
        return false;
    const std::int64_t samples = static_cast<std::int64_t>(samplesCount);
    for (std::int32_t i = 0; i < channels; ++i)
    {
        // All channels are checked before the first field is written, so refused data leaves
        // nothing half written in the stream.
        const DSP::IAudioStream* channel = streams.GetAt(i);
        if (channel == nullptr || channel->GetLength() < samples || channel->GetIncrement() < 0)
            return false;
    }
    bool result = stream.WriteInt("channelsCount", channels);
    result = stream.WriteInt64("samplesCount", samples) && result;
    result = stream.WriteDouble("sampleRate", data.GetSampleRate()) && result;
    std::int64_t length = 0;
    // The layout is found from the sample pointers, not from a flag in the data. The length is set
    // just when a shared buffer is found.
    const float* shared = channels > 0 ? DSP::GetInterleavedBuffer(streams, &length) : nullptr;
    const bool interleaved = shared != nullptr;
    result = stream.WriteBool("interleaved", interleaved) && result;
    if (interleaved)
    {
        // The buffer can be left out when every channel is silent; with one sounding channel it is
        // written whole, floats of silent channels included.
        bool silent = true;
        for (std::int32_t i = 0; i < channels; ++i)
            silent = silent && streams.GetAt(i)->IsSilent();
        result = stream.WriteBool("silent", silent) && result;
        if (silent)
            result = stream.WriteInt64("interleavedDataLength", length) && result;
        else
            result = stream.WriteBytes("samples", shared, static_cast<std::size_t>(length) * sizeof(float)) && result;
    }
    for (std::int32_t i = 0; i < channels; ++i)
    {
        const std::int32_t offset = interleaved ? DSP::GetInterleavedChannelIndex(streams, i) : 0;
        result = WriteChannel(stream, i, *streams.GetAt(i), interleaved, offset, samples) && result;
    }
    return result;
}

CAudioData* ReadAudioData(const IReadDataStream& stream)
{
    std::int32_t channels = 0;
    std::int64_t samples = 0;
    double sampleRate = 0.0;
    if (!stream.ReadInt("channelsCount", channels) || !stream.ReadInt64("samplesCount", samples) ||
        !stream.ReadDouble("sampleRate", sampleRate))
        return nullptr;
    // These limits come before any allocation. The one on samples also lets the later casts to 32
    // bits keep their value.
    if (channels < 0 || channels > kMaxAudioDataChannels || samples < 0 || samples > INT32_MAX)
        return nullptr;
    std::unique_ptr<CAudioData> data(new CAudioData());
    data->SetSampleRate(sampleRate);
    data->SetSamplesCount(static_cast<std::uint64_t>(samples));
    // This creates the streams that the readers below fetch by index, so it has to come before
    // them.
    data->SetChannelsCount(channels);
    // With no channels or no samples there is nothing to load: the remaining fields are not read
    // and the streams get no buffers.
    if (channels == 0 || samples == 0)
        return data.release();
    bool interleaved = false;
    if (!stream.ReadBool("interleaved", interleaved))
        return nullptr;
    std::unique_ptr<ChannelHeader[]> headers(new ChannelHeader[static_cast<std::size_t>(channels)]);
    if (!ReadHeaders(stream, interleaved, samples, headers, channels))
        return nullptr;
    const bool read = interleaved ? ReadInterleaved(stream, *data, headers.get(), channels, samples)
                                  : ReadSeparate(stream, *data, headers.get(), channels, samples);
    // On failure the unique_ptr destroys the partly filled data; on success the caller takes it
    // over.
    return read ? data.release() : nullptr;
}

} // namespace Orvex::Audio
