#pragma once

// Shared by the audio data fuzz targets: a successful read must describe
// buffers that hold every sample its channels read, so touching them all is
// clean under the sanitizers.
#include "Orvex/Audio/AudioDataSerializer.h"
#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace HalvaneFuzz
{

inline void ReadAndTouchAudioData(const Orvex::Serialization::IReadDataStream& stream)
{
    std::unique_ptr<Orvex::Audio::CAudioData> data(Orvex::Audio::ReadAudioData(stream));
    if (data == nullptr)
        return;
    volatile float sum = 0.0F;
    const std::int64_t samples = static_cast<std::int64_t>(data->GetSamplesCount());
    for (std::int32_t c = 0; c < data->GetChannelsCount(); ++c)
    {
        const Orvex::Audio::DSP::CAudioStream& stream = data->GetStream(c);
        if (stream.GetLength() != samples)
            std::abort();
        const float* first = stream.GetSamples();
        if (first == nullptr && samples > 0)
            std::abort();
        // A stream of increment 0 is its one value, however long it is.
        const std::int64_t distinct = stream.GetIncrement() == 0 ? (samples > 0 ? 1 : 0) : samples;
        for (std::int64_t k = 0; k < distinct; ++k)
            sum = sum + first[k * stream.GetIncrement()];
    }
    // What was read writes back and reads again.
    Orvex::Serialization::CMemDataObject again;
    if (Orvex::Audio::WriteAudioData(again, *data))
    {
        std::unique_ptr<Orvex::Audio::CAudioData> reread(Orvex::Audio::ReadAudioData(again));
        if (reread == nullptr)
            std::abort();
    }
}

} // namespace HalvaneFuzz
