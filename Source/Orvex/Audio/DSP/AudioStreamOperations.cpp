/*
 * Copies, mixes, clears, cleans, measures and compares sample streams, singly or as whole channel
 * sets. Sample k of a stream sits at k * increment, and increment 0 means one value held for the
 * whole length. The silent flag is a shortcut: mixing skips silent sources, and copying silence to
 * or clearing a whole stream sets the flag without touching its floats, so code that reads raw
 * samples has to look at IsSilent first. The functions for sets pick streams by index and mostly
 * apply the single-stream ones. The interleave queries work from sample addresses alone.
 */
#include "Orvex/Audio/DSP/AudioStreamOperations.h"

#include "Orvex/Audio/DSP/StreamSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Orvex::Audio::DSP
{

namespace
{

// Output i takes input min(i, last input) through `operation`.
template <typename TOperation>
void SpreadStreams(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n, TOperation operation)
{
    const std::int32_t inputCount = inputs.GetCount();
    const std::int32_t outputCount = outputs.GetCount();
    if (std::min(inputCount, outputCount) < 1)
        return;
    for (std::int32_t i = 0; i < outputCount; ++i)
    {
        // With 2 inputs and 4 outputs, outputs 0 to 3 take inputs 0, 1, 1 and 1. Inputs beyond the
        // output count are not used.
        const IAudioStream* input = inputs.GetAt(std::min(i, inputCount - 1));
        IAudioStream* output = outputs.GetAt(i);
        if (input != nullptr && output != nullptr)
            operation(*input, *output, n);
    }
}

} // namespace

void CopySamples(const IAudioStream& source, IAudioStream& target, std::int32_t n)
{
    if (&source == &target)
        return;
    const float* from = source.GetSamples();
    // Same address and same step mean the target already reads the very same floats.
    if (from != nullptr && from == target.GetSamples() && source.GetIncrement() == target.GetIncrement())
        return;
    // The flag covers a whole stream, so it may replace the copy just when n is the target's full
    // length and the source is silent for all of it.
    if (source.IsSilent() && source.GetLength() >= n && target.GetLength() == n)
    {
        target.SetSilent(true);
        return;
    }
    if (n < 1)
        return;
    const ReadView read = ReadView::Of(&source);
    float* to = target.GetWriteSamples();
    if (to == nullptr)
        return;
    const std::int64_t outStep = target.GetIncrement();
    // A target with increment 0 has room for one value and takes the first source sample.
    if (outStep == 0)
    {
        *to = read.samples[0];
        return;
    }
    if (read.increment == 1 && outStep == 1)
    {
        // memmove rather than memcpy, because two streams may be overlapping slices of one buffer.
        std::memmove(to, read.samples, sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    // Each side moves by its own step: from increment 2 to increment 1, target float 3 comes from
    // source float 6. The 64-bit index keeps the products from overflowing.
    for (std::int64_t k = 0; k < n; ++k)
        to[k * outStep] = read.samples[k * read.increment];
}

void MixSamples(const IAudioStream& source, IAudioStream& target, std::int32_t n)
{
    // Adding silence changes nothing, so the target is not even asked for write access.
    if (source.IsSilent() || n < 1)
        return;
    const ReadView read = ReadView::Of(&source);
    float* to = target.GetWriteSamples();
    if (to == nullptr)
        return;
    const std::int64_t outStep = target.GetIncrement();
    if (read.increment == 1 && outStep == 1)
    {
        for (std::int32_t k = 0; k < n; ++k)
            to[k] += read.samples[k];
        return;
    }
    // A held target gets the first source sample added once; running all n rounds would pile every
    // sample onto its single float.
    const std::int64_t count = outStep == 0 ? 1 : n;
    for (std::int64_t k = 0; k < count; ++k)
        to[k * outStep] += read.samples[k * read.increment];
}

void ClearSamples(IAudioStream& stream, std::int32_t n)
{
    // Clearing the full length just sets the flag and leaves the old floats in memory. A partial
    // clear has to write zeros, since the flag cannot describe part of a stream.
    if (n == stream.GetLength())
    {
        stream.SetSilent(true);
        return;
    }
    if (n < 1)
        return;
    FillSamples(stream.GetWriteSamples(), n, stream.GetIncrement(), 0.0F);
}

void Silence(IAudioStream& stream)
{
    // Unlike ClearSamples, this writes the zeros as well as setting the flag, for readers that go
    // to the floats directly.
    FillSamples(stream.GetWriteSamples(), stream.GetLength(), stream.GetIncrement(), 0.0F);
    stream.SetSilent(true);
}

void CopyStreams(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n)
{
    SpreadStreams(inputs, outputs, n,
                  [](const IAudioStream& in, IAudioStream& out, std::int32_t count) { CopySamples(in, out, count); });
}

void MixStreams(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n)
{
    SpreadStreams(inputs, outputs, n,
                  [](const IAudioStream& in, IAudioStream& out, std::int32_t count) { MixSamples(in, out, count); });
}

void CopyStreamsAndClear(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n)
{
    const std::int32_t common = std::min(inputs.GetCount(), outputs.GetCount());
    for (std::int32_t i = 0; i < outputs.GetCount(); ++i)
    {
        IAudioStream* output = outputs.GetAt(i);
        if (output == nullptr)
            continue;
        // Outputs without an input are cleared instead of repeating the last one: with 2 inputs
        // and 4 outputs, outputs 2 and 3 are cleared. A null input clears its output too.
        const IAudioStream* input = i < common ? inputs.GetAt(i) : nullptr;
        if (input != nullptr)
            CopySamples(*input, *output, n);
        else
            ClearSamples(*output, n);
    }
}

void ClearStreams(StreamVector& streams, std::int32_t n)
{
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
        if (IAudioStream* stream = streams.GetAt(i))
            ClearSamples(*stream, n);
}

void SilenceStreams(StreamVector& streams)
{
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
        if (IAudioStream* stream = streams.GetAt(i))
            Silence(*stream);
}

void SanitizeStreams(StreamVector& streams)
{
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
    {
        IAudioStream* stream = streams.GetAt(i);
        if (stream == nullptr || stream->IsSilent())
            continue;
        const std::int64_t step = stream->GetIncrement();
        // A held stream has one float to check, or none when its length is 0.
        const std::int64_t count = step == 0 ? std::min(1, stream->GetLength()) : stream->GetLength();
        // Look first, so that a clean stream is never written to.
        const float* read = stream->GetSamples();
        if (read == nullptr)
            continue;
        std::int64_t first = 0;
        // std::isnormal is false for NaN, infinities, subnormals and zero. The loop below sets
        // such samples to 0, starting from the first one found here.
        while (first < count && std::isnormal(read[first * step]))
            ++first;
        if (first == count)
            continue;
        float* samples = stream->GetWriteSamples();
        for (std::int64_t k = first; k < count; ++k)
            if (!std::isnormal(samples[k * step]))
                samples[k * step] = 0.0F;
    }
}

bool IsBelow(const IAudioStream& stream, float threshold)
{
    if (stream.IsSilent())
        return true;
    const std::int32_t length = stream.GetLength();
    const float* samples = stream.GetSamples();
    // A stream without samples has nothing that could exceed the threshold.
    if (samples == nullptr || length <= 0)
        return true;
    const std::int64_t step = stream.GetIncrement();
    if (step == 0)
        return std::fabs(samples[0]) < threshold;
    for (std::int64_t k = 0; k < length; ++k)
        if (std::fabs(samples[k * step]) > threshold)
            return false;
    return true;
}

bool AreBelow(const ConstStreamVector& streams, float threshold)
{
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        // Null streams are passed over, so a set with no streams in it counts as below.
        if (stream != nullptr && !IsBelow(*stream, threshold))
            return false;
    }
    return true;
}

std::int32_t GetActiveLength(const ConstStreamVector& streams, float threshold)
{
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        if (stream == nullptr || stream->IsSilent())
            continue;
        std::int32_t count = stream->GetLength();
        const float* samples = stream->GetSamples();
        if (samples == nullptr)
            continue;
        const std::int64_t step = stream->GetIncrement();
        if (step == 0)
        {
            // A held value is the same at every position, so the stream is active for its whole
            // length or not at all.
            if (!(std::fabs(samples[0]) >= threshold))
                count = 0;
        }
        else
        {
            // Walks back from the end to the last sample above the threshold: 0.5, 0, 0.2, 0 with
            // threshold 0.1 gives 3, and the quiet sample in the middle stays counted. The negated
            // comparison treats NaN as quiet.
            while (count > 0 && !(std::fabs(samples[(count - 1) * step]) > threshold))
                --count;
        }
        longest = std::max(longest, count);
    }
    return longest;
}

bool IsSameAs(const IAudioStream& stream, const IAudioStream& other, std::int32_t n)
{
    const std::int32_t length = stream.GetLength();
    const std::int32_t otherLength = other.GetLength();
    if (n < 0)
        n = std::max(length, otherLength);
    if ((length > n) != (otherLength > n))
        return false;
    // Reading stops at the shorter stream, whatever n asks for.
    const std::int32_t count = std::min({n, length, otherLength});
    const float* a = stream.GetSamples();
    const float* b = other.GetSamples();
    const std::int64_t stepA = stream.GetIncrement();
    const std::int64_t stepB = other.GetIncrement();
    if (a == b && stepA == stepB)
        return true;
    if (a == nullptr || b == nullptr)
        return true;
    for (std::int64_t k = 0; k < count; ++k)
    {
        const float x = a[k * stepA];
        const float y = b[k * stepB];
        // Both comparisons are false when either value is NaN, so a NaN does not make the streams
        // differ.
        if (x < y || x > y)
            return false;
    }
    return true;
}

const float* GetInterleavedBuffer(const ConstStreamVector& streams, std::int64_t* totalLength)
{
    const float* base = nullptr;
    std::int32_t longest = 0;
    std::int32_t largestIncrement = 0;
    const std::int32_t count = streams.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        const float* samples = stream != nullptr ? stream->GetSamples() : nullptr;
        if (samples == nullptr)
            return nullptr;
        // The lowest sample address is taken as the start of the shared buffer, so the channels
        // may come in any order.
        if (base == nullptr || samples < base)
            base = samples;
        longest = std::max(longest, stream->GetLength());
        largestIncrement = std::max(largestIncrement, stream->GetIncrement());
    }
    if (base == nullptr)
        return nullptr;
    std::int64_t largestOffset = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int64_t offset = streams.GetAt(i)->GetSamples() - base;
        // In a real interleave every channel starts within the first frame: with increment 2,
        // offsets 0 and 1 pass and offset 2 does not. A single stream with increment 1 passes as
        // well, at offset 0.
        if (offset >= largestIncrement)
            return nullptr;
        largestOffset = std::max(largestOffset, offset);
    }
    // Two channels with increment 2 and 4 samples give 1 + 2 * 3 + 1 = 8 floats, the same formula
    // that the audio data reader uses for its check.
    if (totalLength != nullptr)
        *totalLength = largestOffset + static_cast<std::int64_t>(largestIncrement) * std::max(0, longest - 1) + 1;
    return base;
}

