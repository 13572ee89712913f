#pragma once

#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"

namespace Orvex::Audio::PluginHost
{

// The shell choice as a drop-down dialog: titled and prompted as asked, one
// entry per plug-in, owned by the given window, else by the active top-level
// window. Installed as the process's chooser while the program loads (when
// none is installed yet), with the load error's owner resolution. GUI thread.
class CShellPluginDropDownChooser : public IShellPluginChooser
{
public:
    std::int32_t Choose(std::uint64_t ownerWindow, const char* title, const char* prompt,
                        const std::vector<std::string>& names) override;

    // The instance installed at load.
    static CShellPluginDropDownChooser& GetInstance();
};

} // namespace Orvex::Audio::PluginHost
