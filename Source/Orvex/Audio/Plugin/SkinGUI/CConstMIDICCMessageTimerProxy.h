#pragma once

#include "Orvex/Audio/Plugin/IConstMIDICCMessage.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/System/CQuietTimer.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::Audio::Plugin
{

// Repeats the plug-in's last MIDI message on a GUI timer: its events reach
// their commands on the timer provider's thread, at most once each per
// period (received before changed), however many messages came between.
//
// The source's events may be raised on any thread (the internals' timer
// thread). There the hooks only store the message as one atomic word and raise
// an atomic flag: no lock, no allocation. Each tick takes the flags by
// exchange and latches the last stored message before it notifies, so the
// getters answer one message, the same one throughout a notification: a
// learn step never pairs one message's channel with the next one's number.
// The source and the timer provider must outlive the proxy.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage,
                                      public virtual Core::IRefreshTime,
                                      private System::CQuietTimer::IOwner
{
public:
    static constexpr std::int32_t kDefaultRefreshTimeMs = 50;

    CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source, System::ITimerProvider& timerProvider);
    ~CConstMIDICCMessageTimerProxy() override;

    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;

    // The message as latched by the last tick (or at construction). Any thread.
    std::int32_t GetChannel() const override { return Latched().channel; }
    std::int32_t GetNumber() const override { return Latched().number; }
    std::int32_t GetValue() const override { return Latched().value; }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetReceivedEvent() override { return m_received; }

    // Restarts the timer with the period, also when it is unchanged.
    void SetRefreshTime(std::int32_t milliseconds) override;
    std::int32_t GetRefreshTime() override { return m_timer.GetPeriodMs(); }

    // Lets the timer stop while no message comes (see CQuietTimer); the
    // invoker runs on the timer provider's thread. Right after construction.
    void SetResumeInvoker(System::IThreadInvoker* invoker) { m_timer.SetResumeInvoker(invoker); }
    bool IsParked() const { return m_timer.IsParked(); }

    // Channel, number and value in one word; each keeps its low 16 bits,
    // which hold every MIDI number.
    static std::uint64_t Pack(const MIDICCValues& values);
    static MIDICCValues Unpack(std::uint64_t word);

private:
    MIDICCValues Latched() const { return Unpack(m_latched.load(std::memory_order_acquire)); }
    void StoreSourceMessage();
    void OnSourceReceived();
    void OnSourceChanged();
    bool HasWork() const override { return m_receivedPending.load() || m_changedPending.load(); }
    void OnTick() override;

    Core::CEventProvider m_changed;
    Core::CEventProvider m_received;
    std::atomic<bool> m_receivedPending{false};
    std::atomic<bool> m_changedPending{false};
    // Written by the hooks on the source's thread.
    std::atomic<std::uint64_t> m_stored{0};
    // Written by the tick only.
    std::atomic<std::uint64_t> m_latched{0};
    IConstMIDICCMessage& m_source;
    Core::ICommand* m_receivedHook = nullptr;
    Core::ICommand* m_changedHook = nullptr;
    System::CQuietTimer m_timer;
};

} // namespace Orvex::Audio::Plugin
