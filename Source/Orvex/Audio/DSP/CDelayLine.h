#pragma once

#include "Orvex/Audio/DSP/TCircularBuffer.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// One channel of a delay bank: a ring of floats and its delay in samples (0 or
// less: no delay). A new line is one zero sample, cleared.
struct CDelayLine
{
    Core::TCircularBuffer<float> buffer{1};
    std::int32_t delay = 0;
    // Every element is 0 and the write index is 0.
    bool cleared = true;

    CDelayLine() { buffer.Fill(0.0F); }

    void Clear()
    {
        buffer.Fill(0.0F);
        cleared = true;
    }
};

} // namespace Orvex::Audio::DSP
