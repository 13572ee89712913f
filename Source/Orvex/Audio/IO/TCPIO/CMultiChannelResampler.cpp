/*
 * Converts several channels with one mono libsamplerate state each, so each channel keeps its own
 * filter history between calls. The constructor creates the states, Prime runs silence through
 * them until they begin to deliver, and Process converts one block per channel by way of
 * m_scratch. Both calls change the states, and the channels share m_scratch, so calls on one
 * object must not overlap.
 */
#include "Orvex/Audio/IO/TCPIO/CMultiChannelResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{

constexpr std::int32_t kPrimeBlockFrames = 64;
// Enough for any sinc converter's delay; the loop stays bounded if a
// converter never answers.
constexpr std::int32_t kMaxPrimeBlocks = 4096;

// Qualities other than 0 and 2, negative ones included, get the medium converter.
int ConverterTypeFor(std::int32_t quality)
{
    switch (quality)
    {
    case 0: return SRC_SINC_FASTEST;
    case 2: return SRC_SINC_BEST_QUALITY;
    default: return SRC_SINC_MEDIUM_QUALITY;
    }
}

SRC_STATE* AsState(void* state)
{
    return static_cast<SRC_STATE*>(state);
}

} // namespace

CMultiChannelResampler::CMultiChannelResampler(std::int32_t channels, std::int32_t quality) : m_quality(quality)
{
    for (std::int32_t c = 0; c < channels; ++c)
    {
        int error = 0;
        // A failed src_new leaves a null entry, which keeps the indexes in line with the channels;
        // Prime then fails and Process skips that channel.
        m_states.push_back(src_new(ConverterTypeFor(quality), 1, &error));
    }
}

CMultiChannelResampler::~CMultiChannelResampler()
{
    for (void* state : m_states)
    {
        if (state != nullptr)
            src_delete(AsState(state));
    }
}

bool CMultiChannelResampler::Prime()
{
    float zeros[kPrimeBlockFrames] = {};
    float output[kPrimeBlockFrames];
    for (void* state : m_states)
    {
        if (state == nullptr)
            return false;
        bool produced = false;
        for (std::int32_t block = 0; block < kMaxPrimeBlocks && !produced; ++block)
        {
            // The output is discarded; what counts is the number of frames, which shows that the
            // converter has got past its start-up delay.
            SRC_DATA data{};
            data.data_in = zeros;
            data.data_out = output;
            data.input_frames = kPrimeBlockFrames;
            data.output_frames = kPrimeBlockFrames;
            data.src_ratio = 1.0;
            data.end_of_input = 0;
            if (src_process(AsState(state), &data) != 0)
                return false;
            produced = data.output_frames_gen > 0;
        }
        if (!produced)
            return false;
    }
    return true;
}

std::int32_t CMultiChannelResampler::Process(const DSP::ConstStreamVector& inputs, DSP::StreamVector& outputs,
                                             std::int32_t inputCount, double ratio)
{
    const std::int32_t channels =
        std::min({static_cast<std::int32_t>(m_states.size()), inputs.GetCount(), outputs.GetCount()});
    // Written as !(ratio > 0.0) so that NaN is turned down too.
    if (inputCount <= 0 || !(ratio > 0.0) || !std::isfinite(ratio) || src_is_valid_ratio(ratio) == 0)
        return 0;
    // Rounded up to leave room for a fractional last frame: 101 frames at ratio 1.5 make 151.5, so
    // 152 are asked for.
    const double wanted = std::ceil(static_cast<double>(inputCount) * ratio);
    std::int32_t generated = 0;
    for (std::int32_t c = 0; c < channels; ++c)
    {
        const DSP::IAudioStream* input = inputs.GetAt(c);
        DSP::IAudioStream* output = outputs.GetAt(c);
        if (m_states[static_cast<std::size_t>(c)] == nullptr || input == nullptr || output == nullptr)
            continue;
        const std::int32_t frames = std::min(inputCount, std::max(input->GetLength(), 0));
        // Zeros stand in for a silent stream and for samples past the input's length, so the
        // converter is still offered inputCount frames and its history moves on.
        m_scratch.assign(static_cast<std::size_t>(inputCount), 0.0F);
        const float* samples = input->GetSamples();
        if (!input->IsSilent() && samples != nullptr)
        {
            for (std::int32_t k = 0; k < frames; ++k)
                m_scratch[static_cast<std::size_t>(k)] = samples[static_cast<std::int64_t>(k) * input->GetIncrement()];
        }
        const std::int32_t capacity = static_cast<std::int32_t>(std::min<double>(wanted, output->GetLength()));
        // The converter writes its samples side by side, so an output with another increment is
        // left untouched.
        if (capacity <= 0 || output->GetIncrement() != 1)
            continue;
        SRC_DATA data{};
        data.data_in = m_scratch.data();
        data.data_out = output->GetWriteSamples();
        data.input_frames = inputCount;
        data.output_frames = capacity;
        data.src_ratio = ratio;
        data.end_of_input = 0;
        // The count returned is that of the last channel converted; a channel that is skipped or
        // fails does not change it.
        if (src_process(AsState(m_states[static_cast<std::size_t>(c)]), &data) == 0)
            generated = static_cast<std::int32_t>(data.output_frames_gen);
    }
    return generated;
}

} // namespace Orvex::Audio::IO::TCPIO
