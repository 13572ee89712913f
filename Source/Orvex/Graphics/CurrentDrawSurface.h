#pragma once

#include <cstdint>

namespace Orvex::Graphics
{

class IDrawSurface;

// The one process-wide slot for the surface a canvas's render script draws
// on: a canvas sets it around its script call and puts the previous value
// back, so nested renders restore the outer surface. Null outside a render.
// Meant for the GUI thread; nothing is locked.
IDrawSurface* GetCurrentDrawSurface();
// Stores `surface` and returns the previous one.
IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface);

// Renders are tracked as a stack of activations so that what borrowed the
// current surface can tell when its render has ended: setting the value the
// previous call replaced ends the latest activation, any other value starts
// one. An activation number is never reused; 0 is no activation (no render,
// or nesting deeper than the slot follows).
std::uint64_t GetCurrentDrawSurfaceActivation();
// Whether the render of that activation is still running (it may be running
// a nested render).
bool IsDrawSurfaceActivationLive(std::uint64_t activation);

} // namespace Orvex::Graphics