std::int32_t GetInterleavedChannelIndex(const ConstStreamVector& streams, std::int32_t index)
{
    if (index < 0 || index >= streams.GetCount())
        return -1;
    const float* base = GetInterleavedBuffer(streams, nullptr);
    if (base == nullptr)
        return -1;
    std::int32_t largestIncrement = 0;
    // No null checks are needed from here on: GetInterleavedBuffer has already answered null if a
    // stream or its samples were missing.
    for (std::int32_t i = 0; i < streams.GetCount(); ++i)
        largestIncrement = std::max(largestIncrement, streams.GetAt(i)->GetIncrement());
    // The result is the place inside the frame, not the place in the vector: if stream 0 starts
    // one float after stream 1, it gets 1.
    const std::int64_t offset = streams.GetAt(index)->GetSamples() - base;
    return offset >= 0 && offset < largestIncrement ? static_cast<std::int32_t>(offset) : -1;
}

bool CrossfadeStreams(const ConstStreamVector& first, const ConstStreamVector& second, StreamVector& output,
                      std::int32_t n, float& gain, float increment, std::int32_t channelsLimit)
{
    // A gain of 0 yields the first input and 1 the second; gain 0.25 between 1 and 3 gives 0.25 *
    // 2 + 1 = 1.5.
    return RampStreamPairs(first, second, output, n, gain, increment, channelsLimit,
                           [](float g, float x, float y) { return g * (y - x) + x; });
}

} // namespace Orvex::Audio::DSP
