#pragma once

#include "Platform/GL/GLPixelFormat.h"
#include "Platform/Windowing/WindowHandle.h"

#include <memory>

namespace Platform::GL
{

class IGLContext;
class IGLDevice;

// What a window back end offers GL: the driver its windows' formats come
// from, and contexts that draw on a window and show on swap. Owner thread of
// the window for the contexts.
class IWindowGL
{
public:
    virtual ~IWindowGL() = default;

    // Null when the back end's GL driver is missing.
    virtual IGLDevice* Device() = 0;
    // The calling thread's next child window is made for `format` (X11: with
    // its visual). Call just before creating the window that will draw GL.
    virtual void PrepareWindowFormat(const GLPixelFormat& format) { (void)format; }
    // A context over the window's client area in a format of Device(); null
    // when the window is unknown or the driver refuses.
    virtual std::unique_ptr<IGLContext> CreateWindowContext(Windowing::WindowHandle window,
                                                            const GLPixelFormat& format) = 0;
};

using WindowGLFactory = std::unique_ptr<IWindowGL> (*)();

// A back end's GL hook registers under the back end's name, from a static
// initialiser of the back end's library. Any thread.
void RegisterWindowGL(const char* backendName, WindowGLFactory factory);

// The GL of the window back end installed in the window system, made on first
// request and kept for the process; null without a back end or when the back
// end has no GL hook. Any thread.
IWindowGL* GetWindowGL();

} // namespace Platform::GL
