#pragma once

#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::AppEngine
{

// What an application widget draws, in device pixels. A width or height of
// -1 means the widget has no size of its own on that axis: the layout gives
// it one. GUI thread only.
class ICustomWidgetGraphics
{
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The size the layout gave the widget, never negative.
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // The device context is the raster layer's, valid only during the call:
    // (0, 0) is the widget's top-left corner and its clip is the part being
    // painted. Draw with the raster layer's calls, or through a surface made
    // by Graphics::CreateAdaptedSurface over it (detached before returning).
    virtual void Draw(Graphics::NativeDC dc) = 0;
    // Whether what lies under the widget shows through.
    virtual bool IsTransparent() = 0;
    // Whether the point (widget pixels) belongs to the widget.
    virtual bool HitTest(int x, int y) = 0;
    virtual ~ICustomWidgetGraphics() = default;
};

} // namespace Orvex::AppEngine
