#pragma once

#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValueFactory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Audio::PluginHost
{

// Asks the user which plug-in of a shell module to insert. The GUI library
// installs one at load (a drop-down dialog); hosting itself stays GUI-free.
class IShellPluginChooser
{
public:
    // The index of the chosen name, or -1 when the user cancelled. title and
    // prompt are the dialog's texts; ownerWindow is the windowing layer's
    // handle (0: the active top-level window). The GUI thread.
    virtual std::int32_t Choose(std::uint64_t ownerWindow, const char* title, const char* prompt,
                                const std::vector<std::string>& names) = 0;
    virtual ~IShellPluginChooser() = default;
};

// The installed chooser (not owned; it stays alive while installed), or
// null. Installing returns the previous one. Installed while the program
// loads; read on the GUI thread.
IShellPluginChooser* GetShellPluginChooser();
IShellPluginChooser* SetShellPluginChooser(IShellPluginChooser* chooser);

// Walks the iterator from its first item, keeping a copy of each factory: no
// item gives null, one gives it without asking, more ask the installed
// chooser (format + " Plug-In Shell - Select"; null without a chooser or on
// cancel). Every other copy is destroyed; the caller owns the result.
IAudioPluginPropertyValueFactory* SelectShellPlugin(std::uint64_t ownerWindow, IAudioPluginFactoryIterator& plugins,
                                                    const char* formatName);

// A dropped module as a property value: the plug-in chosen as above made
// into a value (the caller owns it). A module that lists no plug-in, or whose
// chosen plug-in cannot be made, shows the load error (the file name without
// extension) and gives null; a cancel gives null without a message. The GUI
// thread.
DataModel::Objects::IDynamicPropertyValue* CreateChosenPluginValue(std::uint64_t ownerWindow,
                                                                   IAudioPluginFactoryIterator& plugins,
                                                                   const char* path, const char* formatName);

} // namespace Orvex::Audio::PluginHost
