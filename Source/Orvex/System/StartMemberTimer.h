#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/System/ITimerProvider.h"

#include <cstdint>

namespace Orvex::System
{

// Starts a timer that calls a member function of the owner and returns its
// command: the owner keeps it and later gives it to StopTimer with delete.
template <typename T>
Core::ICommand* StartMemberTimer(ITimerProvider& provider, std::int32_t periodMs, T* owner, void (T::*method)())
{
    Core::ICommand* command = new Core::TCommand<T>(owner, method);
    provider.StartTimer(periodMs, command);
    return command;
}

} // namespace Orvex::System
