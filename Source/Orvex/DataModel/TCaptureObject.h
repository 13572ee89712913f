#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TLazyObject.h"

#include <atomic>

namespace Orvex::DataModel
{

// A model object holding one value of the kind selected by IInfo (include the
// kind's header, ParamCaptureKind.h and its siblings) together with its
// embedded info, and tracking whether a user gesture is in progress on it.
//
// Value-changed listeners hear a write only when the value changed by the
// kind's equality; the value-written event follows every SetValue, changed or
// not. Events run synchronously on the writing thread, inside the lock when
// there is one. The lock only serialises writes and the capture protocol; it
// does not make reads safe. The value-written and capture events are made on
// their first request (which allocates): a write or a capture transition
// before it has nobody to tell and allocates nothing.
template <typename IInfo, typename CInfo, typename TEventProvider = Core::CEventProvider>
class TCaptureObject : public virtual TICaptureObject<typename TCaptureKind<IInfo>::ValueType, IInfo>
{
public:
    using Kind = TCaptureKind<IInfo>;
    using ValueType = typename Kind::ValueType;
    using Holder = typename Kind::template Holder<TEventProvider>;

    // The lock is not owned and may be null.
    explicit TCaptureObject(Core::ILock* lock = nullptr) : m_info(Kind::template MakeInfo<CInfo>()), m_lock(lock)
    {
        // Nobody can listen yet, so this first (notifying) store is silent.
        m_value.SetValue(Kind::GetDefault(m_info));
    }

    TCaptureObject(const TCaptureObject&) = delete;
    TCaptureObject& operator=(const TCaptureObject&) = delete;

    // Stores without the store hook and without the value-written event.
    virtual void LockedSetValue(ValueType value)
    {
        LockGuard guard(m_lock);
        m_value.SetValue(value);
    }

    ValueType GetValue() const override { return m_value.GetValue(); }

    void SetValue(ValueType value) override
    {
        LockGuard guard(m_lock);
        StoreValue(value);
        NotifyIfMade(m_valueWritten);
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_value.GetValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture.Get(); }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture.Get(); }
    bool IsCaptured() const override { return m_captured; }

    void BeginCapture() override
    {
        LockGuard guard(m_lock);
        if (m_captured.exchange(true))
            return;
        NotifyIfMade(m_beginCapture);
    }

    void EndCapture() override
    {
        LockGuard guard(m_lock);
        if (!m_captured.exchange(false))
            return;
        NotifyIfMade(m_endCapture);
    }

    const IInfo& GetInfo() const override { return m_info; }
    // For the object's creator, which sets name, range, converters... before
    // use. Changing the info never touches the stored value.
    CInfo& GetEditableInfo() { return m_info; }

    char* GetValueAsString() const override { return Kind::ValueToString(m_info, m_value.GetValue()); }
    bool SetValueFromString(const char* text) override { return Kind::SetValueFromString(*this, text); }

    // Fires after every SetValue, whether or not the value changed.
    Core::IEventProvider& GetValueWrittenEvent() const { return m_valueWritten.Get(); }

protected:
    // The write hook of SetValue, called inside the lock.
    virtual void StoreValue(ValueType value) { m_value.SetValue(value); }

    Holder& GetHolder() { return m_value; }
    const Holder& GetHolder() const { return m_value; }
    // For objects that announce their sources' captures without being
    // captured themselves (formula objects). Never allocate.
    void NotifyBeginCapture() const { NotifyIfMade(m_beginCapture); }
    void NotifyEndCapture() const { NotifyIfMade(m_endCapture); }
    Core::ILock* GetLock() const { return m_lock; }

private:
    class LockGuard
    {
    public:
        explicit LockGuard(Core::ILock* lock) : m_lock(lock)
        {
            if (m_lock != nullptr)
                m_lock->Lock();
        }
        ~LockGuard()
        {
            if (m_lock != nullptr)
                m_lock->Unlock();
        }
        LockGuard(const LockGuard&) = delete;
        LockGuard& operator=(const LockGuard&) = delete;

    private:
        Core::ILock* m_lock;
    };

    CInfo m_info;
    Holder m_value;
    using LazyEvent = TLazyObject<TEventProvider>;

    static void NotifyIfMade(const LazyEvent& event)
    {
        if (TEventProvider* provider = event.Find())
            provider->Notify();
    }

    LazyEvent m_valueWritten;
    LazyEvent m_beginCapture;
    LazyEvent m_endCapture;
    // Atomic: other threads (proxies, timer proxies) read it without the lock.
    std::atomic<bool> m_captured{false};
    Core::ILock* m_lock;
};

} // namespace Orvex::DataModel
