#pragma once

#include "Platform/PluginFormats/Vst3Processing.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDIEvent;
} // namespace Orvex::Audio::MIDI

namespace Orvex::Audio::VST3Host
{

// Conversions between our MIDI events and VST3 events, shared by the VST3
// host and the VST3 player. Real-time safe: no allocation, no lock. Our
// channels are 1..16, VST3's 0..15; time stamps are sample offsets.

// Notes and poly pressure become note and pressure events (velocity and
// pressure 0..1); controllers, program change, pitch bend (3 bytes) and
// channel pressure become legacy MIDI CC events. False for anything else
// (system messages), leaving vst3Event unspecified.
bool ToVST3Event(const MIDI::IConstMIDIEvent& event, Steinberg::Vst::Event& vst3Event);

// The 3-byte MIDI message of a VST3 note, poly pressure or legacy MIDI CC
// event at its sample offset; a channel outside 0..15 gives channel 1, a NaN
// velocity or pressure 0. False for an event without a MIDI counterpart,
// leaving event unspecified.
bool FromVST3Event(const Steinberg::Vst::Event& vst3Event, MIDI::IMIDIEvent& event);

// The controller a plug-in's MIDI mapping knows a channel message by, with
// its normalised value: a control change (3 bytes) is its number and
// data2 / 127, pitch bend kPitchBend on 0..16383 (the centre 8192 is
// 0.5000305), channel pressure kAfterTouch and data1 / 127. -1 for any other
// message.
std::int32_t GetMIDIControllerValue(const std::uint8_t* bytes, std::int32_t size, double& value);
// The speaker arrangement that stands for a number of channels; 0 or less
// gives none, 64 or more every speaker bit.
Steinberg::Vst::SpeakerArrangement GetDefaultSpeakerArrangement(std::int32_t channelsCount);

} // namespace Orvex::Audio::VST3Host
