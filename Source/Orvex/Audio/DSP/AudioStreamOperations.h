#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

using StreamVector = Containers::IVector<IAudioStream>;
using ConstStreamVector = Containers::IConstVector<IAudioStream>;

// Block operations on streams. All run on the audio thread: none allocates,
// locks or blocks. `n` is the block's samples count; every stream is read and
// written with its own increment, and silence travels as the flag wherever a
// whole stream is concerned.

// Copies n samples. Nothing for the same stream (or the same samples); a
// silent source at least n long into a target exactly n long only marks the
// target silent.
void CopySamples(const IAudioStream& source, IAudioStream& target, std::int32_t n);
// Adds n source samples to the target; nothing for a silent source.
void MixSamples(const IAudioStream& source, IAudioStream& target, std::int32_t n);
// A whole-length clear only sets the silent flag; a partial one writes zeros.
void ClearSamples(IAudioStream& stream, std::int32_t n);
// Zeros the whole stream, then marks it silent.
void Silence(IAudioStream& stream);

// Output i gets input i; outputs beyond the inputs get the last input. Nothing
// without an input or an output.
void CopyStreams(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n);
void MixStreams(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n);
// Output i gets input i; outputs beyond the inputs are cleared.
void CopyStreamsAndClear(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t n);
void ClearStreams(StreamVector& streams, std::int32_t n);
void SilenceStreams(StreamVector& streams);
// Zero, subnormal, infinite and NaN samples of non-silent streams become 0.
void SanitizeStreams(StreamVector& streams);

// True for a silent stream or one whose samples all lie within the threshold.
bool IsBelow(const IAudioStream& stream, float threshold);
bool AreBelow(const ConstStreamVector& streams, float threshold);
// The largest count, over the streams, up to and including the last sample
// above the threshold.
std::int32_t GetActiveLength(const ConstStreamVector& streams, float threshold);
// Sample-by-sample comparison of n samples (a negative n: the longer length);
// a NaN equals anything. False when only one of the two is longer than n.
bool IsSameAs(const IAudioStream& stream, const IAudioStream& other, std::int32_t n);

// The common base of streams that are slices of one interleaved buffer, with
// the buffer's total length in floats; null when they are not.
const float* GetInterleavedBuffer(const ConstStreamVector& streams, std::int64_t* totalLength);
// Stream i's offset in floats from that base, or -1.
std::int32_t GetInterleavedChannelIndex(const ConstStreamVector& streams, std::int32_t index);

// out = gain * (second - first) + first per sample, the gain moving by
// `increment` after each sample and held within 0..1; a missing input channel
// reads as 0. Every channel (up to channelsLimit unless it is negative) runs
// the same ramp from the stored gain, which is stored back at the end. True
// while the gain is strictly between 0 and 1.
bool CrossfadeStreams(const ConstStreamVector& first, const ConstStreamVector& second, StreamVector& output,
                      std::int32_t n, float& gain, float increment, std::int32_t channelsLimit);

} // namespace Orvex::Audio::DSP
