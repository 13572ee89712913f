#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP::Filters
{

struct PeakMeterSettings
{
    std::int32_t channelsCount = 1;
    // Lowest value shown, dB.
    double floor = -60.0;
    // Largest "Peak" and "Peak Hold", dB.
    double peakCeiling = 0.0;
    // Largest "Peak Max", dB.
    double peakMaxCeiling = 0.0;
    // The outputs are private output parameters instead of output parameters.
    bool privateOutputs = false;
    // Meter only blocks whose outputs are observed.
    bool onlyWhenObserved = true;
};

} // namespace Orvex::Audio::DSP::Filters
