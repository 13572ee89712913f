#pragma once

#include "Orvex/Core/ICommand.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

class IAppModelConnect;

// An action type registered by name with the model factory; Execute runs it.
class ICustomAction : public virtual Core::ICommand
{
public:
    // The log that Connect reports missing objects to; returns the previous one.
    virtual Core::IMessageLog* SetListener(Core::IMessageLog* log) = 0;
    // True when every object the action needs was found.
    virtual bool Connect(IAppModelConnect& model) = 0;
    // Forgets the resolved objects.
    virtual void Disconnect() = 0;
};

} // namespace Orvex::AppEngine
