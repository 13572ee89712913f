#pragma once

namespace Orvex::Audio::MIDIIO
{

class IMIDISystem;

// The process-wide MIDI system (over PortMidi), built not initialised on
// first call and terminated at exit; an installed test system instead when
// one is set. GUI thread.
IMIDISystem& MIDISystemInstance();

// Installs a system for the engine's tests (not owned; null restores the
// process-wide one).
void SetMIDISystemForTests(IMIDISystem* system);

} // namespace Orvex::Audio::MIDIIO
