#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CProxyLifeline.h"
#include "Orvex/System/CMTEventProvider.h"

#include <memory>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel
{

// An event source that mirrors another one living on another thread. Each
// notification of the target gives one notification of this provider: at
// once when there is no update invoker or the target notifies on the update
// invoker's own thread, otherwise on the update invoker's thread through a
// posted command. Consumers connect and disconnect from any thread.
//
// The constructor connects to the target on the attach invoker's thread and
// the destructor disconnects there (both waiting), so the target and both
// invokers must outlive the proxy. Notifications already posted when the
// proxy goes do nothing when they run.
class CEventProviderMTProxy : public System::CMTEventProvider
{
public:
    CEventProviderMTProxy(Core::IEventProvider& target, System::IThreadInvoker* updateInvoker,
                          System::IThreadInvoker& attachInvoker);
    ~CEventProviderMTProxy() override;

    CEventProviderMTProxy(const CEventProviderMTProxy&) = delete;
    CEventProviderMTProxy& operator=(const CEventProviderMTProxy&) = delete;

private:
    // Target's thread, inside the target's notification.
    void Relay();
    void NotifyConsumers();

    System::IThreadInvoker& m_attachInvoker;
    System::IThreadInvoker* m_updateInvoker;
    Core::IEventProvider& m_target;
    Core::TCommand<CEventProviderMTProxy> m_relay{this, &CEventProviderMTProxy::Relay};
    Core::TCommand<CEventProviderMTProxy> m_notify{this, &CEventProviderMTProxy::NotifyConsumers};
    std::shared_ptr<CProxyLifeline> m_lifeline = std::make_shared<CProxyLifeline>();
    // Connected to the target; runs the relay through the lifeline.
    Core::ICommand* m_targetCommand;
    bool m_attached = false;
};

} // namespace Orvex::DataModel
