#pragma once

namespace Orvex::Audio::DSP
{

// An output refresh flag: whether a refresh of the output values is due, its
// reset, and the refresh rate.
class IOutputDataSync
{
public:
    virtual bool IsDue() const = 0;
    virtual void Reset() = 0;
    // Refreshes per second; 0 makes every test due.
    virtual void SetRate(double rate) = 0;
    virtual double GetRate() const = 0;
    virtual ~IOutputDataSync() = default;
};

} // namespace Orvex::Audio::DSP
