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
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    // Made on first request (allocates); the reference lives as the object.
    Core::IEventProvider& GetBeginCaptureEvent() const override { return GetCaptureEvents().begun; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return GetCaptureEvents().ended; }
    bool IsCaptured() const override { return m_captured.load(); }

    // Any thread. Of two gestures beginning (or ending) together, only the one
    // that flips the flag fires. Events nobody asked for have no listener.
    void BeginCapture() override
    {
        if (m_captured.exchange(true))
            return;
        if (CaptureEvents* events = m_captureEvents.load(std::memory_order_acquire))
            events->begun.Notify();
    }

    void EndCapture() override
    {
        if (!m_captured.exchange(false))
            return;
        if (CaptureEvents* events = m_captureEvents.load(std::memory_order_acquire))
            events->ended.Notify();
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
    ~TMTCaptureObjectBase() override { delete m_captureEvents.load(); }

    Core::ILock* m_sharedLock;
    CInfo m_info;
    mutable System::CMTEventProvider m_valueChanged;

private:
    // A plug-in has hundreds of these objects, and only those a GUI shows
    // ever get a gesture listener: the pair is made when first asked for.
    struct CaptureEvents
    {
        System::CMTEventProvider begun;
        System::CMTEventProvider ended;
    };

    CaptureEvents& GetCaptureEvents() const
    {
        CaptureEvents* events = m_captureEvents.load(std::memory_order_acquire);
        if (events != nullptr)
            return *events;
        auto made = std::make_unique<CaptureEvents>();
        // Of two threads asking first, the one that loses takes the other's.
        if (m_captureEvents.compare_exchange_strong(events, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *events;
    }

    mutable std::atomic<CaptureEvents*> m_captureEvents{nullptr};
    std::atomic<bool> m_captured{false};
};

} // namespace Orvex::Audio::Plugin
