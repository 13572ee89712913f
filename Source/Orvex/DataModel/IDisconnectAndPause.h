#pragma once

#include "Orvex/Core/IDisconnect.h"

namespace Orvex::DataModel
{

// An object bound to others that can also be held still: while paused it
// ignores what it is bound to, and resuming brings it back in step.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void Pause(bool paused) = 0;
};

} // namespace Orvex::DataModel
