// The GUI library chooses the window back end for the programs that link it;
// the libraries below the GUI run without one. Installed by this static
// initialiser, before any window exists (the GUI library is linked whole).
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"

namespace Orvex::GUI
{
namespace
{

// TODO: choose the X11 back end here once it exists (when a display is
// reachable and headless is not forced); headless stays the default for tests.
const bool g_backendInstalled =
    Platform::Windowing::InstallWindowBackend(&Platform::Windowing::HeadlessBackend::Create);

} // namespace
} // namespace Orvex::GUI
