/*
 * Describes one PortMidi device and opens input or output sessions on it. The constructor fetches
 * the device record once; if it is null, the names are null and the device counts as neither input
 * nor output, so both open methods return null. A successful open wraps the PortMidi stream in a
 * new CMIDISession, which the device does not keep.
 */
#include "Orvex/Audio/MIDIIO/CMIDIDevice.h"

#include "Orvex/Audio/MIDIIO/CMIDISession.h"
#include "Orvex/Audio/MIDIIO/PortMidiFunctions.h"

#include <algorithm>

namespace Orvex::Audio::MIDIIO
{

namespace
{

// PortMidi's time argument is not const; the session only reads the clock.
void* ClockArgument(const System::ITimeProvider* clock)
{
    return const_cast<System::ITimeProvider*>(clock);
}

} // namespace

CMIDIDevice::CMIDIDevice(PmDeviceID id) : m_info(PortMidi().getDeviceInfo(id)), m_deviceIndex(id) {}

const char* CMIDIDevice::GetName() const
{
    return m_info != nullptr ? m_info->name : nullptr;
}

const char* CMIDIDevice::GetInterfaceName() const
{
    return m_info != nullptr ? m_info->interf : nullptr;
}

bool CMIDIDevice::IsInput() const
{
    return m_info != nullptr && m_info->input != 0;
}

bool CMIDIDevice::IsOutput() const
{
    return m_info != nullptr && m_info->output != 0;
}

IMIDIInputSession* CMIDIDevice::OpenInputSession(std::int32_t bufferSize, const System::ITimeProvider* clock) const
{
    if (!IsInput())
        return nullptr;
    PortMidiStream* stream = nullptr;
    // PortMidi gets a buffer size of at least 0, while the session below receives the caller's
    // value unchanged. Without a clock the callback is null and PortMidi falls back on its own
    // timer. A given clock must outlive the stream, because PortMidi hands the pointer to
    // SessionTime whenever it needs the time.
    if (PortMidi().openInput(&stream, m_deviceIndex, nullptr, std::max<std::int32_t>(bufferSize, 0),
                             clock != nullptr ? &CMIDISession::SessionTime : nullptr,
                             ClockArgument(clock)) != pmNoError ||
        stream == nullptr)
        return nullptr;
    return new CMIDISession(stream, clock, bufferSize);
}

IMIDIOutputSession* CMIDIDevice::OpenOutputSession(std::int32_t bufferSize, const System::ITimeProvider* clock,
                                                   double latency) const
{
    if (!IsOutput())
        return nullptr;
    PortMidiStream* stream = nullptr;
    // The latency loses its fraction, so 5.9 becomes 5 and 0.9 becomes 0; at 0 PortMidi ignores
    // time stamps and sends at once.
    if (PortMidi().openOutput(&stream, m_deviceIndex, nullptr, std::max<std::int32_t>(bufferSize, 0),
                              clock != nullptr ? &CMIDISession::SessionTime : nullptr, ClockArgument(clock),
                              static_cast<std::int32_t>(latency)) != pmNoError ||
        stream == nullptr)
        return nullptr;
    return new CMIDISession(stream, clock, bufferSize);
}

} // namespace Orvex::Audio::MIDIIO
