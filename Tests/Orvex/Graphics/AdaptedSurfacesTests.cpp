/*
 * Checks drawing through cairo surfaces laid over device contexts and offscreen bitmaps, along
 * with the arithmetic of simple regions. The drawing tests follow one path: wrap a context or
 * bitmap in a surface, fill a rectangle, end or flush the surface, then read pixels from the
 * target underneath. That order matters, because the drawing is expected in the target after
 * Detach, Flush or destruction. Rectangles are given as x, y, width and height.
 */
#include "Orvex/Graphics/CAdaptedCairoSurface.h"
#include "Orvex/Graphics/CDDBOffscreen.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CSimple2DRegion.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

namespace
{

using namespace Orvex::Graphics;
namespace Raster = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Core::C2DVector;
using Orvex::Core::CRGBColor;

// A window's paint: its device context over the window's image surface.
class WindowPaint : public ::testing::Test
{
protected:
    // Cairo clears a new ARGB32 surface to transparent, so a pixel that nothing has drawn on reads
    // 0.
    WindowPaint()
    {
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
        dc = Raster::CreatePaintDC(window);
    }
    // The context draws into the surface, so it is released first.
    ~WindowPaint() override
    {
        Raster::ReleaseDC(dc);
        cairo_surface_destroy(window);
    }

    cairo_surface_t* window = nullptr;
    NativeDC dc = nullptr;
};

TEST_F(WindowPaint, DetachCompletesTheDrawing)
{
    Raster::SetViewportOrigin(dc, 5, 5, nullptr);
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
    ASSERT_NE(surface, nullptr);
    SetSourceColor(*surface, CRGBColor{0, 0, 255}, 1.0);
    FillRectangle(*surface, C2DRectangle(0, 0, 2, 2));
    // The first Detach hands the context back. The second has none left to give and returns null.
    EXPECT_EQ(surface->Detach(), dc);
    EXPECT_EQ(surface->Detach(), nullptr);
    surface.reset();
    // The origin of (5, 5) moves the 2 by 2 square to columns and rows 5 and 6, so (7, 7) is the
    // first pixel beyond its corner.
    EXPECT_EQ(OrvexTest::SurfacePixel(window, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(OrvexTest::SurfacePixel(window, 7, 7), 0u);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(0, 0)) << "the context keeps the origin it was given";
}

TEST(AdaptedSurface, ThirtyTwoBitDIBsChangeInPlace)
{
    CDIBBitmap bitmap(C2DSize(4, 4), 32);
    NativeDC dc = Raster::CreateCompatibleDC(nullptr);
    NativeBitmap previous = Raster::SelectObject(dc, bitmap.GetNativeHandle());
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
    SetSourceColor(*surface, CRGBColor{255, 0, 0}, 0.5);
    FillRectangle(*surface, C2DRectangle(1, 1, 1, 1));
    // The pixel is read while the surface still exists, so the drawing has to be flushed first.
    surface->Flush();
    // Half of 255 is 127.5, stored as 0x80. Red is multiplied by alpha, so both bytes hold 0x80.
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 1, 1), 0x80800000u) << "premultiplied";
    surface.reset();
    // The old bitmap is selected back before the context is deleted, so the context no longer
    // holds the one that belongs to the CDIBBitmap.
    Raster::SelectObject(dc, previous);
    Raster::DeleteObject(dc);
}

TEST(AdaptedSurface, DestructionWithoutDetachCompletesTheDrawing)
{
    CDIBBitmap bitmap(C2DSize(4, 4), 24);
    NativeDC dc = Raster::CreateCompatibleDC(nullptr);
    NativeBitmap previous = Raster::SelectObject(dc, bitmap.GetNativeHandle());
    {
        // The inner scope ends the surface without a call to Detach, and the pixel is read after
        // that.
        std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
        ASSERT_NE(surface, nullptr);
        SetSourceColor(*surface, CRGBColor{0, 255, 0}, 1.0);
        FillRectangle(*surface, C2DRectangle(2, 2, 1, 1));
    }
    EXPECT_EQ(GetPixelColor(bitmap, C2DPoint(2, 2)), (CRGBColor{0, 255, 0}));
    Raster::SelectObject(dc, previous);
    Raster::DeleteObject(dc);
    EXPECT_EQ(CreateAdaptedSurface(nullptr), nullptr);
    NativeDC screen = Raster::GetScreenDC();
    EXPECT_EQ(CreateAdaptedSurface(screen), nullptr) << "no pixels to draw into";
    Raster::ReleaseDC(screen);
}

