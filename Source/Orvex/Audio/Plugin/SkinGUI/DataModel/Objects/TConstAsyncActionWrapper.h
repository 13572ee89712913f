#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CActionInfo.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <memory>

namespace Orvex::DataModel::Objects
{

// An action whose work runs later on the invoker's thread. Execute only posts
// (any thread, never blocks); the action is busy from the first request to
// the run of the last. A capture that was open when a request came in stays
// open until that request's work has run, so the changes it makes report
// inside the user's gesture. Requests still queued when the action is
// destroyed do nothing when they arrive.
template <class T>
class TConstAsyncActionWrapper : public virtual IConstAction
{
public:
    using Method = void (T::*)();
    using EnabledGetter = bool (T::*)() const;
    using EnabledEventGetter = Core::IEventProvider& (T::*)();

    TConstAsyncActionWrapper(System::IThreadInvoker* invoker, T* target, Method member,
                             EnabledGetter enabledGetter = nullptr, EnabledEventGetter enabledEventGetter = nullptr,
                             Core::ICapture* capture = nullptr)
        : m_invoker(invoker), m_member(target, member), m_target(target), m_enabledGetter(enabledGetter),
          m_enabledEventGetter(enabledEventGetter), m_relay(this, &TConstAsyncActionWrapper::RelayEnabled),
          m_capture(capture)
    {
        m_link->action = this;
        if (m_enabledEventGetter != nullptr && m_target != nullptr)
            (m_target->*m_enabledEventGetter)().Connect(m_relay);
    }
    ~TConstAsyncActionWrapper() override
    {
        m_link->action = nullptr;
        if (m_enabledEventGetter != nullptr && m_target != nullptr)
            (m_target->*m_enabledEventGetter)().DisconnectAll(&m_relay);
        while (m_holds.load() > 0 && m_capture != nullptr)
        {
            --m_holds;
            m_capture->EndCapture();
        }
    }
    TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
    TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;

    CActionInfo& GetActionInfo() { return m_info; }
    // The stored flag, the answer when no enabled getter was given.
    void SetEnabled(bool enabled)
    {
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        m_enabledChanged.Notify();
    }
    int GetPendingCount() const { return m_pending.load(); }

    // IConstEnable
    bool IsEnabled() const override
    {
        if (m_enabledGetter != nullptr && m_target != nullptr)
            return (m_target->*m_enabledGetter)();
        return m_enabled;
    }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    // IConstAction: busy while requests are pending.
    bool IsExecuting() const override { return m_pending.load() != 0; }
    Core::IEventProvider& GetExecutingEvent() const override { return m_busyChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }

    void Execute() override
    {
        if (++m_pending == 1)
            m_busyChanged.Notify();
        if (m_capture != nullptr && m_capture->IsCaptured())
        {
            m_capture->BeginCapture();
            ++m_holds;
        }
        if (m_invoker == nullptr || !m_invoker->InvokeAsync(new CRun(m_link), true))
            Run();
    }

protected:
    virtual void AfterRun() {}
    virtual void Finished() {}

private:
    struct SLink
    {
        TConstAsyncActionWrapper* action = nullptr;
    };
    // What the invoker holds instead of the action.
    class CRun : public Core::ICommand
    {
    public:
        explicit CRun(std::shared_ptr<SLink> link) : m_link(std::move(link)) {}
        void Execute() override
        {
            if (m_link->action != nullptr)
                m_link->action->Run();
        }

    private:
        std::shared_ptr<SLink> m_link;
    };

    void Run()
    {
        m_member.Execute();
        if (--m_pending == 0)
            m_busyChanged.Notify();
        AfterRun();
        if (m_capture != nullptr && m_holds.load() > 0)
        {
            --m_holds;
            m_capture->EndCapture();
        }
        Finished();
    }
    void RelayEnabled() { m_enabledChanged.Notify(); }

    CActionInfo m_info;
    System::IThreadInvoker* m_invoker;
    Core::TCommand<T> m_member;
    T* m_target;
    EnabledGetter m_enabledGetter;
    EnabledEventGetter m_enabledEventGetter;
    mutable Core::CEventProvider m_enabledChanged;
    mutable Core::CEventProvider m_busyChanged;
    Core::TCommand<TConstAsyncActionWrapper> m_relay;
    bool m_enabled = true;
    Core::ICapture* m_capture;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_holds{0};
    std::shared_ptr<SLink> m_link = std::make_shared<SLink>();
};

} // namespace Orvex::DataModel::Objects
