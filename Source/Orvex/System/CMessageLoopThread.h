#pragma once

#include "Orvex/System/CMessageLoop.h"

namespace Orvex::System
{

// A message loop that runs from its construction, at the process's default
// priority. Owner classes share one through TSingletonInstance.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread();
    // Stops the loop before this class is torn down, so no command sees the
    // object half-destroyed.
    ~CMessageLoopThread() override;
};

} // namespace Orvex::System
