#pragma once

// A VST 2 host's callback that records what an effect asks of it. It answers
// version 2400 (or what the test sets), "sendVstTimeInfo" when told to, and a
// fixed time info. Recording never allocates once the host is made, so it
// can serve blocks under the allocation counter. It knows only Vst2.h.
#include "Platform/PluginFormats/Vst2.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace VSTTesting
{

struct HostCall
{
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0F;
    std::thread::id thread;
};

class CRecordingHost
{
public:
    static constexpr std::size_t kRoom = 1 << 16;

    CRecordingHost()
    {
        m_calls.reserve(kRoom);
        m_midi.reserve(kRoom);
        timeInfo.samplePos = 4800.0;
        timeInfo.sampleRate = 48000.0;
        timeInfo.ppqPos = 2.0;
        timeInfo.tempo = 120.0;
        timeInfo.barStartPos = 0.0;
        timeInfo.timeSigNumerator = 3;
        timeInfo.timeSigDenominator = 4;
        timeInfo.smpteFrameRate = kVstSmpte25fps;
        timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
        Current() = this;
    }
    ~CRecordingHost()
    {
        if (Current() == this)
            Current() = nullptr;
    }
    CRecordingHost(const CRecordingHost&) = delete;
    CRecordingHost& operator=(const CRecordingHost&) = delete;

    // The host the callback records into.
    static CRecordingHost*& Current()
    {
        static CRecordingHost* current = nullptr;
        return current;
    }

    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        CRecordingHost* host = Current();
        return host != nullptr ? host->Answer(opcode, index, value, ptr, opt) : 0;
    }

    std::vector<HostCall> Calls(VstInt32 opcode) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<HostCall> found;
        for (const HostCall& call : m_calls)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }
    // Every call, in the order the effect made them.
    std::vector<HostCall> All() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int Count(VstInt32 opcode) const { return static_cast<int>(Calls(opcode).size()); }
    // Waits (bounded by the event, at most `timeout`) until `opcode` was
    // called `count` times; true when it was.
    bool WaitFor(VstInt32 opcode, int count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            int seen = 0;
            for (const HostCall& call : m_calls)
                seen += call.opcode == opcode ? 1 : 0;
            return seen >= count;
        });
    }
    // The MIDI events the effect sent, in order.
    std::vector<VstMidiEvent> Midi() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_midi;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
        m_midi.clear();
        m_keptPerOpcode.fill(0);
    }

    VstInt32 version = kVstVersion;
    bool sendsTimeInfo = true;
    bool givesTime = true;
    VstTimeInfo timeInfo{};

private:
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            std::size_t& kept = KeptOf(opcode);
            if (m_calls.size() < kRoom && kept < kRoomPerOpcode)
            {
                m_calls.push_back(HostCall{opcode, index, value, opt, std::this_thread::get_id()});
                ++kept;
            }
            if (opcode == audioMasterProcessEvents && ptr != nullptr)
            {
                const auto* events = static_cast<const VstEvents*>(ptr);
                const VstEvent* const* slots = events->events;
                for (VstInt32 i = 0; i < events->numEvents && m_midi.size() < kRoom; ++i)
                    if (slots[i] != nullptr && slots[i]->type == kVstMidiType)
                        m_midi.push_back(*reinterpret_cast<const VstMidiEvent*>(slots[i]));
            }
        }
        m_changed.notify_all();
        switch (opcode)
        {
        case audioMasterVersion:
            return version;
        case audioMasterCanDo:
            return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sendVstTimeInfo") == 0 && sendsTimeInfo
                       ? 1
                       : 0;
        case audioMasterGetTime:
            return givesTime ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
        case audioMasterProcessEvents:
        case audioMasterIOChanged:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterWantMidi:
            return 1;
        default:
            return 0;
        }
    }

    // A call that every block makes (the time info) fills only its share:
    // blocks run nonstop by a test would otherwise take the whole room
    // within a fraction of a second, and the rarer call the test waits for
    // would find none left.
    static constexpr std::size_t kRoomPerOpcode = kRoom / 4;
    static constexpr std::size_t kCountedOpcodes = 64;

    // m_mutex held. Opcodes past the counted ones share the last count.
    std::size_t& KeptOf(VstInt32 opcode)
    {
        const std::size_t slot = opcode >= 0 ? static_cast<std::size_t>(opcode) : kCountedOpcodes - 1;
        return m_keptPerOpcode[slot < kCountedOpcodes ? slot : kCountedOpcodes - 1];
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HostCall> m_calls;
    std::array<std::size_t, kCountedOpcodes> m_keptPerOpcode{};
    std::vector<VstMidiEvent> m_midi;
};

// A host event list with room for `count` MIDI events.
class CHostEvents
{
public:
    explicit CHostEvents(std::size_t count)
        : m_storage(sizeof(VstEvents) + sizeof(VstEvent*) * count), m_midi(count)
    {
    }
    VstEvents* List() { return reinterpret_cast<VstEvents*>(m_storage.data()); }
    // Event i: status, data bytes, offset.
    void Set(std::size_t i, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, VstInt32 deltaFrames)
    {
        VstMidiEvent& event = m_midi[i];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        event.deltaFrames = deltaFrames;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        Slots()[i] = reinterpret_cast<VstEvent*>(&event);
        if (List()->numEvents < static_cast<VstInt32>(i + 1))
            List()->numEvents = static_cast<VstInt32>(i + 1);
    }
    void SetNull(std::size_t i)
    {
        Slots()[i] = nullptr;
        if (List()->numEvents < static_cast<VstInt32>(i + 1))
            List()->numEvents = static_cast<VstInt32>(i + 1);
    }
    // The list is longer than its declared two slots.
    VstEvent** Slots() { return List()->events; }

private:
    // From operator new: aligned for the list record.
    std::vector<unsigned char> m_storage;
    std::vector<VstMidiEvent> m_midi;
};

} // namespace VSTTesting
