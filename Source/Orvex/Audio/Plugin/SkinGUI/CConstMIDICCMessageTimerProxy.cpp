/*
 * Hands MIDI controller messages from the thread that raises the source's events over to the
 * timer's thread. A hook packs the source's three numbers into the stored word, raises its flag
 * and wakes the timer. The tick clears the flags, copies the stored word to the latched one, which
 * the getters unpack, and then notifies the listeners.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/System/ITimerProvider.h"

namespace Orvex::Audio::Plugin
{

namespace
{

constexpr std::uint64_t kFieldMask = 0xFFFF;

std::int32_t UnpackField(std::uint64_t word, int shift)
{
    // Going through a signed 16-bit type brings negative numbers back: -1 is packed as 0xFFFF and
    // would otherwise return as 65535.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((word >> shift) & kFieldMask));
}

} // namespace

std::uint64_t CConstMIDICCMessageTimerProxy::Pack(const MIDICCValues& values)
{
    // The mask keeps the sign bits of a negative number out of the neighbouring fields. Channel 1,
    // number 7 and value 100 give 0x0000006400070001.
    const auto field = [](std::int32_t number) { return static_cast<std::uint64_t>(number) & kFieldMask; };
    return field(values.channel) | (field(values.number) << 16) | (field(values.value) << 32);
}

MIDICCValues CConstMIDICCMessageTimerProxy::Unpack(std::uint64_t word)
{
    return MIDICCValues{UnpackField(word, 0), UnpackField(word, 16), UnpackField(word, 32)};
}

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                                             System::ITimerProvider& timerProvider)
    : m_source(source), m_timer(*this, &timerProvider, kDefaultRefreshTimeMs)
{
    // Both words are filled before the hooks are connected, so the getters have the source's
    // present message before the first tick.
    StoreSourceMessage();
    m_latched.store(m_stored.load());
    m_receivedHook = new Core::TCommand<CConstMIDICCMessageTimerProxy>(
        this, &CConstMIDICCMessageTimerProxy::OnSourceReceived);
    m_source.GetReceivedEvent().Connect(m_receivedHook);
    m_changedHook =
        new Core::TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged);
    m_source.GetChangedEvent().Connect(m_changedHook);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    // The source's locked events wait for a hook running on its thread.
    m_source.GetReceivedEvent().Disconnect(m_receivedHook, true);
    m_source.GetChangedEvent().Disconnect(m_changedHook, true);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(std::int32_t milliseconds)
{
    m_timer.Restart(milliseconds);
}

void CConstMIDICCMessageTimerProxy::StoreSourceMessage()
{
    // Read on the thread that set the message, right after it did.
    m_stored.store(Pack(MIDICCValues{m_source.GetChannel(), m_source.GetNumber(), m_source.GetValue()}),
                   std::memory_order_release);
}

void CConstMIDICCMessageTimerProxy::OnSourceReceived()
{
    // Stored before the flag is raised, so a tick that sees the flag finds this message or a newer
    // one. Waking the timer comes last, when there is work for it to find.
    StoreSourceMessage();
    m_receivedPending.store(true);
    m_timer.Wake();
}

void CConstMIDICCMessageTimerProxy::OnSourceChanged()
{
    StoreSourceMessage();
    m_changedPending.store(true);
    m_timer.Wake();
}

void CConstMIDICCMessageTimerProxy::OnTick()
{
    // Flags first: a message stored after them is latched now and announced
    // by the next tick, which at worst repeats it.
    const bool received = m_receivedPending.exchange(false, std::memory_order_acq_rel);
    const bool changed = m_changedPending.exchange(false, std::memory_order_acq_rel);
    m_latched.store(m_stored.load(std::memory_order_acquire), std::memory_order_release);
    if (received)
        m_received.Notify();
    if (changed)
        m_changed.Notify();
}

} // namespace Orvex::Audio::Plugin
