#pragma once

#include <cstdint>
#include <string>

namespace Orvex::Audio::PluginHost
{

// The message telling that a plug-in module could not be loaded:
// Could not load "<path>", two line breaks, "Please check that this is a
// compatible 64-bit Intel <format> plug-in.", and, when a reason is given
// (the load check's), a blank line and the reason.
std::string MakePluginLoadErrorText(const char* path, const char* formatName, const char* reason);

// Shows that message as an error box titled "Error Loading the Plug-In"
// through the core's message-box service, with the reason of the thread's
// last failure (Platform::OS::GetLastErrorText). ownerWindow: the windowing
// layer's handle of the owner (its root window), 0 for none. Without an
// installed service nothing is shown. The thread that loaded the module.
void ShowPluginLoadError(std::uint64_t ownerWindow, const char* path, const char* formatName);

} // namespace Orvex::Audio::PluginHost
