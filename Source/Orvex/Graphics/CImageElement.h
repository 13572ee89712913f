#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"

namespace Orvex::Graphics
{

class IDrawSurface;
class ISharedBitmap;

// One picture of an image catalog with an optional mouse mask (which of its
// pixels take the mouse). Holds its own references of both. GUI thread.
class CImageElement
{
public:
    // Clones what it is given: the caller keeps its references.
    CImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask);
    CImageElement(const CImageElement&) = delete;
    CImageElement& operator=(const CImageElement&) = delete;
    virtual ~CImageElement();

    // The source part placed at the destination, clipped to the part's size,
    // bilinear, at the opacity.
    virtual void DrawPart(IDrawSurface& surface, const Core::CDoubleRectangle& source,
                          const Core::CDoublePoint& destination, double opacity);
    // The source cut to the picture, at the destination.
    virtual void Draw(IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
                      double opacity) = 0;
    // The whole picture at the destination.
    virtual void DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) = 0;
    // The picture repeated over the area from its top-left corner, as copies
    // drawn side by side would show it, in one paint.
    virtual void DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area, double opacity) = 0;
    virtual bool HasAlpha() const = 0;

    const ISharedBitmap& GetPicture() const { return *m_picture; }
    const ISharedBitmap* GetMouseMask() const { return m_mouseMask; }

private:
    ISharedBitmap* m_picture;
    ISharedBitmap* m_mouseMask;
};

// An opaque picture, painted without blending unless an opacity asks for it.
class CNormalImageElement : public CImageElement
{
public:
    CNormalImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask);
    void Draw(IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
              double opacity) override;
    void DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) override;
    void DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area, double opacity) override;
    bool HasAlpha() const override { return false; }
};

// A picture always blended with its alpha, at its own opacity (0 to 255)
// times the one it is drawn with.
class CAlphaImageElement : public CImageElement
{
public:
    CAlphaImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask, int opacity);
    void Draw(IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
              double opacity) override;
    void DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) override;
    void DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area, double opacity) override;
    bool HasAlpha() const override { return true; }
    int GetOpacity() const { return m_opacity; }

private:
    int AlphaByte(double opacity) const;

    int m_opacity;
};

} // namespace Orvex::Graphics
