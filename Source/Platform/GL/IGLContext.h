#pragma once

#include "Platform/GL/GLPixelFormat.h"

namespace Platform::GL
{

// One GL rendering context with the drawable it renders to. A context is
// current on at most one thread; its owner destroys it from any thread where
// it is not current elsewhere (destroying it where it is current releases it
// first).
class IGLContext
{
public:
    virtual ~IGLContext() = default;

    // Makes the context current on the calling thread; false when the driver
    // refuses (nothing is current then).
    virtual bool MakeCurrent() = 0;
    // Leaves the calling thread with no current context.
    virtual void ReleaseCurrent() = 0;
    // Shows the back buffer: a window's image for window contexts; an
    // off-screen context finishes its drawing. False when the context is not
    // current on the calling thread.
    virtual bool SwapBuffers() = 0;
    // The driver's format the context was made with.
    virtual const GLPixelFormat& GetFormat() const = 0;
    // The drawable's size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Gives the drawable a new size, keeping the context and what it holds
    // (textures, state); the contents are undefined until drawn again. False,
    // with the old size kept, when the drawable cannot change its size.
    virtual bool Resize(int width, int height) { return width == GetWidth() && height == GetHeight(); }
};

} // namespace Platform::GL
