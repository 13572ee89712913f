#pragma once

namespace Orvex::Audio
{

namespace DSP
{
class IAudioData;
}

// Saves the audio data as a RIFF WAVE file of 32-bit float samples (the sample
// rate truncated to an integer). False when the file cannot be written, when
// the data has no samples (a header-only file is left), and, before anything is
// allocated or written, when the data does not fit RIFF's 32-bit sizes, the
// sample rate is NaN, negative or beyond 32 bits, or a stream is shorter than
// the samples count.
bool WriteWavFile(const char* path, const DSP::IAudioData& data);

} // namespace Orvex::Audio
