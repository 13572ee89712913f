#pragma once

#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::GUI
{

// A window object that makes its own native top-level window. GUI thread
// only.
class ICreatableWindow
{
public:
    virtual ~ICreatableWindow() = default;
    // The native window, owned by the given window (none: unowned). True when
    // a window was made.
    virtual bool Create(Platform::Windowing::WindowHandle owner) = 0;
};

} // namespace Orvex::GUI
