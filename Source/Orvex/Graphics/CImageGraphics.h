#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CImageCatalog.h"

namespace Orvex::Graphics
{

// The drawable of a plain picture: at its natural size, repeated, or
// stretched to its area (through a scaled copy made once per size). GUI
// thread.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum DrawMode
    {
        kNaturalSize = 0,
        kRepeat = 1,
        kStretch = 2
    };

    CImageGraphics();

    void SetImage(const ISharedBitmap& picture, const ISharedBitmap* mouseMask);
    void SetAlphaImage(const ISharedBitmap& picture, const ISharedBitmap* mouseMask, int opacity);
    void SetDrawMode(int mode);
    int GetDrawMode() const { return m_drawMode; }
    void SizeToImage();
    Core::C2DSize GetImageSize() const;

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // How many times the stretched copy was drawn again (for its tests).
    int GetStretchedCopyBuilds() const { return m_stretchedBuilds; }

private:
    void UpdateStretchedCopy();

    CImageCatalog m_catalog;
    int m_drawMode = kNaturalSize;
    CDIBBitmap m_stretched;
    bool m_stretchedOutOfDate = false;
    double m_opacity = 1.0;
    int m_stretchedBuilds = 0;
};

} // namespace Orvex::Graphics
