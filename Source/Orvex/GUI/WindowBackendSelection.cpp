// The GUI library chooses the window back end for the programs that link it;
// the libraries below the GUI run without one. Installed by this static
// initialiser, before any window exists (the GUI library is linked whole);
// the choice itself waits for the window system's first use, so a program
// that never shows a window never connects to a display.
#include "Orvex/GUI/WindowBackendSelection.h"

#include "Platform/OS/PluginModule.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include <cstdlib>
#include <cstring>

namespace Orvex::GUI
{

std::unique_ptr<Platform::Windowing::IWindowBackend> MakeChosenWindowBackend()
{
    const char* choice = std::getenv("HALVANE_WINDOW_BACKEND");
    if (choice != nullptr && std::strcmp(choice, "headless") == 0)
    {
        return Platform::Windowing::HeadlessBackend::Create();
    }
    if (std::unique_ptr<Platform::Windowing::IWindowBackend> x11 = Platform::Windowing::X11::X11Backend::Create())
    {
        // A plug-in module that talked to the X server stays mapped while the
        // host runs: the connection lives as long as the window system, and
        // Xlib's error handlers, which it installed, are the whole process's.
        static const bool kept =
            Platform::OS::KeepModuleLoaded(reinterpret_cast<const void*>(&MakeChosenWindowBackend));
        (void)kept;
        return x11;
    }
    return Platform::Windowing::HeadlessBackend::Create();
}

namespace
{

const bool g_backendInstalled = Platform::Windowing::InstallWindowBackend(&MakeChosenWindowBackend);

} // namespace
} // namespace Orvex::GUI
