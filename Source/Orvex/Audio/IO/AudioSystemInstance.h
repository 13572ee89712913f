#pragma once

namespace Orvex::Audio::IO
{

class CNetworkAudioSubSystem;
class IAudioSystem;

// The process-wide audio system (over PortAudio), built not initialised on
// first call and destroyed at exit; an installed test system instead when
// one is set. GUI thread.
IAudioSystem& AudioSystemInstance();

// The process-wide network audio sub-system, built on first call with its
// one device; an installed test sub-system instead when one is set.
CNetworkAudioSubSystem& NetworkAudioSubSystemInstance();

// Installs a system for the engine's tests (not owned; null restores the
// process-wide one).
void SetAudioSystemForTests(IAudioSystem* system);
void SetNetworkAudioSubSystemForTests(CNetworkAudioSubSystem* subSystem);

} // namespace Orvex::Audio::IO
