/*
 * Reads size, depth and pixels straight from a cairo image surface; for a null surface or another
 * surface type they are zero or null. Drawing works on any surface type, but Clear and pixel
 * access first ask HasAccessorLayout whether the rows lie as the shared pixel functions expect.
 */
#include "Orvex/Graphics/CCairoBitmap.h"

#include "Orvex/Graphics/BitmapPixels.h"
#include "Orvex/Graphics/CairoDrawSurface.h"

#include <cairo.h>

namespace Orvex::Graphics
{

// Cairo accepts null in both reference and destroy, so a null surface needs no check here or in
// the destructor.
CCairoBitmap::CCairoBitmap(cairo_surface_t* surface) : m_surface(cairo_surface_reference(surface)) {}

CCairoBitmap::~CCairoBitmap()
{
    cairo_surface_destroy(m_surface);
}

Orvex::Core::C2DSize CCairoBitmap::GetSize() const
{
    if (m_surface == nullptr || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return Orvex::Core::C2DSize();
    return Orvex::Core::C2DSize(cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface));
}

int CCairoBitmap::GetBitsPerPixel() const
{
    if (m_surface == nullptr || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    switch (cairo_image_surface_get_format(m_surface))
    {
    case CAIRO_FORMAT_ARGB32:
        return 32;
    case CAIRO_FORMAT_RGB24:
    // Cairo stores these pixels in 32 bits each; answering 24 keeps them out of HasAccessorLayout.
    case CAIRO_FORMAT_RGB30:
        return 24;
    case CAIRO_FORMAT_A8:
        return 8;
    case CAIRO_FORMAT_A1:
        return 1;
    case CAIRO_FORMAT_RGB16_565:
        return 16;
    default:
        return 0;
    }
}

std::uint8_t* CCairoBitmap::GetBits() const
{
    if (m_surface == nullptr || cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    return cairo_image_surface_get_data(m_surface);
}

IDrawSurface* CCairoBitmap::CreateDrawSurface() const
{
    return m_surface != nullptr ? CreateCairoDrawSurface(m_surface) : nullptr;
}

bool CCairoBitmap::HasAccessorLayout() const
{
    // A depth of 32 or 8 also proves that the surface is a non-null image, which the cairo calls
    // below need.
    const int bits = GetBitsPerPixel();
    if (bits != 32 && bits != 8)
        return false;
    // Surfaces made over outside memory may pad their rows otherwise.
    const int width = cairo_image_surface_get_width(m_surface);
    // A8 rows round up to 4 bytes: width 5 gives (5 + 3) & ~3 = 8, the row length
    // ClearBitmapPixels uses.
    const int expected = bits == 32 ? 4 * width : (width + 3) & ~3;
    return cairo_image_surface_get_stride(m_surface) == expected;
}

void CCairoBitmap::Clear()
{
    if (HasAccessorLayout())
        ClearBitmapPixels(GetBits(), GetSize(), GetBitsPerPixel());
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess() const
{
    if (!HasAccessorLayout())
        return nullptr;
    return CreateDIBPixelAccess(GetBits(), GetSize(), GetBitsPerPixel());
}

} // namespace Orvex::Graphics
