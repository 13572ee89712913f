/*
 * Composes the message for a module that failed to load and shows it through the installed
 * message-box service. The one piece of state is the owner resolver, which may be swapped while a
 * message is being prepared.
 */
#include "Orvex/Audio/PluginHost/PluginLoadError.h"

#include "Orvex/CoreUtilities/IMessageBoxService.h"

#include "Platform/OS/PluginModule.h"

#include <atomic>

namespace Orvex::Audio::PluginHost
{

namespace
{

// Every player and program of this system is a 64-bit build.
constexpr const char* kArchitectureWord = "64-bit ";

// While this is null, the window handle given by the caller is used unchanged.
std::atomic<PluginDialogOwnerResolver> g_ownerResolver{nullptr};

} // namespace

std::string MakePluginLoadErrorText(const char* path, const char* formatName, const char* reason)
{
    std::string text = "Could not load \"";
    text += path != nullptr ? path : "";
    text += "\"\n\nPlease check that this is a compatible ";
    text += kArchitectureWord;
    text += "Intel ";
    text += formatName != nullptr ? formatName : "";
    text += " plug-in.";
    // A null or empty reason leaves the text ending at "plug-in.", without trailing blank lines.
    if (reason != nullptr && reason[0] != '\0')
    {
        text += "\n\n";
        text += reason;
    }
    return text;
}

PluginDialogOwnerResolver SetPluginDialogOwnerResolver(PluginDialogOwnerResolver resolver)
{
    return g_ownerResolver.exchange(resolver, std::memory_order_acq_rel);
}

void ShowPluginLoadError(std::uint64_t ownerWindow, const char* path, const char* formatName)
{
    CoreUtilities::IMessageBoxService* service = CoreUtilities::GetMessageBoxService();
    if (service == nullptr)
        return;
    // Loaded once into a local, so the pointer tested is the one called even if another thread
    // installs a different resolver in between.
    if (const PluginDialogOwnerResolver resolver = g_ownerResolver.load(std::memory_order_acquire))
        ownerWindow = resolver(ownerWindow);
    const std::string text = MakePluginLoadErrorText(path, formatName, Platform::OS::GetLastErrorText());
    service->ShowMessage(CoreUtilities::MessageBoxKind::Error, ownerWindow, text.c_str(), "Error Loading the Plug-In");
}

} // namespace Orvex::Audio::PluginHost
