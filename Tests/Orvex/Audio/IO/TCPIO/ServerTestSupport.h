#pragma once

// Shared by the server and send filter tests: Stream messages as a sender
// builds them, and a notify target that test threads wait on.
#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/IO/TCPIO/CAudioDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CMIDIDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/IWorkerTask.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace NetworkTests
{

struct SStreamPacket
{
    double rate = 48000.0;
    std::int32_t channels = 2;
    std::int32_t samples = 480;
    // Sample k of channel c is (c + 1) * 0.001 * (k + 1).
    std::vector<Orvex::Audio::MIDI::CMIDIEvent> events;
    bool sendName = false;
    // Writes "sendName" even when it is false (otherwise only when true).
    bool writeSendName = false;
    const char* client = "sender";
};

inline bool EncodeStreamPacket(const SStreamPacket& packet, Orvex::Audio::IO::TCPIO::FrameBuffer& frame)
{
    namespace TCPIO = Orvex::Audio::IO::TCPIO;
    Orvex::Audio::CAudioData audio(packet.rate, packet.samples, packet.channels);
    for (std::int32_t c = 0; c < packet.channels; ++c)
    {
        float* samples = audio.GetStream(c).GetWriteSamples();
        for (std::int32_t k = 0; k < packet.samples; ++k)
            samples[k] = static_cast<float>(c + 1) * 0.001F * static_cast<float>(k + 1);
    }
    Orvex::Audio::MIDI::CBufferMIDITarget midi(static_cast<std::int32_t>(packet.events.size()) + 1);
    for (const Orvex::Audio::MIDI::CMIDIEvent& event : packet.events)
        midi.ReceiveEvent(event);
    Orvex::Serialization::CMemDataObject message;
    message.WriteString("msgType", "Stream");
    message.WriteString("client", packet.client);
    if (packet.sendName || packet.writeSendName)
        message.WriteBool("sendName", packet.sendName);
    TCPIO::CAudioDataSerializer audioWriter(&audio, false);
    TCPIO::CMIDIDataSerializer midiWriter(midi);
    return message.WriteObject("audio", audioWriter) && message.WriteObject("midi", midiWriter) &&
           TCPIO::EncodeMessage(message, frame);
}

// Counts triggers; tests wait for a count with a generous bound.
class CTriggerLatch : public Orvex::System::IWorkerTask
{
public:
    void Trigger() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }

    bool WaitFor(int count, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_count >= count; });
    }

    int Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

} // namespace NetworkTests
