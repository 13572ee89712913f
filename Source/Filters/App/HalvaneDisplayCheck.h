#pragma once

// The Halvane program needs an X display, unless it was asked to run on the
// headless back end (HALVANE_WINDOW_BACKEND=headless): without one it would
// run on with windows nobody sees.
namespace PluginsFilters
{

constexpr const char* kNoDisplayMessage = "Halvane: cannot open the X display (DISPLAY is not set or not reachable)";

// Chooses the window back end (connecting to the display, making no window)
// and answers whether the program may go on: true on X11, or on the
// headless back end when the environment asked for it. Otherwise writes
// kNoDisplayMessage to standard error and answers false. Main thread, before
// any window or device.
bool CheckProgramDisplay();

} // namespace PluginsFilters
