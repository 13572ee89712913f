#pragma once

#include "Platform/Windowing/X11/X11Connection.h"

#include <string>

namespace Platform::Windowing::X11
{

// A plain top-level X window for a dialog of the back end's own (a message
// box, a file dialog), not yet mapped: centred on the screen at a fixed size,
// white, titled (also as UTF-8), closed through the window manager's
// WM_DELETE_WINDOW, typed as a dialog, transient for `owner` unless 0. It
// takes exposure, buttons, keys and structure notices. 0 when the server
// refuses it. The caller maps it once it can take the window's events.
::Window CreateDialogWindow(X11Connection& connection, const std::string& title, int width, int height, ::Window owner);

} // namespace Platform::Windowing::X11
