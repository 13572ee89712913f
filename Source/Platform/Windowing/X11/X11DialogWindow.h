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

// The keyboard focus of a modal dialog. A dialog takes it once mapped and
// again on a click (no window manager need give it), so typed keys reach
// the dialog and not a window behind it; when the dialog goes, the window
// that had the focus before gets it back, unless the focus has moved on to
// another window meanwhile.
class DialogFocus
{
public:
    // Remembers who has the focus now; the dialog is not mapped yet.
    explicit DialogFocus(X11Connection& connection);
    // Call before the dialog window is destroyed: what comes next (the
    // dialog's caller, a test) finds the focus where it was.
    void GiveBack(::Window dialog);
    // Whether a window had the focus before the dialog.
    bool HadWindow() const;

    // Reader thread, for an event of the dialog's window: takes the focus on
    // MapNotify and ButtonPress.
    static void Follow(X11Connection& connection, const XEvent& event);

private:
    X11Connection& m_connection;
    ::Window m_previous = 0;
};

} // namespace Platform::Windowing::X11
