#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/CProxyLifeline.h"
#include "Orvex/DataModel/InfoEvents.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObjectProxy.h"
#include "Orvex/DataModel/TObjectValue.h"
#include "Orvex/DataModel/TargetThreadCall.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <memory>

namespace Orvex::DataModel
{

namespace ProxyDetail
{

// Whether the local holder already holds a value equal to v.
template <typename TV, typename TE, typename TQ>
bool HoldsEqual(const Core::TValue<TV, TE, TQ>& holder, TV value)
{
    return holder.IsAssigned() && holder.IsEqual(value);
}

template <typename U, typename TE, typename TQ>
bool HoldsEqual(const TObjectValue<U, TE, TQ>& holder, const U& value)
{
    return holder.IsAssigned() && holder.IsEqual(&value);
}

} // namespace ProxyDetail

// The read-only multi-thread proxy of a capture object (TIConstObject is the
// target's read-only capture interface, CInfo the description class of the
// local copy). The consumer keeps local copies of the value, description and
// text; the target's events only set flags and queue an Update on the
// consumer's thread (the update invoker); the copies are taken lazily, on the
// target's thread (the attach invoker, waiting), by the first read after a
// change. So a read of an unchanged proxy takes no lock and never calls the
// target, and ten target changes before the consumer runs give one
// notification and one copy.
//
// Without an update invoker the proxy works in pull mode: GetValue and
// GetValueAsString announce pending changes on the reader's thread, and
// IsCaptured publishes capture transitions there.
//
// Threads: Update, SetUpdatesEnabled, the reads and the proxy's own events
// belong to the consumer's thread; the constructor and destructor connect to and
// disconnect from the target on the attach invoker's thread. The target and
// both invokers must outlive the proxy; updates still queued when it goes do
// nothing. Reads return pointers and references into the proxy's own copies,
// valid until the next change of the copy.
template <typename TIConstObject, typename CInfo>
class TConstCaptureObjectMTProxy
    : public virtual TIConstCaptureObjectProxy<typename TIConstObject::ValueType, typename TIConstObject::InfoType>
{
public:
    using T = typename TIConstObject::ValueType;
    using IInfo = typename TIConstObject::InfoType;
    using Kind = TCaptureKind<IInfo>;
    using Holder = typename Kind::template Holder<Core::CEventProvider>;

    // The target must not be null; the update invoker may be.
    TConstCaptureObjectMTProxy(const TIConstObject* target, System::IThreadInvoker* updateInvoker,
                               System::IThreadInvoker* attachInvoker)
        : m_updateInvoker(updateInvoker), m_attachInvoker(*attachInvoker), m_info(Kind::template MakeInfo<CInfo>()),
          m_pullMode(updateInvoker == nullptr), m_target(*target)
    {
        // Something to hand out even when the attach cannot run.
        m_value.SetValue(Kind::GetDefault(m_info));
        m_handlers[0] = new CLifelineCommand(m_lifeline, m_onBeginCapture);
        m_handlers[1] = new CLifelineCommand(m_lifeline, m_onEndCapture);
        m_handlers[2] = new CLifelineCommand(m_lifeline, m_onValueChanged);
        m_handlers[3] = new CLifelineCommand(m_lifeline, m_onInfoChanged);
        m_attached = RunOnTargetThread(m_attachInvoker, [this] { Attach(); });
    }

    ~TConstCaptureObjectMTProxy() override
    {
        const bool detached = !m_attached || RunOnTargetThread(m_attachInvoker, [this] {
            m_target.GetBeginCaptureEvent().DisconnectAll(m_handlers[0]);
            m_target.GetEndCaptureEvent().DisconnectAll(m_handlers[1]);
            m_target.GetValueChangedEvent().DisconnectAll(m_handlers[2]);
            m_target.GetInfo().GetEventProvider().DisconnectAll(m_handlers[3]);
        });
        m_lifeline->Cut();
        ReleaseTargetCommands(detached, m_handlers, 4);
    }

    TConstCaptureObjectMTProxy(const TConstCaptureObjectMTProxy&) = delete;
    TConstCaptureObjectMTProxy& operator=(const TConstCaptureObjectMTProxy&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }

    T GetValue() const override
    {
        auto& self = Mutable();
        if (m_pullMode)
            self.Update();
        self.PullIfPending(self.m_valuePending, self.m_pullValue);
        return m_value.GetValue();
    }

    const IInfo& GetInfo() const override
    {
        auto& self = Mutable();
        if (m_pullMode)
            self.PullIfPending(self.m_infoPending, self.m_pullInfo);
        return m_info;
    }

    char* GetValueAsString() const override
    {
        auto& self = Mutable();
        if (m_pullMode)
            self.Update();
        self.PullIfPending(self.m_textPending, self.m_pullText);
        return CoreUtilities::CopyString(m_text.GetString());
    }

    bool IsCaptured() const override
    {
        if (m_pullMode)
            Mutable().PublishCaptureState();
        return m_published.load();
    }

    // No lock is held here or around a pull: the consumer's thread may wait
    // in a pull while a window invoker runs what other threads send it, and
    // a lock held across that wait would order itself against theirs.
    void Update() override
    {
        if (!m_updatesEnabled.load())
            return;
        if (m_valueNotificationPending.exchange(false))
            m_valueChanged.Notify();
        if (m_infoNotificationPending.exchange(false))
        {
            PullIfPending(m_infoPending, m_pullInfo);
            NotifyInfoChanged(m_info);
        }
    }

    void SetUpdatesEnabled(bool enabled) override { m_updatesEnabled.store(enabled); }

protected:
    TConstCaptureObjectMTProxy& Mutable() const { return const_cast<TConstCaptureObjectMTProxy&>(*this); }

    // Caller's thread: the pull runs on the target's thread, waiting, when the
    // flag is set and updates are enabled; nothing is touched otherwise.
    void PullIfPending(std::atomic<bool>& pending, Core::ICommand& pull)
    {
        if (pending.load() && m_updatesEnabled.load())
            m_attachInvoker.Invoke(&pull, false);
    }

    // Writer's thread: copies a target change not read yet before a write.
    void PullValueIfPending() { PullIfPending(m_valuePending, m_pullValue); }

    System::IThreadInvoker& GetAttachInvoker() { return m_attachInvoker; }
    Holder& GetLocalValue() { return m_value; }
    Core::CCharString& GetLocalText() { return m_text; }
    std::atomic<bool>& ValuePending() { return m_valuePending; }
    std::atomic<bool>& TextPending() { return m_textPending; }
    std::atomic<bool>& PublishedCapture() { return m_published; }
    std::atomic<System::IThreadInvoker*>& UpdateInvoker() { return m_updateInvoker; }
    void NotifyValueChanged() { m_valueChanged.Notify(); }
    void NotifyCapture(bool captured) { captured ? m_beginCapture.Notify() : m_endCapture.Notify(); }

private:
    // Target's thread.
    void Attach()
    {
        m_target.GetBeginCaptureEvent().Connect(*m_handlers[0]);
        m_target.GetEndCaptureEvent().Connect(*m_handlers[1]);
        m_target.GetValueChangedEvent().Connect(*m_handlers[2]);
        m_target.GetInfo().GetEventProvider().Connect(*m_handlers[3]);
        PullValue();
        PullInfo();
        const bool captured = m_target.IsCaptured();
        m_published.store(captured);
        m_targetCaptured.store(captured);
    }

    // Target's thread. Each flag is cleared before its copy, so a change made
    // while copying marks the proxy again.
    void PullValue()
    {
        m_valuePending.store(false);
        m_value.SetValue(m_target.GetValue());
    }

    void PullText()
    {
        m_textPending.store(false);
        char* text = m_target.GetValueAsString();
        m_text = text != nullptr ? text : "";
        delete[] text;
    }

    void PullInfo()
    {
        m_infoPending.store(false);
        SetInfoEventsEnabled(m_info, false);
        const IInfo& info = m_target.GetInfo();
        m_info.CopyFrom(info);
        m_info.SetMetadata(info.GetMetadata(), false);
        SetInfoEventsEnabled(m_info, true);
    }

    // Consumer's thread (posted), or the reader's in pull mode.
    void PublishCaptureState()
    {
        const bool captured = m_targetCaptured.load();
        if (m_published.exchange(captured) != captured)
            NotifyCapture(captured);
    }

    void Post(Core::ICommand& command)
    {
        if (System::IThreadInvoker* invoker = m_updateInvoker.load())
            invoker->InvokeAsync(new CLifelineCommand(m_lifeline, command), true);
    }

    // Target's thread, inside the target's notifications: flags only.
    void OnTargetValueChanged()
    {
        m_valuePending.store(true);
        m_textPending.store(true);
        m_valueNotificationPending.store(true);
        Post(m_update);
    }

    void OnTargetInfoChanged()
    {
        m_infoPending.store(true);
        m_infoNotificationPending.store(true);
        Post(m_update);
    }

    void OnTargetBeginCapture()
    {
        m_targetCaptured.store(true);
        if (!m_published.load())
            Post(m_publish);
    }

    void OnTargetEndCapture()
    {
        m_targetCaptured.store(false);
        if (m_published.load())
            Post(m_publish);
    }

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    // Nulled by a push while the target echoes the write.
    std::atomic<System::IThreadInvoker*> m_updateInvoker;
    System::IThreadInvoker& m_attachInvoker;
    Holder m_value;
    CInfo m_info;
    std::atomic<bool> m_valuePending{true};
    std::atomic<bool> m_infoPending{true};
    std::atomic<bool> m_textPending{true};
    std::atomic<bool> m_valueNotificationPending{false};
    std::atomic<bool> m_infoNotificationPending{false};
    std::atomic<bool> m_published{false};
    std::atomic<bool> m_targetCaptured{false};
    std::atomic<bool> m_updatesEnabled{true};
    const bool m_pullMode;
    Core::CCharString m_text;
    const TIConstObject& m_target;
    Core::TCommand<TConstCaptureObjectMTProxy> m_update{this, &TConstCaptureObjectMTProxy::UpdateCommand};
    Core::TCommand<TConstCaptureObjectMTProxy> m_publish{this, &TConstCaptureObjectMTProxy::PublishCaptureState};
    Core::TCommand<TConstCaptureObjectMTProxy> m_pullValue{this, &TConstCaptureObjectMTProxy::PullValue};
    Core::TCommand<TConstCaptureObjectMTProxy> m_pullText{this, &TConstCaptureObjectMTProxy::PullText};
    Core::TCommand<TConstCaptureObjectMTProxy> m_pullInfo{this, &TConstCaptureObjectMTProxy::PullInfo};
    Core::TCommand<TConstCaptureObjectMTProxy> m_onBeginCapture{this,
                                                                &TConstCaptureObjectMTProxy::OnTargetBeginCapture};
    Core::TCommand<TConstCaptureObjectMTProxy> m_onEndCapture{this, &TConstCaptureObjectMTProxy::OnTargetEndCapture};
    Core::TCommand<TConstCaptureObjectMTProxy> m_onValueChanged{this,
                                                                &TConstCaptureObjectMTProxy::OnTargetValueChanged};
    Core::TCommand<TConstCaptureObjectMTProxy> m_onInfoChanged{this, &TConstCaptureObjectMTProxy::OnTargetInfoChanged};
    std::shared_ptr<CProxyLifeline> m_lifeline = std::make_shared<CProxyLifeline>();
    // Connected to the target's begin-capture, end-capture, value-changed and
    // description-changed events.
    Core::ICommand* m_handlers[4] = {};
    bool m_attached = false;

    // Not a virtual call: a queued update may run while a derived part is
    // already being destroyed on another thread.
    void UpdateCommand() { TConstCaptureObjectMTProxy::Update(); }
};

} // namespace Orvex::DataModel
