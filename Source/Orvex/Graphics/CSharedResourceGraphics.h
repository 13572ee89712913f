#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <string>

namespace Orvex::Graphics
{

class IGraphicResourcesManager;
class ISharedBitmap;

// A drawable showing one cached picture scaled to its size. It remembers how
// the picture was obtained, so that drawn at another device scale it fetches
// the picture again at base scale x device scale and stays sharp. Made by
// the resource managers only; the manager must outlive it. GUI thread.
class CSharedResourceGraphics : public C2DGraphicsBase
{
public:
    enum Kind
    {
        kImage = 0, // GetImageWithMask (GetImage without a mask name)
        kMask = 1,
        kAlphaMask = 2
    };

    // Takes over the bitmap reference.
    CSharedResourceGraphics(ISharedBitmap* bitmap, IGraphicResourcesManager& manager, Kind kind, const char* name,
                            const char* maskName, double baseScale, double deviceScale, bool hasAlpha);
    ~CSharedResourceGraphics() override;

    void Draw(IDrawSurface& surface) override;
    // In bitmap pixels: a point hits where the picture's luminance is above
    // 0.2.
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    // True without a picture or with transparent pixels; masks are opaque
    // pictures.
    bool IsTransparent() override;

    const ISharedBitmap* GetBitmap() const { return m_bitmap; }

private:
    void Refetch();

    double m_baseScale;
    std::string m_name;
    std::string m_maskName;
    Kind m_kind;
    double m_opacity = 1.0;
    double m_deviceScale;
    ISharedBitmap* m_bitmap;
    bool m_hasAlpha;
    IGraphicResourcesManager& m_manager;
};

} // namespace Orvex::Graphics
