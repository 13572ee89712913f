#pragma once

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::System
{

// Runs commands on the thread it stands for (a GUI thread, a dedicated thread,
// a message loop, or the caller's thread under a lock). Every operation may be
// called from any thread unless an implementation says otherwise.
//
// deleteAfter = true hands the command over: the invoker deletes it after it
// ran, or when it drops it unrun (also when the call fails). With false the
// caller keeps ownership and keeps the command alive until it has run.
class IThreadInvoker
{
public:
    // Runs the command on the invoker's thread and blocks until it ran; on
    // that thread itself it runs at once. True when the command ran.
    virtual bool Invoke(Core::ICommand* command, bool deleteAfter) = 0;
    // Has the command run on the invoker's thread later and returns without
    // waiting for it (some invokers run it at once when called on their own
    // thread). True when the command was accepted.
    virtual bool InvokeAsync(Core::ICommand* command, bool deleteAfter) = 0;
    // True when the caller is on the invoker's thread.
    virtual bool IsCurrentThread() = 0;
    virtual ~IThreadInvoker() = default;
};

} // namespace Orvex::System
