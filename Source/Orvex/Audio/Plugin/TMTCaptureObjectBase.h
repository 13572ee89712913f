#pragma once

#include "Orvex/Audio/Plugin/MTCaptureValueKinds.h"
#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/DataModel/TLazyObject.h"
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
    Core::IEventProvider& GetValueChangedEvent() const override { return m_events.Get().valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_events.Get().captureBegun; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_events.Get().captureEnded; }
    bool IsCaptured() const override { return m_captured.load(); }

    // Any thread. Of two gestures beginning (or ending) together, only the one
    // that flips the flag fires. Events nobody asked for have no listener.
    void BeginCapture() override
    {
        if (m_captured.exchange(true))
            return;
        if (Events* events = m_events.Find())
            events->captureBegun.Notify();
    }

    void EndCapture() override
    {
        if (!m_captured.exchange(false))
            return;
        if (Events* events = m_events.Find())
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
    ~TMTCaptureObjectBase() override = default;

    // Any thread; fires the value-changed event when anybody asked for it.
    void NotifyValueChanged() const
    {
        if (Events* events = m_events.Find())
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

    DataModel::TLazyObject<Events> m_events;
    std::atomic<bool> m_captured{false};
};

} // namespace Orvex::Audio::Plugin
