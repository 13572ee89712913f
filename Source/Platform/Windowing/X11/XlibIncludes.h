#pragma once

// Every Xlib header the back end uses, included in one place and before the
// macros below are withdrawn: Xlib defines None, Bool and Status as macros,
// which would rewrite the window layer's own names (MessageBoxIcon::None)
// wherever a file includes both. Back-end code writes kXNone instead.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#ifdef None
#undef None
#endif
#ifdef Bool
#undef Bool
#endif
#ifdef Status
#undef Status
#endif

namespace Platform::Windowing::X11
{
// Xlib's None: no window, atom, pixmap or cursor.
inline constexpr unsigned long kXNone = 0;
} // namespace Platform::Windowing::X11
