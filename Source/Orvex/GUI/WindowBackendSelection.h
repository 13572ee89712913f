#pragma once

#include <memory>

namespace Platform::Windowing
{
class IWindowBackend;
}

namespace Orvex::GUI
{

// The window back end the GUI library installs: HALVANE_WINDOW_BACKEND
// "headless" or "x11" chooses, otherwise X11 when the display ($DISPLAY)
// opens and headless when it does not. An X11 choice whose display does not
// open falls back to headless rather than leaving the program without
// windows. Called once, when the window system is first used.
std::unique_ptr<Platform::Windowing::IWindowBackend> MakeChosenWindowBackend();

} // namespace Orvex::GUI
