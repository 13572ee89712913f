#pragma once

namespace Orvex::System
{

// A unit of work that runs off the caller's thread when triggered.
class IWorkerTask
{
public:
    // Requests one run. Triggers that arrive before the run starts coalesce
    // into that run. May be called from any thread; never blocks.
    virtual void Trigger() = 0;
    virtual ~IWorkerTask() = default;
};

} // namespace Orvex::System
