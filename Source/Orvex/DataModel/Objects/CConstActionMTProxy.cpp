/*
 * Mirrors an action of another thread for its consumer. Enabled and description changes raise a
 * pending flag on the action's thread and have the consumer run Update, which calls back to pull
 * the copies; executions the action starts itself are posted as begin and end. Execute goes the
 * other way and waits for the action. Both paths share m_count, and the executing event fires when
 * it leaves or reaches zero.
 */
#include "Orvex/DataModel/Objects/CConstActionMTProxy.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/InfoEvents.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/TargetThreadCall.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::DataModel::Objects
{

CConstActionMTProxy::CConstActionMTProxy(const IConstAction& target, System::IThreadInvoker* updateInvoker,
                                         System::IThreadInvoker& attachInvoker)
    : m_target(target), m_updateInvoker(updateInvoker), m_attachInvoker(attachInvoker)
{
    m_targetCommands[0] = new CLifelineCommand(m_lifeline, m_onExecuting);
    m_targetCommands[1] = new CLifelineCommand(m_lifeline, m_onEnabled);
    m_targetCommands[2] = new CLifelineCommand(m_lifeline, m_onInfo);
    m_attached = RunOnTargetThread(m_attachInvoker, [this] {
        // Connected before the first copies are taken, so no change falls between the copy and the
        // connection.
        m_target.GetExecutingEvent().Connect(*m_targetCommands[0]);
        m_target.GetEnabledChangedEvent().Connect(*m_targetCommands[1]);
        m_target.GetInfo().GetEventProvider().Connect(*m_targetCommands[2]);
        PullInfo();
        // Taking the enabled state here (not only from the first change on)
        // keeps a proxy of a disabled action from executing it.
        PullEnabled();
        m_count.store(m_target.IsExecuting() ? 1 : 0);
    });
    if (m_count.load() != 0)
        m_executing.Notify();
}

CConstActionMTProxy::~CConstActionMTProxy()
{
    const bool detached = !m_attached || RunOnTargetThread(m_attachInvoker, [this] {
        m_target.GetExecutingEvent().DisconnectAll(m_targetCommands[0]);
        m_target.GetEnabledChangedEvent().DisconnectAll(m_targetCommands[1]);
        m_target.GetInfo().GetEventProvider().DisconnectAll(m_targetCommands[2]);
    });
    // Cut before the members are destroyed, so commands still queued no longer reach them.
    m_lifeline->Cut();
    ReleaseTargetCommands(detached, m_targetCommands, 3);
}

void CConstActionMTProxy::Execute()
{
    if (!m_enabled.load())
        return;
    // If the action is already running by itself, the count goes from 1 to 2 and back, and no
    // event fires here.
    if (m_count.fetch_add(1) == 0)
        m_executing.Notify();
    m_attachInvoker.Invoke(&m_execute, false);
    if (m_count.fetch_sub(1) == 1)
        m_executing.Notify();
}

void CConstActionMTProxy::Update()
{
    // No lock is held across the pulls: this thread may wait in them while a
    // window invoker runs what other threads send it, and a lock held across
    // that wait would order itself against theirs.
    if (!m_updatesEnabled.load())
        return;
    if (m_enabledPending.load())
    {
        const bool before = m_enabled.load();
        // Only PullEnabled clears the flag, so the change stays pending if the call does not run.
        // Two quick toggles end at the old value and fire nothing.
        if (m_attachInvoker.Invoke(&m_pullEnabled, false) && m_enabled.load() != before)
            m_enabledChanged.Notify();
    }
    // Checked again because a listener of the event above may have disabled updates.
    if (m_infoPending.load() && m_updatesEnabled.load())
    {
        if (m_attachInvoker.Invoke(&m_pullInfo, false))
            NotifyInfoChanged(m_info);
    }
}

void CConstActionMTProxy::SetUpdatesEnabled(bool enabled)
{
    m_updatesEnabled.store(enabled);
}

void CConstActionMTProxy::OnBegin()
{
    if (m_count.fetch_add(1) == 0)
        m_executing.Notify();
}

void CConstActionMTProxy::OnEnd()
{
    // A proxy made while the action ran may see an end without its begin.
    int count = m_count.load();
    // A failed exchange reloads count, so the loop never takes the counter below zero. Afterwards
    // count holds the value before the decrement, and 1 means the last execution ended.
    while (count > 0 && !m_count.compare_exchange_weak(count, count - 1))
    {
    }
    if (count == 1)
        m_executing.Notify();
}

void CConstActionMTProxy::PullInfo()
{
    // Cleared before the read, so a change that comes later raises it again.
    m_infoPending.store(false);
    // The copy is made on the action's thread, so its events are held back and Update notifies on
    // the consumer's.
    SetInfoEventsEnabled(m_info, false);
    const IConstActionInfo& info = m_target.GetInfo();
    m_info.AssignNames(info);
    m_info.SetMetadata(info.GetMetadata(), false);
    SetInfoEventsEnabled(m_info, true);
}

void CConstActionMTProxy::PullEnabled()
{
    m_enabledPending.store(false);
    m_enabled.store(m_target.IsEnabled());
}

void CConstActionMTProxy::RunAction()
{
    // Execute already counts this run; the flag keeps OnTargetExecuting from posting it a second
    // time.
    m_selfExecuting.store(true);
    const_cast<IConstAction&>(m_target).Execute();
    m_selfExecuting.store(false);
}

void CConstActionMTProxy::OnTargetExecuting()
{
    if (m_updateInvoker == nullptr || m_selfExecuting.load())
        return;
    // Read now, as the action's state may have changed by the time the posted command runs.
    Core::ICommand& relay = m_target.IsExecuting() ? static_cast<Core::ICommand&>(m_begin) : m_end;
    m_updateInvoker->InvokeAsync(new CLifelineCommand(m_lifeline, relay), true);
}

void CConstActionMTProxy::OnTargetEnabledChanged()
{
    m_enabledPending.store(true);
    SendUpdate();
}

void CConstActionMTProxy::OnTargetInfoChanged()
{
    m_infoPending.store(true);
    SendUpdate();
}

void CConstActionMTProxy::SendUpdate()
{
    // The pending flag stays set, so the consumer can still fetch the change by calling Update
    // itself.
    if (m_updateInvoker == nullptr)
        return;
    CLifelineCommand update(m_lifeline, m_update);
    m_updateInvoker->Invoke(&update, false);
}

} // namespace Orvex::DataModel::Objects
