/*
 * Draws a bitmap obtained from a resource manager, stretched to the graphics' size. Draw compares
 * the surface's device scale with the one the bitmap was fetched for and, if they differ, has
 * Refetch ask the manager again by the remembered kind and names. Hit testing reads the bitmap's
 * pixels directly.
 */
#include "Orvex/Graphics/CSharedResourceGraphics.h"

#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IGraphicResourcesManager.h"
#include "Orvex/Graphics/ISharedBitmap.h"

namespace Orvex::Graphics
{

// The mask name is kept for kImage alone; Refetch passes no mask name for the other kinds.
CSharedResourceGraphics::CSharedResourceGraphics(ISharedBitmap* bitmap, IGraphicResourcesManager& manager, Kind kind,
                                                 const char* name, const char* maskName, double baseScale,
                                                 double deviceScale, bool hasAlpha)
    : m_baseScale(baseScale),
      m_name(name != nullptr ? name : ""),
      m_maskName(kind == kImage && maskName != nullptr ? maskName : ""),
      m_kind(kind),
      m_deviceScale(deviceScale),
      m_bitmap(bitmap),
      m_hasAlpha(hasAlpha),
      m_manager(manager)
{
}

CSharedResourceGraphics::~CSharedResourceGraphics()
{
    delete m_bitmap;
}

void CSharedResourceGraphics::Refetch()
{
    // A base scale of 1.5 on a device scale of 2 asks for the picture at 3.
    const double scale = m_baseScale * m_deviceScale;
    ISharedBitmap* fetched = nullptr;
    switch (m_kind)
    {
    case kImage:
        // Only this kind updates m_hasAlpha; the masks keep the value given to the constructor.
        fetched = m_manager.GetImageWithMask(m_name.c_str(), m_maskName.c_str(), scale, &m_hasAlpha);
        break;
    case kMask:
        fetched = m_manager.GetMaskBitmap(m_name.c_str(), scale);
        break;
    case kAlphaMask:
        fetched = m_manager.GetAlphaMaskBitmap(m_name.c_str(), scale);
        break;
    }
    // The old reference is held until the new picture has been fetched, then dropped. The new one
    // may be null.
    ISharedBitmap* previous = m_bitmap;
    m_bitmap = fetched;
    delete previous;
}

void CSharedResourceGraphics::Draw(IDrawSurface& surface)
{
    if (m_bitmap == nullptr)
        return;
    const double deviceScale = surface.GetDeviceScale().x;
    if (deviceScale != m_deviceScale)
    {
        // Stored first, because Refetch computes its scale from this member.
        m_deviceScale = deviceScale;
        Refetch();
        if (m_bitmap == nullptr)
            return;
    }
    // The whole bitmap is mapped onto the whole graphics, so a refetched bitmap of another pixel
    // size still fills the same area.
    const Core::C2DRectangle source(Core::C2DPoint(0, 0), m_bitmap->GetSize());
    const Core::C2DRectangle destination(Core::C2DPoint(0, 0), GetSize());
    DrawBitmapScaled(surface, *m_bitmap, source, destination, kFilterBilinear, m_opacity);
}

bool CSharedResourceGraphics::HitTest(const Core::C2DPoint& point)
{
    if (m_bitmap == nullptr)
        return false;
    const Core::C2DSize size = m_bitmap->GetSize();
    // Both edges exclusive: the row y = height holds no pixel.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const Core::CRGBColor color = GetPixelColor(*m_bitmap, point);
    // Green counts double. Pure red of 255 gives 255 / 4 = 63, about 0.25, and hits; red of 200
    // gives 50, about 0.196, and misses.
    const int luminance = (color.red + 2 * color.green + color.blue) / 4;
    return static_cast<float>(luminance) * (1.0f / 255.0f) > 0.2f;
}

bool CSharedResourceGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

bool CSharedResourceGraphics::IsTransparent()
{
    return m_bitmap == nullptr || m_hasAlpha;
}

} // namespace Orvex::Graphics
