#pragma once

#include "Orvex/Graphics/IBitmap.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Orvex::Graphics
{

// A bitmap view of a cairo surface, which it keeps alive. It has no native
// handle and no image view; depths follow the surface's format (ARGB32 32,
// RGB24 and RGB30 24, A8 8, A1 1, RGB16_565 16, any other 0). Pixel access
// and Clear work for ARGB32 and A8 surfaces, whose layout the accessors
// follow; the other formats keep pixels in cairo's own layout and get none.
class CCairoBitmap : public IBitmap
{
public:
    explicit CCairoBitmap(cairo_surface_t* surface);
    CCairoBitmap(const CCairoBitmap&) = delete;
    CCairoBitmap& operator=(const CCairoBitmap&) = delete;
    ~CCairoBitmap() override;

    NativeBitmap GetNativeHandle() const override { return nullptr; }
    Orvex::Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    std::uint8_t* GetBits() const override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    ISharedImage* CreateImage() const override { return nullptr; }
    IRGBPixelAccess* CreatePixelAccess() const override;

private:
    bool HasAccessorLayout() const;

    cairo_surface_t* m_surface;
};

} // namespace Orvex::Graphics
