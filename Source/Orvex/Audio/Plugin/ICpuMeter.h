#pragma once

namespace Orvex::Audio::Plugin
{

// The DSP load of a plug-in instance: 1.0 means a block took as long as it
// lasts. Read from any thread; the values may lag one block.
class ICpuMeter
{
public:
    virtual double GetAverageLoad() const = 0;
    virtual double GetPeakLoad() const = 0;
    virtual ~ICpuMeter() = default;
};

} // namespace Orvex::Audio::Plugin
