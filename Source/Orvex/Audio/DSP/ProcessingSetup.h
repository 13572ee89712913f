#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP
{

// The set-up a filter receives with the sample rate.
struct ProcessingSetup
{
    // Bring every input of the filter back to its default after the setup.
    bool initialize = false;
    // Largest block, in samples (-1: unknown).
    std::int32_t maxBlockSize = -1;
    // Carried unchanged from the host's setup; the filter base does not read it.
    std::int32_t paramSlotsCount = 0;
    // Index into the process info's configurations; -1 for the main one.
    std::int32_t ioConfigIndex = -1;
    // Channels to process; negative means all of the selected configuration.
    std::int32_t inputsCount = -1;
    std::int32_t outputsCount = -1;
};

} // namespace Orvex::Audio::DSP
