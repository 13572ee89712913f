/*
 * Holds the table of PortMidi functions in use, which callers fetch anew through PortMidi() so
 * that an installed table takes effect at their next call.
 */
#include "Orvex/Audio/MIDIIO/PortMidiFunctions.h"

#include <atomic>

namespace Orvex::Audio::MIDIIO
{

namespace
{

PtTimestamp PortTimeNow()
{
    return Pt_Time();
}

// Filled by position, so the entries must keep the order of the struct's fields.
const PortMidiFunctions kLibraryPortMidi = {
    &Pm_Initialize, &Pm_Terminate, &Pm_CountDevices, &Pm_GetDeviceInfo, &Pm_OpenInput,  &Pm_OpenOutput,
    &Pm_Close,      &Pm_Poll,      &Pm_Read,         &Pm_Write,         &Pm_WriteShort, &PortTimeNow,
};

std::atomic<const PortMidiFunctions*> g_installedPortMidi{nullptr};

} // namespace

const PortMidiFunctions& PortMidi()
{
    // Pairs with the release store below, so a thread that sees a new table also sees its
    // contents.
    const PortMidiFunctions* installed = g_installedPortMidi.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : kLibraryPortMidi;
}

void SetPortMidiFunctions(const PortMidiFunctions* functions)
{
    g_installedPortMidi.store(functions, std::memory_order_release);
}

} // namespace Orvex::Audio::MIDIIO
