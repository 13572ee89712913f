/*
 * Draws a parsed SVG image as vectors, and answers hit tests and the transparency question from a
 * bitmap rendering of it. Both answers go through RenderCache, which renders again only after the
 * image or the size has changed; Draw does not use the bitmap.
 */
#include "Orvex/Graphics/CSVGGraphics.h"

#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/IConstSVGImage.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include <memory>

namespace Orvex::Graphics
{

namespace
{

// Scales the surface so that the image fills the size.
void ScaleImageToSize(IDrawSurface& surface, const IConstSVGImage& image, const Core::C2DSize& size)
{
    // The guard avoids a division by zero. Each axis has its own factor, so proportions may
    // change: a 50 by 20 image at size 100 by 20 is scaled by 2 and 1.
    if (image.GetWidth() > 0 && image.GetHeight() > 0)
        surface.GetTransform().Scale(size.width / image.GetWidth(), size.height / image.GetHeight());
}

} // namespace

CSVGGraphics::CSVGGraphics() : m_cache(Core::C2DSize(0, 0), 32) {}

CSVGGraphics::~CSVGGraphics()
{
    delete m_image;
}

void CSVGGraphics::Draw(IDrawSurface& surface)
{
    if (m_image == nullptr)
        return;
    ScaleImageToSize(surface, *m_image, GetSize());
    m_image->Draw(surface);
}

void CSVGGraphics::RenderCache()
{
    const Core::C2DSize size = GetSize();
    if (!m_cacheStale && m_cache.GetSize() == size)
        return;
    ResizeDIBBitmap(m_cache, size);
    m_cache.Clear();
    std::unique_ptr<IDrawSurface> surface(m_cache.CreateDrawSurface());
    if (surface == nullptr)
    {
        // Stays stale, so that the next question tries again; until then the previous transparency
        // answer stands.
        m_cacheStale = true;
        return;
    }
    if (m_image != nullptr && m_image->GetWidth() > 0 && m_image->GetHeight() > 0)
    {
        ScaleImageToSize(*surface, *m_image, size);
        m_image->Draw(*surface);
    }
    // The scan below reads the pixels directly, so the drawing has to be finished first.
    surface->Flush();
    surface.reset();
    m_cacheStale = false;

    // The answer when there are no bits to read.
    m_transparent = true;
    const std::uint8_t* bits = m_cache.GetBits();
    if (bits == nullptr)
        return;
    m_transparent = false;
    const Core::C2DSize cached = m_cache.GetSize();
    // One pixel that is not fully opaque settles it. Alpha is the fourth byte of each pixel: for
    // (2, 1) in a bitmap 10 wide that is byte (10 + 2) * 4 + 3 = 51.
    for (int x = 0; x < cached.width && !m_transparent; ++x)
        for (int y = 0; y < cached.height; ++y)
            if (bits[(static_cast<std::size_t>(y) * cached.width + x) * 4 + 3] != 255)
            {
                m_transparent = true;
                break;
            }
}

bool CSVGGraphics::HitTest(const Core::C2DPoint& point)
{
    RenderCache();
    const Core::C2DSize size = GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const Core::CRGBColor color = GetPixelColor(m_cache, point);
    // Green counts twice: red 200, green 100, blue 0 give 100, and 100 / 255 is about 0.39, a hit.
    // Opaque black gives 0 and misses.
    const float luminance = static_cast<float>((color.red + 2 * color.green + color.blue) / 4.0);
    return luminance / 255.0f > 0.2f;
}

bool CSVGGraphics::IsTransparent()
{
    RenderCache();
    return m_transparent;
}

void CSVGGraphics::UpdateSize()
{
    if (m_image == nullptr)
    {
        SetSize(Core::C2DSize(0, 0));
        return;
    }
    SetSize(Core::C2DSize(Detail::RoundHalfAway(m_image->GetWidth()), Detail::RoundHalfAway(m_image->GetHeight())));
}

void CSVGGraphics::SetImage(IConstSVGImage* image)
{
    delete m_image;
    m_image = image;
    // The size stays as it was; UpdateSize takes over the new image's.
    m_cacheStale = true;
    RequestRedraw();
}

} // namespace Orvex::Graphics
