#pragma once

#include <cstddef>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::Audio::IO
{

// What the driver libraries under the device layer say on their own (ALSA's
// complaints while PortAudio probes its devices) is kept here rather than
// printed on the terminal: the last kKeptDeviceMessages messages, each cut to
// kDeviceMessageLength - 1 bytes, until a log takes them.
constexpr std::size_t kKeptDeviceMessages = 128;
constexpr std::size_t kDeviceMessageLength = 256;

// Any thread, the audio threads too: takes no lock another thread may hold
// (a message that meets a drain in progress is counted as lost) and
// allocates nothing.
void KeepDeviceMessage(const char* text);

// GUI thread: hands the kept messages to the log as warnings, oldest first
// (with a line saying how many were lost, when some were), and forgets them;
// the number handed over.
std::size_t DrainDeviceMessages(Core::IMessageLog& log);

// Routes ALSA's error messages here (once per process; later calls do
// nothing). The audio system does it before it initialises PortAudio.
void RouteAlsaMessagesToDeviceLog();

} // namespace Orvex::Audio::IO
