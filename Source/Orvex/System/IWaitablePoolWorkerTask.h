#pragma once

#include "Orvex/System/IPoolWorkerTask.h"

namespace Orvex::System
{

class IWaitablePoolWorkerTask : public virtual IPoolWorkerTask
{
public:
    // Blocks without limit until a run of the task has finished, and consumes
    // that completion: several runs before one wait count as one.
    virtual void WaitDone() = 0;
};

} // namespace Orvex::System
