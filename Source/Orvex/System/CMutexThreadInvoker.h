#pragma once

#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::Core
{
class ILock;
}

namespace Orvex::System
{

// Runs every command at once on the calling thread while holding one
// re-entrant lock, so objects that share the lock see the commands one at a
// time. Invoke and InvokeAsync behave alike; both block while another thread
// holds the lock and always succeed. IsCurrentThread is always true: any
// thread may stand for this invoker.
class CMutexThreadInvoker : public virtual IThreadInvoker
{
public:
    CMutexThreadInvoker() = default;
    ~CMutexThreadInvoker() override = default;

    CMutexThreadInvoker(const CMutexThreadInvoker&) = delete;
    CMutexThreadInvoker& operator=(const CMutexThreadInvoker&) = delete;

    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    bool IsCurrentThread() override { return true; }

    // The lock taken around every command; lives as long as this invoker.
    Core::ILock& GetLock() { return m_lock; }

private:
    CCriticalSection m_lock;
};

} // namespace Orvex::System
