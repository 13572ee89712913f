#pragma once

#include "Orvex/System/IWorkerTask.h"

namespace Orvex::System
{

// A task of a worker pool: it runs at most once per trigger and never
// concurrently with itself.
class IPoolWorkerTask : public virtual IWorkerTask
{
public:
    // When a run is pending, takes it from the pool and runs the task now on
    // the calling thread, first waiting for a run in progress on a worker.
    // True when it ran. May be called from any thread.
    virtual bool RunIfPending() = 0;
};

} // namespace Orvex::System
