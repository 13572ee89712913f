#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CImageCatalog.h"

namespace Orvex::Graphics
{

// One frame of a film strip: a catalog picture cut into equal frames stacked
// vertically (or horizontally). Knobs and meters choose the picture of their
// state and the frame of their value. GUI thread.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CMultiFilmStripDrawer() = default;

    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    void SetFramesPerImage(int frames);
    int GetFramesPerImage() const { return m_framesPerImage; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    // The size of one frame of the largest picture.
    void UpdateSize();
    void SetImageIndex(int index);
    int GetImageIndex() const { return m_imageIndex; }
    void SetFrameIndex(int index);
    int GetFrameIndex() const { return m_frameIndex; }

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

private:
    CDynamicImageCatalog m_catalog;
    int m_framesPerImage = 1;
    bool m_vertical = true;
    int m_imageIndex = 0;
    int m_frameIndex = 0;
    double m_opacity = 1.0;
};

} // namespace Orvex::Graphics
