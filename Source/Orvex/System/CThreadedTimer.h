#pragma once

#include "Orvex/Core/IEnable.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/CTimerWithThreadSynchronization.h"
#include "Orvex/System/ITimerProvider.h"

#include <atomic>

namespace Orvex::System
{

class IThreadInvoker;

// Precise timers that run on a target thread: a private message loop
// schedules them and the target invoker runs them (see
// CTimerWithThreadSynchronization). Disabling stops the loop: the timers stay
// registered but do not tick until it is enabled again.
//
// Timers may be started and stopped from any thread; SetEnabled and the
// destructor belong to the owner's thread.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // The target invoker is not owned and outlives this object.
    CThreadedTimer(IThreadInvoker* targetInvoker, bool enabled);
    // Stops the loop thread first, then forgets every timer.
    ~CThreadedTimer() override;

    CThreadedTimer(const CThreadedTimer&) = delete;
    CThreadedTimer& operator=(const CThreadedTimer&) = delete;

    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override;
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

    bool IsEnabled() const override { return m_enabled.load(); }
    // Notified on the thread that calls SetEnabled.
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    void SetEnabled(bool enabled) override;

    IThreadInvoker* GetTargetInvoker() const { return m_targetInvoker; }

private:
    IThreadInvoker* m_targetInvoker;
    CMessageLoop m_loop;
    CTimerWithThreadSynchronization m_synchronizedProvider;
    std::atomic<bool> m_enabled;
    mutable CMTEventProvider m_enabledChanged;
};

} // namespace Orvex::System