TEST(Regions, BoundingBoxesFollowIntersectionsAndOffsets)
{
    CSimple2DRegion region(C2DRectangle(10, 10, 20, 5));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(10, 10, 20, 5));
    std::unique_ptr<ISimple2DRegion> clone(region.Clone());
    // The region spans x 10 to 30 and y 10 to 15. Cut at 15 on both axes, it keeps 5 by 5 at (10,
    // 10).
    region.IntersectWith(C2DRectangle(0, 0, 15, 15));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(10, 10, 5, 5));
    region.Offset(C2DVector(5, -5));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(15, 5, 5, 5));
    EXPECT_EQ(clone->GetBoundingBox(), C2DRectangle(10, 10, 20, 5)) << "the clone keeps its shape";

    // GetIntersectionBounds answers without changing the region, which the later bounding box
    // confirms. For a disjoint rectangle just an empty width or height is required, not a certain
    // position.
    const C2DRectangle disjoint = region.GetIntersectionBounds(C2DRectangle(100, 100, 5, 5));
    EXPECT_TRUE(disjoint.width == 0 || disjoint.height == 0);
    // The region now spans x 15 to 20, and the rectangle ends at 17, which leaves a width of 2.
    EXPECT_EQ(region.GetIntersectionBounds(C2DRectangle(0, 0, 17, 100)), C2DRectangle(15, 5, 2, 5));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(15, 5, 5, 5));
    EXPECT_FALSE(region.IsEmpty());
    region.IntersectWith(C2DRectangle(100, 100, 5, 5));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle());

    // Width and height are the largest 32-bit signed integer, so a calculation that overflowed
    // could make the region look empty.
    CSimple2DRegion huge(C2DRectangle(0, 0, 2147483647, 2147483647));
    EXPECT_FALSE(huge.IsEmpty());
}

TEST(Offscreens, DrawIntoTheirBitmap)
{
    // One zero side is enough to get no bitmap, and the size then reads 0 by 0 rather than 0 by
    // 100.
    CDDBOffscreen none(C2DSize(0, 100), nullptr);
    EXPECT_EQ(none.GetNativeBitmap(), nullptr);
    EXPECT_EQ(none.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(none.CreateDrawSurface(nullptr), nullptr);

    CDDBOffscreen buffer(C2DSize(6, 4), nullptr);
    ASSERT_NE(buffer.GetNativeBitmap(), nullptr);
    EXPECT_EQ(buffer.GetSize(), C2DSize(6, 4));
    {
        std::unique_ptr<IDrawSurface> surface(buffer.CreateDrawSurface(nullptr));
        ASSERT_NE(surface, nullptr);
        SetSourceColor(*surface, CRGBColor{255, 0, 0}, 1.0);
        // (5, 3) is the last pixel of a 6 by 4 bitmap, so a wrong size or row order would miss it.
        FillRectangle(*surface, C2DRectangle(5, 3, 1, 1));
    }
    EXPECT_EQ(Raster::ReadBitmapPixel(buffer.GetNativeBitmap(), 5, 3), Raster::MakeColorRef(255, 0, 0));

    // Made compatible with a window's paint through its adapted surface, then
    // copied to the window.
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    NativeDC dc = Raster::CreatePaintDC(window);
    std::unique_ptr<IAdaptedDrawSurface> paint(CreateAdaptedSurface(dc));
    CDDBOffscreen back(C2DSize(10, 10), paint.get());
    ASSERT_NE(back.GetNativeBitmap(), nullptr);
    {
        std::unique_ptr<IDrawSurface> surface(back.CreateDrawSurface(paint.get()));
        SetSourceColor(*surface, CRGBColor{0, 255, 0}, 1.0);
        FillRectangle(*surface, C2DRectangle(0, 0, 10, 10));
    }
    // The adapted surface gives up the context before BlitBitmap draws on it directly.
    paint->Detach();
    // The copy covers columns and rows 2 to 4. (3, 3) therefore turns green, while (6, 6) stays
    // untouched although the offscreen is green there too.
    BlitBitmap(dc, back.GetNativeBitmap(), C2DPoint(2, 2), C2DPoint(2, 2), C2DSize(3, 3));
    EXPECT_EQ(OrvexTest::SurfacePixel(window, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(OrvexTest::SurfacePixel(window, 6, 6), 0u);
    paint.reset();
    Raster::ReleaseDC(dc);
    cairo_surface_destroy(window);

    // The size follows the bitmap now held, not the 10 by 10 given at construction.
    back.SetNativeBitmap(CreateNativeDIB(C2DSize(2, 2), 32));
    EXPECT_EQ(back.GetSize(), C2DSize(2, 2));
}

} // namespace
