#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CDIBBitmap.h"

namespace Orvex::Graphics
{

class IConstSVGImage;

// A parsed SVG image drawn as vectors scaled to the graphics' size, with a
// rendered copy kept only for hit tests and the transparency answer. GUI
// thread.
class CSVGGraphics : public C2DGraphicsBase
{
public:
    CSVGGraphics();
    ~CSVGGraphics() override;

    // Scales the surface's transformation (not restored: callers draw inside
    // their own saved state) and draws the image.
    void Draw(IDrawSurface& surface) override;
    // Where the rendered drawing's luminance is above 0.2.
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double) override { return false; }
    bool IsTransparent() override;

    // The image's size rounded, (0, 0) without one.
    void UpdateSize();
    // Takes over the image (may be null).
    void SetImage(IConstSVGImage* image);
    const IConstSVGImage* GetImage() const { return m_image; }

private:
    void RenderCache();

    IConstSVGImage* m_image = nullptr;
    CDIBBitmap m_cache;
    bool m_cacheStale = false;
    bool m_transparent = true;
};

} // namespace Orvex::Graphics
