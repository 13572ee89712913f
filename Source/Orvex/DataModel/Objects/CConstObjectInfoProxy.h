#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/CProxyLifeline.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <memory>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{

// The description of a model object that lives on another thread. A change
// of the target marks the proxy pending and announces itself once per change
// on the consumer's thread (at once on the target's thread without an update
// invoker); a read that finds the proxy pending copies name, comment and the
// metadata reference on the target's thread first, waiting. Reads of an
// unchanged proxy never leave the consumer's thread. An announcement that
// finds the change already read announces nothing.
//
// The metadata handed out is the target's own factory (not a copy). The
// target and both invokers must outlive the proxy.
class CConstObjectInfoProxy : public virtual IConstObjectInfo
{
public:
    CConstObjectInfoProxy(const IConstObjectInfo& target, System::IThreadInvoker* updateInvoker,
                          System::IThreadInvoker& attachInvoker);
    ~CConstObjectInfoProxy() override;

    CConstObjectInfoProxy(const CConstObjectInfoProxy&) = delete;
    CConstObjectInfoProxy& operator=(const CConstObjectInfoProxy&) = delete;

    const char* GetName() const override;
    const char* GetComment() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
    // Any thread may connect; notified on the consumer's thread.
    Core::IEventProvider& GetEventProvider() const override;

private:
    void OnTargetChanged();
    void NotifyIfPending();
    void Pull();
    void PullIfPending() const;

    const IConstObjectInfo& m_target;
    System::IThreadInvoker& m_attachInvoker;
    CObjectInfo m_local;
    System::IThreadInvoker* m_updateInvoker;
    mutable System::CMTEventProvider m_changed;
    std::atomic<bool> m_pending{true};
    Core::TCommand<CConstObjectInfoProxy> m_onTargetChanged{this, &CConstObjectInfoProxy::OnTargetChanged};
    Core::TCommand<CConstObjectInfoProxy> m_notify{this, &CConstObjectInfoProxy::NotifyIfPending};
    Core::TCommand<CConstObjectInfoProxy> m_pull{this, &CConstObjectInfoProxy::Pull};
    std::shared_ptr<CProxyLifeline> m_lifeline = std::make_shared<CProxyLifeline>();
    Core::ICommand* m_targetCommand;
    bool m_attached = false;
};

} // namespace Orvex::DataModel::Objects
