#pragma once

#include <portmidi.h>
#include <porttime.h>

namespace Orvex::Audio::MIDIIO
{

// Every PortMidi (and PortTime) call of the MIDI system goes through this
// table, so that tests can put a made-up driver in its place.
struct PortMidiFunctions
{
    PmError (*initialize)();
    PmError (*terminate)();
    int (*countDevices)();
    const PmDeviceInfo* (*getDeviceInfo)(PmDeviceID id);
    PmError (*openInput)(PortMidiStream** stream, PmDeviceID inputDevice, void* inputDriverInfo, int32_t bufferSize,
                         PmTimeProcPtr timeProc, void* timeInfo);
    PmError (*openOutput)(PortMidiStream** stream, PmDeviceID outputDevice, void* outputDriverInfo, int32_t bufferSize,
                          PmTimeProcPtr timeProc, void* timeInfo, int32_t latency);
    PmError (*close)(PortMidiStream* stream);
    PmError (*poll)(PortMidiStream* stream);
    int (*read)(PortMidiStream* stream, PmEvent* buffer, int32_t length);
    PmError (*write)(PortMidiStream* stream, PmEvent* buffer, int32_t length);
    PmError (*writeShort)(PortMidiStream* stream, PmTimestamp when, int32_t message);
    PtTimestamp (*time)();
};

// The table in use: the library's own functions unless a test installed others.
const PortMidiFunctions& PortMidi();

// Installs a table (kept, not copied), or the library's own again with null.
// Install while no session is open.
void SetPortMidiFunctions(const PortMidiFunctions* functions);

} // namespace Orvex::Audio::MIDIIO
