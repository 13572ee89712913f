/*
 * Follows the X windows that lie above each embedded window, from its parent up to the root, and
 * selects structure events on those that are not ours. Two maps hold the same relation from both
 * ends: m_chains leads from a window to its ancestors, m_below from an ancestor to the windows
 * that need it, and a change to one must be matched in the other. Follow builds or replaces a
 * chain, Forget and Destroyed take it apart, and Release clears an event mask once the last window
 * below is gone. Place works from the chain's first entry, the host. Requests run under an error
 * trap, since other clients may destroy their windows at any moment.
 */
#include "Platform/Windowing/X11/X11HostAncestry.h"

#include <algorithm>

namespace Platform::Windowing::X11
{

namespace
{

// Far past any real window tree: a tree changing under the walk cannot keep
// it going.
constexpr std::size_t kMostAncestors = 64;

bool Holds(const std::vector<::Window>& windows, ::Window xid)
{
    return std::find(windows.begin(), windows.end(), xid) != windows.end();
}

} // namespace

X11HostAncestry::X11HostAncestry(X11Connection& connection, OwnWindow own)
    : m_connection(connection), m_own(std::move(own))
{
}

// Walks up first and touches the maps only afterwards, so a walk cut short still leaves both maps
// in agreement on the part it reached.
void X11HostAncestry::Follow(WindowHandle window, ::Window parent)
{
    if (m_connection.IsBroken())
    {
        return;
    }
    ::Display* display = m_connection.Display();
    const ::Window root = m_connection.Root();
    std::vector<::Window> chain;
    {
        X11Connection::ErrorTrap trap(m_connection);
        for (::Window at = parent; at != 0 && at != root && chain.size() < kMostAncestors;)
        {
            if (!m_own(at))
            {
                // An event mask belongs to the client that sets it, so the selection made by the
                // window's own program is not disturbed. Selecting again on a window already
                // watched changes nothing.
                XSelectInput(display, at, StructureNotifyMask);
            }
            chain.push_back(at);
            ::Window treeRoot = 0;
            ::Window up = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, at, &treeRoot, &up, &children, &count))
            {
                // Destroyed meanwhile, its mask with it: the embedded window
                // goes too, and its destruction releases the rest.
                chain.pop_back();
                break;
            }
            // Only the parent is wanted, but Xlib allocates the child list as well and leaves it
            // to the caller to free.
            if (children != nullptr)
            {
                XFree(children);
            }
            at = up;
        }
        trap.Failed();
    }
    const auto found = m_chains.find(window);
    if (found != m_chains.end())
    {
        // Only the difference is worked on. If the chain was A, B, C and is now A, D, C, then B
        // goes to `left`, D gains an entry in m_below, and A and C keep theirs, with no moment in
        // which they are unwatched.
        std::vector<::Window> left;
        for (const ::Window xid : found->second)
        {
            if (!Holds(chain, xid))
            {
                left.push_back(xid);
            }
        }
        for (const ::Window xid : chain)
        {
            if (!Holds(found->second, xid))
            {
                m_below[xid].push_back(window);
            }
        }
        found->second = chain;
        Release(window, left);
        return;
    }
    for (const ::Window xid : chain)
    {
        m_below[xid].push_back(window);
    }
    // An empty chain is stored too, as when the parent is the root itself; HostOf then gives 0.
    // The move comes last because the loop above still reads the chain.
    m_chains.emplace(window, std::move(chain));
}

void X11HostAncestry::Forget(WindowHandle window, bool standingOnly)
{
    const auto found = m_chains.find(window);
    if (found == m_chains.end())
    {
        return;
    }
    // Taken out before the erase, which ends the life of the map's own copy.
    const std::vector<::Window> chain = std::move(found->second);
    m_chains.erase(found);
    if (!standingOnly)
    {
        Release(window, chain);
        return;
    }
    const std::vector<::Window> standing = Standing(chain);
    for (const ::Window xid : chain)
    {
        if (!Holds(standing, xid))
        {
            // Fallen: dropped here, never named to the server again.
            auto& below = m_below[xid];
            below.erase(std::remove(below.begin(), below.end(), window), below.end());
            if (below.empty())
            {
                m_below.erase(xid);
            }
        }
    }
    Release(window, standing);
}

