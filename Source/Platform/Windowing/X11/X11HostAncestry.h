#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/X11/X11Connection.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace Platform::Windowing::X11
{

// The X windows above our windows embedded in a host's: the host window and
// each of its ancestors below the root, watched (StructureNotifyMask, on
// another client's windows too) while an embedded window lies below them, so
// that a move of any of them, by its program or a window manager, is heard.
//
// Not thread-safe: the back end calls it under its own lock. Follow and
// Place make round trips, for the reader thread.
class X11HostAncestry
{
public:
    // Whether an X window is one of ours: those hear their structure
    // already, and their event masks are never touched.
    using OwnWindow = std::function<bool(::Window xid)>;

    X11HostAncestry(X11Connection& connection, OwnWindow own);

    X11HostAncestry(const X11HostAncestry&) = delete;
    X11HostAncestry& operator=(const X11HostAncestry&) = delete;

    // Watches `parent` (the embedded window's X parent now) and its
    // ancestors for the window, in place of what it watched before. Each is
    // watched before it is asked for its parent: a reparenting in between is
    // still heard, and followed again.
    void Follow(WindowHandle window, ::Window parent);
    // Stops watching for the window what no other window needs. With
    // `standingOnly` (the window's X window was destroyed from outside, so
    // some of its ancestors may be too), only ancestors still standing where
    // they were are released: no request ever names a destroyed window.
    void Forget(WindowHandle window, bool standingOnly);
    // A watched window is destroyed: it is dropped, without a request.
    void Destroyed(::Window xid);

    // The embedded windows that lie below `xid` (a watched window).
    std::vector<WindowHandle> FollowedBelow(::Window xid) const;
    // The window's host when it is followed, else 0.
    ::Window HostOf(WindowHandle window) const;

    // Where the window's X window `xid` lies on the screen (the window
    // rectangle) and in its host; false when the server cannot tell (either
    // is gone).
    bool Place(WindowHandle window, ::Window xid, Rect& rect, Point& inHost);

private:
    // Releases the windows of `chain` that no followed window needs any more.
    void Release(WindowHandle window, const std::vector<::Window>& chain);
    // The part of `chain` (nearest first) still standing as it was, asked
    // from the root down.
    std::vector<::Window> Standing(const std::vector<::Window>& chain);

    X11Connection& m_connection;
    OwnWindow m_own;
    // Each followed window's host and its ancestors, nearest first.
    std::unordered_map<WindowHandle, std::vector<::Window>> m_chains;
    // Each watched X window and the followed windows below it.
    std::unordered_map<::Window, std::vector<WindowHandle>> m_below;
};

} // namespace Platform::Windowing::X11
