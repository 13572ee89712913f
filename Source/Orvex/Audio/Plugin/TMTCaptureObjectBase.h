#pragma once

#include "Orvex/Audio/Plugin/MTCaptureValueKinds.h"
#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>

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
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_captureBegun; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_captureEnded; }
    bool IsCaptured() const override { return m_captured.load(); }

    // Any thread. Of two gestures beginning (or ending) together, only the one
    // that flips the flag fires.
    void BeginCapture() override
    {
        if (m_captured.exchange(true))
            return;
        m_captureBegun.Notify();
    }

    void EndCapture() override
    {
        if (!m_captured.exchange(false))
            return;
        m_captureEnded.Notify();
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

    Core::ILock* m_sharedLock;
    CInfo m_info;
    mutable System::CMTEventProvider m_valueChanged;

private:
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
    std::atomic<bool> m_captured{false};
};

} // namespace Orvex::Audio::Plugin