// Works on m_below alone; the caller has already changed m_chains. The masks are cleared after the
// loop, in one trap.
void X11HostAncestry::Release(WindowHandle window, const std::vector<::Window>& chain)
{
    std::vector<::Window> unwatched;
    for (const ::Window xid : chain)
    {
        const auto found = m_below.find(xid);
        // Destroyed may have dropped this ancestor already.
        if (found == m_below.end())
        {
            continue;
        }
        auto& below = found->second;
        below.erase(std::remove(below.begin(), below.end(), window), below.end());
        // With two windows below the same ancestor, the first release leaves one entry and the
        // mask stays; the second empties it and the mask is cleared.
        if (below.empty())
        {
            m_below.erase(found);
            if (!m_own(xid))
            {
                unwatched.push_back(xid);
            }
        }
    }
    // The maps are brought up to date even when the connection is broken; only the requests are
    // left out.
    if (unwatched.empty() || m_connection.IsBroken())
    {
        return;
    }
    X11Connection::ErrorTrap trap(m_connection);
    for (const ::Window xid : unwatched)
    {
        XSelectInput(m_connection.Display(), xid, NoEventMask);
    }
    // Another client may destroy one at any moment: its mask goes with it,
    // and the error says no more.
    trap.Failed();
}

// For a chain A, B, C, nearest first, the root is asked for C, C for B and B for A. If C no longer
// has B as a child, the answer is C alone, as nothing is known of what lay below. The result runs
// from the outermost window inwards, the reverse of the chain.
std::vector<::Window> X11HostAncestry::Standing(const std::vector<::Window>& chain)
{
    std::vector<::Window> standing;
    if (m_connection.IsBroken())
    {
        return standing;
    }
    ::Display* display = m_connection.Display();
    X11Connection::ErrorTrap trap(m_connection);
    ::Window above = m_connection.Root();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // Asking a standing window for its children names no fallen one.
        ::Window treeRoot = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, above, &treeRoot, &up, &children, &count))
        {
            break;
        }
        const bool there = children != nullptr && std::find(children, children + count, *it) != children + count;
        if (children != nullptr)
        {
            XFree(children);
        }
        if (!there)
        {
            break;
        }
        standing.push_back(*it);
        above = *it;
    }
    trap.Failed();
    return standing;
}

void X11HostAncestry::Destroyed(::Window xid)
{
    const auto found = m_below.find(xid);
    if (found == m_below.end())
    {
        return;
    }
    for (const WindowHandle window : found->second)
    {
        const auto chain = m_chains.find(window);
        if (chain != m_chains.end())
        {
            chain->second.erase(std::remove(chain->second.begin(), chain->second.end(), xid), chain->second.end());
        }
    }
    // Erased last, because the loop above runs over this entry's list.
    m_below.erase(found);
}

// Gives a copy, so the caller may call Follow or Forget while going through it.
std::vector<WindowHandle> X11HostAncestry::FollowedBelow(::Window xid) const
{
    const auto found = m_below.find(xid);
    return found == m_below.end() ? std::vector<WindowHandle>() : found->second;
}

::Window X11HostAncestry::HostOf(WindowHandle window) const
{
    const auto found = m_chains.find(window);
    return found == m_chains.end() || found->second.empty() ? 0 : found->second.front();
}

// Adds the window's place in its parent to the host's origin on the screen. With the host at
// 100,200, the window at 10,20 in it, a border of 2 and a size of 300 by 150, `rect` is 112,222 to
// 412,372, while `inHost` stays 10,20, without the border. Both are left alone when the result is
// false.
bool X11HostAncestry::Place(WindowHandle window, ::Window xid, Rect& rect, Point& inHost)
{
    const ::Window host = HostOf(window);
    if (host == 0 || m_connection.IsBroken())
    {
        return false;
    }
    ::Display* display = m_connection.Display();
    X11Connection::ErrorTrap trap(m_connection);
    int hostX = 0;
    int hostY = 0;
    ::Window child = 0;
    ::Window treeRoot = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XTranslateCoordinates(display, host, m_connection.Root(), 0, 0, &hostX, &hostY, &child) ||
        !XGetGeometry(display, xid, &treeRoot, &x, &y, &width, &height, &border, &depth) || trap.Failed())
    {
        return false;
    }
    // The window's own origin lies inside its border.
    const int left = hostX + x + static_cast<int>(border);
    const int top = hostY + y + static_cast<int>(border);
    rect = Rect{left, top, left + static_cast<int>(width), top + static_cast<int>(height)};
    inHost = Point{x, y};
    return true;
}

} // namespace Platform::Windowing::X11
