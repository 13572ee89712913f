#pragma once

namespace Orvex::Core
{

// An action without argument, run by event providers, invokers and timers.
class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() = default;
};

} // namespace Orvex::Core
