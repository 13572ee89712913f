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
// layer's handle of a window of the owner, 0 for none; the installed owner
// resolver (below) turns it into the box's owner. Without an installed
// service nothing is shown. The thread that loaded the module.
void ShowPluginLoadError(std::uint64_t ownerWindow, const char* path, const char* formatName);

// Picks the owner of a hosting dialog from the window given (0: none). The
// GUI library installs one at load (the given window's root window, else the
// active top-level window); hosting itself knows no windows and, without
// one, passes the given handle on. Installing returns the previous one.
using PluginDialogOwnerResolver = std::uint64_t (*)(std::uint64_t ownerWindow);
PluginDialogOwnerResolver SetPluginDialogOwnerResolver(PluginDialogOwnerResolver resolver);

} // namespace Orvex::Audio::PluginHost
