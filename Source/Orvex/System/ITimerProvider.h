#pragma once

#include <cstdint>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::System
{

// Runs commands periodically on the provider's thread. A timer is identified
// by its command: starting the same command again restarts its timer.
class ITimerProvider
{
public:
    // From now on, runs the command about every periodMs milliseconds on the
    // provider's thread. The caller keeps ownership and keeps the command
    // alive until StopTimer.
    virtual void StartTimer(std::int32_t periodMs, Core::ICommand* command) = 0;
    // Stops the command's timer; when deleteCommand is true and the command is
    // not null, deletes it.
    virtual void StopTimer(Core::ICommand* command, bool deleteCommand) = 0;
    virtual ~ITimerProvider() = default;
};

} // namespace Orvex::System
