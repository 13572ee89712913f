/*
 * Mirrors a description that lives on another thread. A change event on the target only sets a
 * pending flag and passes a notification on; the copying waits until a getter finds the flag set,
 * runs Pull through the attach invoker and then reads the local copy. Commands passed to the
 * target and the update invoker are wrapped with a shared lifeline, which the destructor cuts.
 */
#include "Orvex/DataModel/Objects/CConstObjectInfoProxy.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/InfoEvents.h"
#include "Orvex/DataModel/TargetThreadCall.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::DataModel::Objects
{

CConstObjectInfoProxy::CConstObjectInfoProxy(const IConstObjectInfo& target, System::IThreadInvoker* updateInvoker,
                                             System::IThreadInvoker& attachInvoker)
    : m_target(target), m_attachInvoker(attachInvoker), m_updateInvoker(updateInvoker),
      m_targetCommand(new CLifelineCommand(m_lifeline, m_onTargetChanged))
{
    // Connected before the first copy, so no change can slip in between the two unnoticed.
    m_attached = RunOnTargetThread(m_attachInvoker, [this] {
        m_target.GetEventProvider().Connect(*m_targetCommand);
        Pull();
    });
}

CConstObjectInfoProxy::~CConstObjectInfoProxy()
{
    // An attach that did not succeed leaves nothing to disconnect and counts as detached.
    const bool detached = !m_attached || RunOnTargetThread(m_attachInvoker, [this] {
        m_target.GetEventProvider().DisconnectAll(m_targetCommand);
    });
    // Cut while the members still exist: the wrapped commands refer to m_onTargetChanged and
    // m_notify, which die with the proxy.
    m_lifeline->Cut();
    ReleaseTargetCommands(detached, &m_targetCommand, 1);
}

const char* CConstObjectInfoProxy::GetName() const
{
    PullIfPending();
    return m_local.GetName();
}

const char* CConstObjectInfoProxy::GetComment() const
{
    PullIfPending();
    return m_local.GetComment();
}

const Runtime::IClonableNamedObjectsFactory* CConstObjectInfoProxy::GetMetadata() const
{
    PullIfPending();
    return m_local.GetMetadata();
}

Core::IEventProvider& CConstObjectInfoProxy::GetEventProvider() const
{
    return m_changed;
}

void CConstObjectInfoProxy::OnTargetChanged()
{
    // Set before notifying, because a listener may read at once and would otherwise get the old
    // copy.
    m_pending.store(true);
    if (m_updateInvoker == nullptr)
        m_changed.Notify();
    else
        m_updateInvoker->InvokeAsync(new CLifelineCommand(m_lifeline, m_notify), true);
}

void CConstObjectInfoProxy::NotifyIfPending()
{
    if (m_pending.load())
        m_changed.Notify();
}

void CConstObjectInfoProxy::Pull()
{
    // Cleared first: a change made while copying marks the proxy again.
    m_pending.store(false);
    SetInfoEventsEnabled(m_local, false);
    m_local.AssignNames(m_target);
    m_local.SetMetadata(m_target.GetMetadata(), false);
    SetInfoEventsEnabled(m_local, true);
}

void CConstObjectInfoProxy::PullIfPending() const
{
    // The cast is needed because m_pull is const inside a const method, while the invoker takes a
    // mutable command.
    if (m_pending.load())
        m_attachInvoker.Invoke(const_cast<Core::TCommand<CConstObjectInfoProxy>*>(&m_pull), false);
}

} // namespace Orvex::DataModel::Objects
