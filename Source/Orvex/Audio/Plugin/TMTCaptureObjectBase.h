#pragma once

#include "Orvex/Audio/Plugin/MTCaptureValueKinds.h"
#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <memory>

namespace Orvex::Audio::Plugin
{

// What the plug-in's input and output objects share: the description, the
// capture state with its events, the value-changed event, and the lock they
// share with the internals (which may be null: no locking).
template <typename IInfo, typename CInfo>
class TMTCaptureObjectBase : public virtual TIConstCaptureValueFactory<typename TMTValueKind<IInfo>::ValueType, IInfo>,
                             public virtual Core::ICapture,
                             public virtual Core::ILock
{
public:
    TMTCaptureObjectBase(const TMTCaptureObjectBase&) = delete;
    TMTCaptureObjectBase& operator=(const TMTCaptureObjectBase&) = delete;

    const IInfo& GetInfo() const override { return m_info; }
    // The events are made on the first request of any (allocates); the
    // references live as the object.
    Core::IEventProvider& GetValueChangedEvent() const override { return GetEvents().valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return GetEvents().captureBegun; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return GetEvents().captureEnded; }
    bool IsCaptured() const override { return m_captured.load(); }

    // Any thread. Of two gestures beginning (or ending) together, only the one
    // that flips the flag fires. Events nobody asked for have no listener.
    void BeginCapture() override
    {
        if (m_captured.exchange(true))
            return;
        if (Events* events = m_events.load(std::memory_order_acquire))
            events->captureBegun.Notify();
    }

    void EndCapture() override
    {
        if (!m_captured.exchange(false))
            return;
        if (Events* events = m_events.load(std::memory_order_acquire))
            events->captureEnded.Notify();
    }

    void Lock() override
    {
        if (m_sharedLock != nullptr)
            m_sharedLock->Lock();
    }

    void Unlock() override
    {
        if (m_sharedLock != nullptr)
            m_sharedLock->Unlock();
    }

protected:
    // sharedLock: not owned, may be null.
    TMTCaptureObjectBase(const IInfo& info, Core::ILock* sharedLock) : m_sharedLock(sharedLock), m_info(info) {}
    ~TMTCaptureObjectBase() override { delete m_events.load(); }

    // Any thread; fires the value-changed event when anybody asked for it.
    void NotifyValueChanged() const
    {
        if (Events* events = m_events.load(std::memory_order_acquire))
            events->valueChanged.Notify();
    }

    Core::ILock* m_sharedLock;
    CInfo m_info;

private:
    // A plug-in has hundreds of these objects (an output text per parameter
    // field), and only those a GUI shows ever get a listener: the events are
    // made when first asked for. Nobody asked, nobody listens.
    struct Events
    {
        System::CMTEventProvider valueChanged;
        System::CMTEventProvider captureBegun;
        System::CMTEventProvider captureEnded;
    };

    Events& GetEvents() const
    {
        Events* events = m_events.load(std::memory_order_acquire);
        if (events != nullptr)
            return *events;
        auto made = std::make_unique<Events>();
        // Of two threads asking first, the one that loses takes the other's.
        if (m_events.compare_exchange_strong(events, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *events;
    }

    mutable std::atomic<Events*> m_events{nullptr};
    std::atomic<bool> m_captured{false};
};

} // namespace Orvex::Audio::Plugin
