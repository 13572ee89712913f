// The X window tree as the server holds it now, for the tests of editors
// that put X windows of their own into ours.
#pragma once

#include "Platform/Windowing/X11/XlibIncludes.h"

#include <vector>

namespace HalvaneTests
{

// The windows directly inside `xid`, bottom first; empty for none or a
// window that is gone.
inline std::vector<::Window> XChildrenOf(::Display* display, ::Window xid)
{
    XSync(display, False);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> found;
    if (XQueryTree(display, xid, &root, &parent, &children, &count) != 0)
        found.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace HalvaneTests
