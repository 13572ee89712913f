/*
 * Passes a target's notifications on in two steps, Relay on the target's thread and
 * NotifyConsumers for this provider's own consumers. Commands for both steps share one lifeline,
 * which the destructor cuts.
 */
#include "Orvex/DataModel/CEventProviderMTProxy.h"

#include "Orvex/DataModel/TargetThreadCall.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::DataModel
{

CEventProviderMTProxy::CEventProviderMTProxy(Core::IEventProvider& target, System::IThreadInvoker* updateInvoker,
                                             System::IThreadInvoker& attachInvoker)
    : m_attachInvoker(attachInvoker), m_updateInvoker(updateInvoker), m_target(target),
      m_targetCommand(new CLifelineCommand(m_lifeline, m_relay))
{
    m_attached = RunOnTargetThread(m_attachInvoker, [this] { m_target.Connect(*m_targetCommand); });
}

CEventProviderMTProxy::~CEventProviderMTProxy()
{
    // If the constructor's connect call reported false, nothing is disconnected and the command
    // counts as detached.
    const bool detached =
        !m_attached || RunOnTargetThread(m_attachInvoker, [this] { m_target.DisconnectAll(m_targetCommand); });
    // Commands still queued share the lifeline and refer to m_notify, so it must be cut before the
    // proxy's members are destroyed.
    m_lifeline->Cut();
    ReleaseTargetCommands(detached, &m_targetCommand, 1);
}

void CEventProviderMTProxy::Relay()
{
    if (m_updateInvoker == nullptr || m_updateInvoker->IsCurrentThread())
    {
        NotifyConsumers();
        return;
    }
    m_updateInvoker->InvokeAsync(new CLifelineCommand(m_lifeline, m_notify), true);
}

void CEventProviderMTProxy::NotifyConsumers()
{
    // Not a virtual call: a posted notification may run on the consumer's
    // thread while the proxy is being destroyed on another.
    System::CMTEventProvider::Notify();
}

} // namespace Orvex::DataModel
