#pragma once

#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/TICaptureObjectProxy.h"
#include "Orvex/DataModelProxies/TConstCaptureObjectMTProxy.h"

#include <type_traits>

namespace Orvex::DataModel
{

// The writable multi-thread proxy of a capture object: the read-only proxy
// of the target's read-only side plus writes, which run synchronously on the
// target's thread (the attach invoker).
//
// SetValue announces a change once, on the writer's thread, and the target's
// echo of the write queues nothing (the update invoker is held back while the
// target writes); a write equal to the local copy announces nothing but still
// reaches the target. A write whose push could not run (the attach invoker
// lost its thread) leaves the local copy as it was, announces nothing, and
// the next read copies the target again. SetValueFromString leaves the value
// to the target: the change comes back as an ordinary update.
template <typename TIObject, typename TIConstObject, typename CInfo>
class TCaptureObjectMTProxy
    : public TConstCaptureObjectMTProxy<TIConstObject, CInfo>,
      public virtual TICaptureObjectProxy<typename TIConstObject::ValueType, typename TIConstObject::InfoType>
{
public:
    using Base = TConstCaptureObjectMTProxy<TIConstObject, CInfo>;
    using T = typename Base::T;

    TCaptureObjectMTProxy(TIObject* target, System::IThreadInvoker* updateInvoker,
                          System::IThreadInvoker* attachInvoker)
        : Base(target, updateInvoker, attachInvoker), m_target(*target)
    {
    }

    // Writer's thread.
    void SetValue(T value) override
    {
        this->PullValueIfPending();
        const bool changed = !ProxyDetail::HoldsEqual(this->GetLocalValue(), value);
        m_pushed = false;
        m_pushArgument = &value;
        this->GetAttachInvoker().Invoke(&m_pushValue, false);
        m_pushArgument = nullptr;
        if (!m_pushed)
        {
            this->ValuePending().store(true);
            return;
        }
        if (changed)
            this->NotifyValueChanged();
    }

    bool SetValueFromString(const char* text) override
    {
        this->GetLocalText() = text != nullptr ? text : "";
        m_pushed = false;
        m_textAccepted = false;
        this->GetAttachInvoker().Invoke(&m_pushText, false);
        if (!m_pushed)
            this->TextPending().store(true);
        return m_textAccepted;
    }

    void BeginCapture() override { Capture(true); }
    void EndCapture() override { Capture(false); }

private:
    using ValuePointer = std::add_pointer_t<std::remove_reference_t<T>>;

    // Target's thread, the writer waiting. The local copy takes what the
    // target holds after the write, not the value written: a change made
    // meanwhile (a listener of the target moving it on, queueing nothing while
    // the update invoker is held back) is not lost. The flag is cleared before
    // that copy, so a change from here on marks the proxy again.
    void PushValue()
    {
        System::IThreadInvoker* invoker = this->UpdateInvoker().exchange(nullptr);
        m_target.SetValue(*m_pushArgument);
        this->UpdateInvoker().store(invoker);
        this->ValuePending().store(false);
        this->GetLocalValue().SetValue(m_target.GetValue());
        m_pushed = true;
    }

    void PushText()
    {
        this->TextPending().store(true);
        m_textAccepted = m_target.SetValueFromString(this->GetLocalText().GetString());
        m_pushed = true;
    }

    void Capture(bool captured)
    {
        const bool before = this->PublishedCapture().exchange(captured);
        TIObject& target = m_target;
        const bool ran = RunOnTargetThread(this->GetAttachInvoker(), [&target, captured] {
            Core::ICapture& capture = target;
            captured ? capture.BeginCapture() : capture.EndCapture();
        });
        if (!ran)
            this->PublishedCapture().store(before);
        else if (before != captured)
            this->NotifyCapture(captured);
    }

    TIObject& m_target;
    // The value being written, valid while the writer waits for the push.
    ValuePointer m_pushArgument = nullptr;
    bool m_pushed = false;
    bool m_textAccepted = false;
    Core::TCommand<TCaptureObjectMTProxy> m_pushValue{this, &TCaptureObjectMTProxy::PushValue};
    Core::TCommand<TCaptureObjectMTProxy> m_pushText{this, &TCaptureObjectMTProxy::PushText};
};

} // namespace Orvex::DataModel
