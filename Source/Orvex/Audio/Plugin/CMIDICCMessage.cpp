/*
 * Stores the numbers of a control change and reports it through two events. Every set raises the
 * received event, while the changed event fires only for a different number or, in SetMessage, by
 * force. The new numbers are stored first, so a command run by an event reads them.
 */
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"

namespace Orvex::Audio::Plugin
{

void CMIDICCMessage::SetOne(std::atomic<std::int32_t>& field, std::int32_t value)
{
    if (field.exchange(value, std::memory_order_relaxed) != value)
        m_changed.Notify();
    m_received.Notify();
}

void CMIDICCMessage::SetChannel(std::int32_t channel)
{
    SetOne(m_channel, channel);
}

void CMIDICCMessage::SetNumber(std::int32_t number)
{
    SetOne(m_number, number);
}

void CMIDICCMessage::SetValue(std::int32_t value)
{
    SetOne(m_value, value);
}

void CMIDICCMessage::SetMessage(const MIDICCValues& message, bool force)
{
    // Evaluate all three exchanges: every number must be stored.
    bool changed = m_channel.exchange(message.channel, std::memory_order_relaxed) != message.channel;
    changed = (m_number.exchange(message.number, std::memory_order_relaxed) != message.number) || changed;
    changed = (m_value.exchange(message.value, std::memory_order_relaxed) != message.value) || changed;
    // With 1, 7, 64 stored and the same three set again, changed is false and only force raises
    // the changed event.
    if (changed || force)
        m_changed.Notify();
    m_received.Notify();
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& other, bool force)
{
    SetMessage(MIDICCValues{other.GetChannel(), other.GetNumber(), other.GetValue()}, force);
}

} // namespace Orvex::Audio::Plugin
