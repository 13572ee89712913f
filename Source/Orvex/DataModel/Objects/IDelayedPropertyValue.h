#pragma once

#include "Orvex/Core/TIArgCommand.h"

namespace Orvex::Core
{
class IDisconnect;
}

namespace Orvex::DataModel::Objects
{

class IDynamicPropertyValue;

// The side of a property value that finishes loading after it was created (a
// hosted plug-in loading in the background). A value answers it through
// GetObject with Runtime::GUIDs::Interface::IDelayedPropertyValue.
class IDelayedPropertyValue
{
public:
    // While connected, the value may execute the handler once, from any
    // thread, with a new value that the handler then owns. The caller owns the
    // returned connection; deleting it ends the connection.
    virtual Core::IDisconnect* ConnectHandler(Core::TIArgCommand<IDynamicPropertyValue*>& handler) = 0;
    virtual bool IsLoading() const = 0;
    virtual ~IDelayedPropertyValue() = default;
};

} // namespace Orvex::DataModel::Objects
