#pragma once

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// The I/O configuration a plug-in instance runs, by its index in the
// instance's process description (-1: chosen from the host's channels). Read
// from any thread; set from the GUI thread, never the audio thread: a change
// prepares the filter again, waiting for the block in progress. No event: a
// reader that follows it polls.
class IIOConfigurationSelection
{
public:
    virtual std::int32_t GetSelectedIOConfiguration() const = 0;
    virtual void SetSelectedIOConfiguration(std::int32_t index) = 0;
    virtual ~IIOConfigurationSelection() = default;
};

} // namespace Orvex::Audio::Plugin
