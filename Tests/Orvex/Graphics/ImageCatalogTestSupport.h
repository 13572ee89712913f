// What the tests of the catalog drawers share: pictures made from a function
// of the pixel, a canvas to draw them on, and a redraw-request counter.
#pragma once

#include "GraphicsTestSupport.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace OrvexTest
{

// A 32-bit picture whose pixel words come from a function of (x, y).
inline std::unique_ptr<Orvex::Graphics::CDIBBitmap> CatalogPicture(Orvex::Core::C2DSize size,
                                                                   const std::function<std::uint32_t(int, int)>& word)
{
    auto bitmap = std::make_unique<Orvex::Graphics::CDIBBitmap>(size, 32);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
        {
            const std::uint32_t value = word(x, y);
            std::memcpy(bitmap->GetBits() + (static_cast<std::size_t>(y) * size.width + x) * 4, &value, 4);
        }
    return bitmap;
}

inline std::uint32_t Grey(int level)
{
    const auto l = static_cast<std::uint32_t>(level);
    return 0xFF000000u | l << 16 | l << 8 | l;
}

struct CatalogCanvas
{
    explicit CatalogCanvas(Orvex::Core::C2DSize size) : bitmap(size, 32)
    {
        bitmap.Clear();
        surface.reset(bitmap.CreateDrawSurface());
    }
    std::uint32_t Pixel(int x, int y)
    {
        surface->Flush();
        return BitmapPixel(bitmap, x, y);
    }
    Orvex::Graphics::CDIBBitmap bitmap;
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface;
};

class CCatalogRedraws : public Orvex::Core::TIArgCommand<const Orvex::Core::C2DRectangle&>
{
public:
    void Execute(const Orvex::Core::C2DRectangle& rectangle) override
    {
        ++count;
        last = rectangle;
    }
    int count = 0;
    Orvex::Core::C2DRectangle last;
};

} // namespace OrvexTest
