#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/ITimerProvider.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Orvex::System
{

class IThreadInvoker;

// A timer provider whose timers are scheduled by a base provider on its
// thread and run on the thread of a target invoker. While the target thread
// is busy, a timer keeps at most one run waiting there: up to 16 ticks in a
// row are dropped, and the 17th posts again.
//
// StartTimer and StopTimer may be called from any thread; StopTimer and the
// destructor wait for a run of the timer in progress on the target thread
// (from inside that run they return at once). While they wait they serve the
// synchronous calls made to the calling thread (see CServingWait), since the
// run may be making one: no lock is held while a user's command runs.
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    // The tick of one timer on the base thread.
    class CThreadSyncCommandAdapter : public virtual Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Core::ICommand* command, CTimerWithThreadSynchronization* owner);

        CThreadSyncCommandAdapter(const CThreadSyncCommandAdapter&) = delete;
        CThreadSyncCommandAdapter& operator=(const CThreadSyncCommandAdapter&) = delete;

        // Base thread: posts one run of the user's command to the target
        // unless one is still waiting there.
        void Execute() override;
        // Target thread: the posted run is about to start.
        void MarkIdle();

    private:
        Core::ICommand* m_command;
        CTimerWithThreadSynchronization* m_owner;
        bool m_idle;
        CCriticalSection m_lock;
        std::int32_t m_skippedTicks;
    };

    // Neither the base provider nor the target invoker is owned; both outlive
    // this object.
    CTimerWithThreadSynchronization(ITimerProvider* baseProvider, IThreadInvoker* targetInvoker);
    // Stops every timer at the base provider. Runs already posted to the
    // target thread do nothing once this object is gone.
    ~CTimerWithThreadSynchronization() override;

    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;

    // The user's command is not owned; null is ignored.
    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override;
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

private:
    struct SLink;
    class CPostedTick;

    // Target thread, under the link's lock: the user's command to run, or
    // null when its timer was stopped meanwhile.
    Core::ICommand* BeginTick(Core::ICommand* command);
    void PostTick(Core::ICommand* command);

    ITimerProvider* m_baseProvider;
    IThreadInvoker* m_targetInvoker;
    // Guarded by the link's lock.
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_adapters;
    // Shared with the runs posted to the target, which outlive this object
    // when the target drops or delays them.
    std::shared_ptr<SLink> m_link;
};

} // namespace Orvex::System
