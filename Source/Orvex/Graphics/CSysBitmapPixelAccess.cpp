/*
 * Reads and writes single pixels of a bitmap by selecting it into a memory device context for the
 * object's lifetime. The base class does the pixel work on that context; the derived class sets it
 * up and takes it down.
 */
#include "Orvex/Graphics/CSysBitmapPixelAccess.h"

#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"

namespace Orvex::Graphics
{

namespace Raster = Platform::Raster;

Orvex::Core::CRGBColor& CPixelAccess::GetPixel(Orvex::Core::CRGBColor& color, const Orvex::Core::C2DPoint& point)
{
    const Raster::ColorRef native = Raster::GetPixel(m_dc, point.x, point.y);
    // The invalid marker is no colour, so it must not be split into channels.
    color = native == Raster::kInvalidColor
                ? Orvex::Core::CRGBColor{}
                : Orvex::Core::CRGBColor{Raster::RedOf(native), Raster::GreenOf(native), Raster::BlueOf(native)};
    return color;
}

void CPixelAccess::SetPixel(const Orvex::Core::C2DPoint& point, const Orvex::Core::CRGBColor& color)
{
    Raster::SetPixel(m_dc, point.x, point.y, Raster::MakeColorRef(color.red, color.green, color.blue));
}

CSysBitmapPixelAccess::CSysBitmapPixelAccess(NativeBitmap bitmap)
{
    if (bitmap == nullptr)
        return;
    m_dc = Raster::CreateCompatibleDC(nullptr);
    // The object selected before is remembered so the destructor can put it back.
    m_previous = Raster::SelectObject(m_dc, bitmap);
}

CSysBitmapPixelAccess::~CSysBitmapPixelAccess()
{
    if (m_dc == nullptr)
        return;
    // Selecting the previous object releases the bitmap from the context before the context is
    // deleted.
    if (m_previous != nullptr)
        Raster::SelectObject(m_dc, m_previous);
    Raster::DeleteObject(m_dc);
}

} // namespace Orvex::Graphics
