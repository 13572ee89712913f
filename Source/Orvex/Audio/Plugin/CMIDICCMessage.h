#pragma once

#include "Orvex/Audio/Plugin/IMIDICCMessage.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>

namespace Orvex::Audio::Plugin
{

// The last control change with its changed and received events. The numbers
// are atomic so any thread may read them while one thread sets them; the
// events are locked providers (commands connect from any thread).
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    std::int32_t GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
    std::int32_t GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
    std::int32_t GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetReceivedEvent() override { return m_received; }

    void SetChannel(std::int32_t channel) override;
    void SetNumber(std::int32_t number) override;
    // The value alone (MIDI learn's editors set it with the other two).
    void SetValue(std::int32_t value);
    void SetMessage(const MIDICCValues& message, bool force) override;
    void CopyFrom(const IConstMIDICCMessage& other, bool force) override;

private:
    void SetOne(std::atomic<std::int32_t>& field, std::int32_t value);

    std::atomic<std::int32_t> m_channel{0};
    std::atomic<std::int32_t> m_number{0};
    std::atomic<std::int32_t> m_value{0};
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_received;
};

} // namespace Orvex::Audio::Plugin
