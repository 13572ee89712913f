#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AngelScript
{
class asIScriptEngine;
class CScriptArray;
} // namespace AngelScript
namespace Orvex::Audio::DSP
{
class ITransportInfo;
}

// The types a DSP script sees: MidiEvent, MidiQueue, TransportInfo and
// BlockData, registered in a script engine before the script is compiled.
// Their memory layouts are fixed (the native module records use the same).
namespace PluginsFilters::ScriptApi
{

// A MIDI event: four raw bytes, a time stamp and a reference count, also the
// element layout inside a MidiQueue.
struct MidiEvent
{
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;
    std::uint8_t byte2 = 0;
    std::uint8_t byte3 = 0;
    double timeStamp = 0.0;
    std::int32_t refCount = 1;
};
static_assert(offsetof(MidiEvent, byte0) == 0 && offsetof(MidiEvent, byte3) == 3, "MidiEvent bytes");
static_assert(offsetof(MidiEvent, timeStamp) == 8, "MidiEvent time stamp");
static_assert(offsetof(MidiEvent, refCount) == 16, "MidiEvent reference count");

// A growable array of events stored inline. Filling and emptying it within
// its reserved capacity allocates nothing (audio thread).
class MidiQueue
{
public:
    // Reserves room for that many events; not on the audio thread.
    void Reserve(std::uint32_t capacity) { m_events.reserve(capacity); }
    std::uint32_t GetLength() const { return static_cast<std::uint32_t>(m_events.size()); }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_events.capacity()); }
    // New events hold zero bytes and time stamp 0; the storage is kept.
    void SetLength(std::uint32_t length);
    // Null for an index not below the length.
    MidiEvent* At(std::uint32_t index);
    // Appends a copy of the event's bytes and time stamp.
    void Push(const MidiEvent& event);
    void Assign(const MidiQueue& other);

private:
    std::vector<MidiEvent> m_events;
};

// One block as a script sees it: seven pointer-sized slots.
struct BlockData
{
    AngelScript::CScriptArray* samples = nullptr;
    std::uint32_t samplesToProcess = 0;
    const MidiQueue* inputMidiEvents = nullptr;
    MidiQueue* outputMidiEvents = nullptr;
    const AngelScript::CScriptArray* beginParamValues = nullptr;
    const AngelScript::CScriptArray* endParamValues = nullptr;
    const Orvex::Audio::DSP::ITransportInfo* transport = nullptr;
};
static_assert(sizeof(BlockData) == 7 * sizeof(void*), "BlockData slots");
static_assert(offsetof(BlockData, samplesToProcess) == 1 * sizeof(void*), "BlockData samplesToProcess");
static_assert(offsetof(BlockData, inputMidiEvents) == 2 * sizeof(void*), "BlockData inputMidiEvents");
static_assert(offsetof(BlockData, outputMidiEvents) == 3 * sizeof(void*), "BlockData outputMidiEvents");
static_assert(offsetof(BlockData, beginParamValues) == 4 * sizeof(void*), "BlockData beginParamValues");
static_assert(offsetof(BlockData, endParamValues) == 5 * sizeof(void*), "BlockData endParamValues");
static_assert(offsetof(BlockData, transport) == 6 * sizeof(void*), "BlockData transport");

// Each registers one type in the engine, in the native or the generic
// calling convention as the engine library allows. Failures show as compile
// errors of scripts that use the type. Call in this order.
void RegisterMidiEvent(AngelScript::asIScriptEngine* engine);
void RegisterMidiQueue(AngelScript::asIScriptEngine* engine);
// Registers TransportInfo first, which BlockData refers to.
void RegisterBlockData(AngelScript::asIScriptEngine* engine);
void RegisterTransportInfo(AngelScript::asIScriptEngine* engine);

} // namespace PluginsFilters::ScriptApi
