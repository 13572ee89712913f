#pragma once

#include <cstdint>

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio
{

namespace DSP
{
class IAudioData;
}

class CAudioData;

// Bounds of audio data read from outside (network frames): larger counts make
// the read fail before anything is allocated.
constexpr std::int32_t kMaxAudioDataChannels = 256;
constexpr std::int64_t kMaxAudioDataFloats = std::int64_t{1} << 24;

// Writes the audio data into the current object of the stream: the counts and
// rate, then either the shared interleaved buffer or each channel's samples.
// False when a write failed or a stream is shorter than the samples count.
bool WriteAudioData(Serialization::IWriteDataStream& stream, const DSP::IAudioData& data);
// A new audio data read from the stream (the caller owns it), or null when a
// required value is missing or the values do not describe buffers that hold
// every sample the channels read.
CAudioData* ReadAudioData(const Serialization::IReadDataStream& stream);

} // namespace Orvex::Audio
