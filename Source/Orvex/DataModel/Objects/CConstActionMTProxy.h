#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CProxyLifeline.h"
#include "Orvex/DataModel/Objects/CActionInfo.h"
#include "Orvex/DataModel/Objects/IConstActionProxy.h"

#include <atomic>
#include <memory>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{

// An action that lives on another thread, used from the consumer's thread
// (typically a button on the GUI thread). The enabled state, description and
// executing state are local copies read without locks; Execute runs the
// action on its own thread while the consumer waits.
//
// Changes of the action's enabled state and description are sent to the
// consumer's thread (the action's thread waits until Update has copied them
// back), executions the action starts itself are posted as begin and end.
// So both invokers must let a waiting thread run what is sent to it (window
// invokers do; with a mutex invoker everything runs on one thread).
//
// The proxy takes the action's enabled state when it attaches. The action
// and both invokers must outlive the proxy; begin and end commands still
// queued when it goes do nothing.
class CConstActionMTProxy : public virtual IConstActionProxy
{
public:
    CConstActionMTProxy(const IConstAction& target, System::IThreadInvoker* updateInvoker,
                        System::IThreadInvoker& attachInvoker);
    ~CConstActionMTProxy() override;

    CConstActionMTProxy(const CConstActionMTProxy&) = delete;
    CConstActionMTProxy& operator=(const CConstActionMTProxy&) = delete;

    bool IsEnabled() const override { return m_enabled.load(); }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    bool IsExecuting() const override { return m_count.load() != 0; }
    Core::IEventProvider& GetExecutingEvent() const override { return m_executing; }
    // The local copy; its metadata is the action's own factory.
    const IConstActionInfo& GetInfo() const override { return m_info; }

    // Consumer's thread. Nothing while the local enabled copy is false.
    void Execute() override;
    // Consumer's thread: copies a pending enabled state or description.
    void Update() override;
    // Consumer's thread. While disabled, Update copies nothing and changes
    // stay pending; Execute is not stopped.
    void SetUpdatesEnabled(bool enabled) override;

private:
    // Consumer's thread (posted).
    void OnBegin();
    void OnEnd();
    // Action's thread.
    void PullInfo();
    void PullEnabled();
    void RunAction();
    void OnTargetExecuting();
    void OnTargetEnabledChanged();
    void OnTargetInfoChanged();
    // Action's thread: has the consumer's thread run Update, waiting.
    void SendUpdate();
    // Update without a virtual call, for the commands that may run on another
    // thread while the proxy goes.
    void UpdateCommand() { CConstActionMTProxy::Update(); }

    CActionInfo m_info;
    const IConstAction& m_target;
    System::IThreadInvoker* m_updateInvoker;
    System::IThreadInvoker& m_attachInvoker;
    mutable Core::CEventProvider m_enabledChanged;
    mutable Core::CEventProvider m_executing;
    std::atomic<bool> m_enabled{true};
    std::atomic<int> m_count{0};
    std::atomic<bool> m_selfExecuting{false};
    std::atomic<bool> m_updatesEnabled{true};
    std::atomic<bool> m_infoPending{false};
    std::atomic<bool> m_enabledPending{false};

    Core::TCommand<CConstActionMTProxy> m_begin{this, &CConstActionMTProxy::OnBegin};
    Core::TCommand<CConstActionMTProxy> m_end{this, &CConstActionMTProxy::OnEnd};
    Core::TCommand<CConstActionMTProxy> m_update{this, &CConstActionMTProxy::UpdateCommand};
    Core::TCommand<CConstActionMTProxy> m_pullInfo{this, &CConstActionMTProxy::PullInfo};
    Core::TCommand<CConstActionMTProxy> m_pullEnabled{this, &CConstActionMTProxy::PullEnabled};
    Core::TCommand<CConstActionMTProxy> m_execute{this, &CConstActionMTProxy::RunAction};
    Core::TCommand<CConstActionMTProxy> m_onExecuting{this, &CConstActionMTProxy::OnTargetExecuting};
    Core::TCommand<CConstActionMTProxy> m_onEnabled{this, &CConstActionMTProxy::OnTargetEnabledChanged};
    Core::TCommand<CConstActionMTProxy> m_onInfo{this, &CConstActionMTProxy::OnTargetInfoChanged};
    std::shared_ptr<CProxyLifeline> m_lifeline = std::make_shared<CProxyLifeline>();
    // Connected to the action's executing, enabled-changed and info events.
    Core::ICommand* m_targetCommands[3];
    bool m_attached = false;
};

} // namespace Orvex::DataModel::Objects
