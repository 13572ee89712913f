/*
 * Chooses the MIDI system callers get: an installed one wins, otherwise a CMIDISystem that is
 * built only when first needed.
 */
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"

#include "Orvex/Audio/MIDIIO/CMIDISystem.h"

#include <atomic>

namespace Orvex::Audio::MIDIIO
{

namespace
{
std::atomic<IMIDISystem*> g_testMIDISystem{nullptr};
}

IMIDISystem& MIDISystemInstance()
{
    if (IMIDISystem* installed = g_testMIDISystem.load())
        return *installed;
    static CMIDISystem system;
    return system;
}

void SetMIDISystemForTests(IMIDISystem* system)
{
    g_testMIDISystem.store(system);
}

} // namespace Orvex::Audio::MIDIIO
