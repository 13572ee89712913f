/*
 * Checks how cairo contexts and surfaces are laid over native bitmaps and device contexts, and how
 * state passes between the two sides. The fixture tests select a bitmap into a memory device
 * context, make a cairo context from it, and then compare origins, clips or pixels on the native
 * side with what was set or drawn on the cairo side. A 32-bit bitmap shares its memory with the
 * surface, whereas a 24-bit one is drawn through a converted copy. Drawing therefore reaches the
 * 24-bit bitmap only when the surface is flushed or released, and native writes reach the copy
 * only after it is marked dirty. The remaining tests cover bitmap views of surfaces, PNG files and
 * clipping to regions.
 */
#include "Orvex/Graphics/CCairoBitmap.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IRGBPixelAccess.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include "Support/ScopedTempFolder.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>

namespace
{

using namespace Orvex::Graphics;
namespace Raster = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr std::uint32_t kRed = 0xFFFF0000u;

// A memory device context holding a cleared 32-bit bitmap.
class BitmapDC : public ::testing::Test
{
protected:
    // The bitmap is built in the initialiser list, so its handle exists when it is selected here.
    // The handle selected before is kept for the destructor.
    BitmapDC() : bitmap(C2DSize(40, 40), 32)
    {
        dc = Raster::CreateCompatibleDC(nullptr);
        previous = Raster::SelectObject(dc, bitmap.GetNativeHandle());
    }
    // Puts the earlier bitmap back before the device context is deleted; the member bitmap is
    // destroyed only after this body. A test that selects a local bitmap has to select the
    // fixture's again itself, because its local is gone before this runs.
    ~BitmapDC() override
    {
        Raster::SelectObject(dc, previous);
        Raster::DeleteObject(dc);
    }

    // Fills through whatever clip and matrix the context holds. The cairo flush finishes pending
    // drawing so the surface's memory can be read directly; for a 24-bit bitmap the tests still
    // call FlushSurface or destroy the context to get the pixels written back.
    void FillRed(cairo_t* context, double x, double y, double w, double h)
    {
        cairo_set_source_rgb(context, 1, 0, 0);
        cairo_rectangle(context, x, y, w, h);
        cairo_fill(context);
        cairo_surface_flush(cairo_get_target(context));
    }

    CDIBBitmap bitmap;
    NativeDC dc = nullptr;
    NativeBitmap previous = nullptr;
};

TEST_F(BitmapDC, ContextTakesOverTheOrigin)
{
    Raster::SetViewportOrigin(dc, 10, 20, nullptr);
    // The origin moves into the context and the device context's own is reset to (0, 0), so the
    // offset is not applied twice.
    cairo_t* context = CreateContextForDC(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(0, 0));
    EXPECT_EQ(GetContextDC(context), dc);
    // User (0, 0) is bitmap pixel (10, 20) now, which is why pixel (0, 0) has to stay clear.
    FillRed(context, 0, 0, 1, 1);
    cairo_destroy(context);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 10, 20), kRed);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 0, 0), 0u);
}

TEST_F(BitmapDC, ContextTakesOverAClipOfTwoRectangles)
{
    NativeRegion clip = Raster::CreateRectRegion(0, 0, 5, 5);
    NativeRegion second = Raster::CreateRectRegion(20, 20, 25, 25);
    // The union replaces the first operand, so clip holds both rectangles while second remains a
    // region of its own that must be deleted too.
    Raster::CombineRegion(clip, clip, second, Raster::RegionCombine::Or);
    Raster::SelectClipRegion(dc, clip);
    cairo_t* context = CreateContextForDC(dc);
    // The fill covers the whole 40 by 40 bitmap, so the clip alone decides what turns red. Right
    // and bottom edges are exclusive: (4, 4) belongs to the first rectangle, (5, 0) does not.
    FillRed(context, 0, 0, 40, 40);
    cairo_destroy(context);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 4, 4), kRed);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 22, 22), kRed);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 10, 10), 0u);
    EXPECT_EQ(OrvexTest::BitmapPixel(bitmap, 5, 0), 0u);
    DeleteNativeObject(clip);
    DeleteNativeObject(second);
}

TEST_F(BitmapDC, DeviceContextTakesOverTheContextsClip)
{
    cairo_t* context = CreateContextForDC(dc);
    // Starts empty and serves as the receiver for GetClipRegion, which returns 1 when a clip was
    // read and 0 when the device context has none.
    NativeRegion read = Raster::CreateRectRegion(0, 0, 0, 0);
    Raster::RectEdges box;

    // A rotated square: not rectangles, so its bounding box (cairo's extents
    // of such a clip are whole pixels).
    cairo_save(context);
    // Half the diagonal of the 10 by 10 square is 5 * sqrt(2), about 7.07. Centred on 20 it spans
    // 12.93 to 27.07, which widens to the whole pixels 12 and 28 expected below.
    cairo_translate(context, 20, 20);
    cairo_rotate(context, 0.7853981633974483);
    cairo_rectangle(context, -5, -5, 10, 10);
    cairo_clip(context);
    // Cairo keeps the clip in device space, so resetting the matrix does not move it; clip queries
    // then answer in device pixels.
    cairo_identity_matrix(context);
    ClipDCToContext(context, dc);
    ASSERT_EQ(Raster::GetClipRegion(dc, read), 1);
    Raster::GetRegionBox(read, box);
    EXPECT_EQ(box.left, 12);
    EXPECT_EQ(box.top, 12);
    EXPECT_EQ(box.right, 28);
    EXPECT_EQ(box.bottom, 28);
    cairo_restore(context);

    // A clip to nothing leaves the device context as it was.
    Raster::SelectClipRegion(dc, nullptr);
    cairo_save(context);
    cairo_rectangle(context, 5, 5, 0, 0);
    cairo_clip(context);
    ClipDCToContext(context, dc);
    // Still 0, so the empty cairo clip was not turned into an empty native region.
    EXPECT_EQ(Raster::GetClipRegion(dc, read), 0);
    cairo_restore(context);

    // Two rectangles offset by the origin.
    Raster::SetViewportOrigin(dc, 1, 2, nullptr);
    // The origin (1, 2) was set after the context was made, so the context's coordinates do not
    // contain it and ClipDCToContext has to add it. The rectangle at (0, 0) comes back at (1, 2);
    // the one at (10, 10) starts at (11, 12) and ends at 11 + 2 = 13 and 12 + 3 = 15.
    cairo_rectangle(context, 0, 0, 3, 3);
    cairo_rectangle(context, 10, 10, 2, 3);
    cairo_clip(context);
    ClipDCToContext(context, dc);
    ASSERT_EQ(Raster::GetClipRegion(dc, read), 1);
    std::vector<Raster::RectEdges> rects;
    Raster::GetRegionRects(read, rects);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, 1);
    EXPECT_EQ(rects[0].top, 2);
    EXPECT_EQ(rects[1].left, 11);
    EXPECT_EQ(rects[1].right, 13);
    EXPECT_EQ(rects[1].bottom, 15);
    cairo_destroy(context);
    DeleteNativeObject(read);
}

TEST_F(BitmapDC, SyncMovesTheOriginByTheRoundedTranslation)
{
    cairo_t* context = CreateContextForDC(dc);
    Raster::SetViewportOrigin(dc, 5, 5, nullptr);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3, so the origin (5, 5) moves
    // to (8, 2).
    cairo_translate(context, 2.5, -2.5);
    SyncDCOrigin(context, dc);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(8, 2));
    // Either argument may be null; the origin then stays where the first call put it.
    SyncDCOrigin(nullptr, dc);
    SyncDCOrigin(context, nullptr);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(8, 2));
    cairo_destroy(context);
}

TEST_F(BitmapDC, ContextOverATwentyFourBitBitmapWritesBack)
{
    CDIBBitmap rgb(C2DSize(4, 4), 24);
    Raster::SelectObject(dc, rgb.GetNativeHandle());
    cairo_t* context = CreateContextForDC(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetContextDC(context), dc);
    FillRed(context, 1, 1, 1, 1);
    // The red pixel sits in the converted copy until this call writes it to the bitmap, which is
    // then read while the context is still alive.
    FlushSurface(cairo_get_target(context));
    EXPECT_EQ(Raster::ReadBitmapPixel(rgb.GetNativeHandle(), 1, 1), Raster::MakeColorRef(255, 0, 0));
    cairo_destroy(context);
    // The local rgb bitmap ends with this test, so the device context must not be left holding it.
    Raster::SelectObject(dc, bitmap.GetNativeHandle());
    EXPECT_EQ(CreateContextForDC(nullptr), nullptr);
}

// An opaque 32-bit bitmap is drawn into in place, yet shows what a 24-bit
// bitmap drawn through its converted copy shows: every pixel stays opaque,
// so half-transparent drawing blends with what is there.
TEST_F(BitmapDC, ContextOverAnOpaqueBitmapDrawsAsOverATwentyFourBitOne)
{
    // One fill: the operator, the source colour with its alpha, and the rectangle. Their order
    // matters, since several steps blend with what earlier ones left behind.
    struct Step
    {
        const char* name;
        cairo_operator_t op;
        double red, green, blue, alpha;
        double x, y, w, h;
    };
    // The ground is 8 wide on a bitmap of 10, so columns 8 and 9 stay as created until the last
    // step. DEST_OVER paints behind what is there: nothing shows behind opaque black, whereas the
    // orange would appear if those pixels were transparent.
    const Step steps[] = {
        {"opaque ground", CAIRO_OPERATOR_OVER, 0.2, 0.6, 0.9, 1.0, 0, 0, 8, 8},
        {"half-transparent over", CAIRO_OPERATOR_OVER, 1.0, 0.0, 0.0, 0.5, 1, 1, 5, 3},
        {"half-transparent source", CAIRO_OPERATOR_SOURCE, 0.0, 1.0, 0.0, 0.25, 3, 2, 4, 4},
        {"over that", CAIRO_OPERATOR_OVER, 0.0, 0.0, 1.0, 0.5, 2, 3, 4, 4},
        {"cleared", CAIRO_OPERATOR_CLEAR, 0, 0, 0, 1.0, 5, 0, 2, 2},
        {"antialiased edge", CAIRO_OPERATOR_OVER, 1.0, 1.0, 0.0, 0.75, 0.5, 4.5, 3.25, 2.5},
        // Untouched pixels are opaque black, not transparent.
        {"behind untouched pixels", CAIRO_OPERATOR_DEST_OVER, 1.0, 0.5, 0.0, 1.0, 8, 0, 2, 8},
    };
    CDIBBitmap rgb(C2DSize(10, 8), 24);
    const NativeBitmap opaque = Raster::CreateOpaqueDIBSection(10, 8);
    ASSERT_NE(opaque, nullptr);
    for (const NativeBitmap target : {rgb.GetNativeHandle(), opaque})
    {
        Raster::SelectObject(dc, target);
        cairo_t* context = CreateContextForDC(dc);
        ASSERT_NE(context, nullptr);
        for (const Step& step : steps)
        {
            cairo_set_operator(context, step.op);
            cairo_set_source_rgba(context, step.red, step.green, step.blue, step.alpha);
            cairo_rectangle(context, step.x, step.y, step.w, step.h);
            cairo_fill(context);
        }
        FlushSurface(cairo_get_target(context));
        // The context ends before the next target is selected, because both runs share one device
        // context.
        cairo_destroy(context);
    }
    // Neither target may stay selected: one is deleted below and the other ends with the test.
    Raster::SelectObject(dc, bitmap.GetNativeHandle());
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(Raster::ReadBitmapPixel(opaque, x, y), Raster::ReadBitmapPixel(rgb.GetNativeHandle(), x, y))
                << "at " << x << ", " << y;
    DeleteNativeObject(opaque);
}

// A clipped context over a bitmap cairo cannot draw into converts only the
// clip's box: the drawing lands inside the clip, every other pixel keeps its
// colour, and native writes outside the box while the context lives survive
// its write back; MarkSurfaceDirty reads the box again.
TEST_F(BitmapDC, ClippedContextOverATwentyFourBitBitmapCopiesOnlyTheClipsBox)
{
    CDIBBitmap rgb(C2DSize(40, 40), 24);
    const NativeBitmap pixels = rgb.GetNativeHandle();
    // Gives each pixel of the 40 by 40 bitmap its own colour, so a shifted or stale write back
    // shows up. The largest value, 6 * 39 = 234, still fits a byte, and the blue part of 99 keeps
    // the shades apart from the pure red and blue written later.
    const auto shade = [](int x, int y) {
        return Raster::MakeColorRef(static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(6 * y), 99);
    };
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 40; ++x)
            Raster::WriteBitmapPixel(pixels, x, y, shade(x, y));
    }
    Raster::SelectObject(dc, pixels);
    // The box around both rectangles runs from (2, 2) to (25, 25), end excluded. Pixels such as
    // (10, 10) are inside the box but outside the clip, so they travel through the copy and must
    // come back unchanged.
    NativeRegion clip = Raster::CreateRectRegion(2, 2, 6, 6);
    NativeRegion second = Raster::CreateRectRegion(20, 20, 25, 25);
    Raster::CombineRegion(clip, clip, second, Raster::RegionCombine::Or);
    Raster::SelectClipRegion(dc, clip);
    cairo_t* context = CreateContextForDC(dc);
    ASSERT_NE(context, nullptr);
    const Raster::ColorRef blue = Raster::MakeColorRef(0, 0, 255);
    // Written after the copy was made, so the copy still holds the old shade at (3, 3). Without
    // the dirty mark that follows, writing the box back would undo the blue.
    Raster::WriteBitmapPixel(pixels, 3, 3, blue);
    MarkSurfaceDirty(cairo_get_target(context));
    // No dirty mark follows this write; it survives because (30, 30) is outside the box that is
    // written back.
    Raster::WriteBitmapPixel(pixels, 30, 30, blue);
    // Half of the first rectangle only, so (3, 3) is left to the native write.
    FillRed(context, 4, 0, 40, 40);
    cairo_destroy(context);

    const Raster::ColorRef red = Raster::MakeColorRef(255, 0, 0);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 4, 4), red);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 24, 24), red);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 3, 3), blue);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 30, 30), blue);
    // (10, 10) lies between the two rectangles, (6, 4) and (25, 24) lie just past an exclusive
    // right edge, and the two corners lie outside the box.
    for (const C2DPoint& kept : {C2DPoint(10, 10), C2DPoint(6, 4), C2DPoint(25, 24), C2DPoint(0, 0), C2DPoint(39, 39)})
        EXPECT_EQ(Raster::ReadBitmapPixel(pixels, kept.x, kept.y), shade(kept.x, kept.y)) << kept.x << ", " << kept.y;

    // Without a clip all of the bitmap is drawn into, as before.
    Raster::SelectClipRegion(dc, nullptr);
    // A context takes over the clip when it is made, so removing the clip calls for a new context.
    context = CreateContextForDC(dc);
    FillRed(context, 0, 0, 40, 40);
    cairo_destroy(context);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 0, 0), red);
    EXPECT_EQ(Raster::ReadBitmapPixel(pixels, 39, 39), red);
    Raster::SelectObject(dc, bitmap.GetNativeHandle());
    DeleteNativeObject(clip);
    DeleteNativeObject(second);
}

TEST(CairoBridge, BitmapsBecomeSurfacesByTheirDepth)
{
    CDIBBitmap argb(C2DSize(3, 3), 32);
    CDIBBitmap mono(C2DSize(3, 3), 1);
    CDIBBitmap rgb(C2DSize(3, 3), 24);

    // The surface uses the bitmap's own memory, so it must not be used after the bitmap is gone.
    // No device context is attached to it this way.
    cairo_surface_t* direct = CreateSurfaceForBitmap(argb);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(cairo_image_surface_get_data(direct), argb.GetBits());
    EXPECT_EQ(GetSurfaceDC(direct), nullptr);
    cairo_surface_destroy(direct);

    cairo_surface_t* a1 = CreateSurfaceForBitmap(mono);
    EXPECT_EQ(cairo_image_surface_get_format(a1), CAIRO_FORMAT_A1);
    EXPECT_EQ(cairo_image_surface_get_data(a1), mono.GetBits());
    cairo_surface_destroy(a1);

    // Attaches a device context with the bitmap selected in it, which is what GetSurfaceDC finds
    // here and did not find on the direct surface.
    cairo_surface_t* withDC = CreateSurfaceForBitmapWithDC(argb);
    ASSERT_NE(GetSurfaceDC(withDC), nullptr);
    EXPECT_EQ(GetSelectedBitmap(GetSurfaceDC(withDC)), argb.GetNativeHandle());
    cairo_surface_destroy(withDC);

    // No cairo format: drawn through a copy over a device context.
    cairo_surface_t* copy = CreateSurfaceForBitmap(rgb);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(cairo_image_surface_get_data(copy), rgb.GetBits());
    EXPECT_EQ(GetSelectedBitmap(GetSurfaceDC(copy)), rgb.GetNativeHandle());
    cairo_surface_destroy(copy);
    // There is no converted copy for a bare handle: the same 24-bit bitmap that gave a surface
    // above gives null here.
    EXPECT_EQ(CreateSurfaceForNativeBitmap(rgb.GetNativeHandle()), nullptr);
    EXPECT_EQ(CreateSurfaceForNativeBitmap(nullptr), nullptr);

    cairo_surface_t* native = CreateSurfaceForNativeBitmap(argb.GetNativeHandle());
    EXPECT_EQ(cairo_image_surface_get_data(native), argb.GetBits());
    cairo_surface_destroy(native);

    CDIBBitmap empty(C2DSize(0, 3), 32);
    EXPECT_EQ(CreateSurfaceForBitmap(empty), nullptr);
    // The results are values of cairo_format_t: 0 is CAIRO_FORMAT_ARGB32, 3 is CAIRO_FORMAT_A1 and
    // -1 is CAIRO_FORMAT_INVALID.
    EXPECT_EQ(CairoFormatForBitsPerPixel(32), 0);
    EXPECT_EQ(CairoFormatForBitsPerPixel(1), 3);
    EXPECT_EQ(CairoFormatForBitsPerPixel(24), -1);
}

// A bitmap drawn again after its pixels were written shows the new pixels,
// also on a target that keeps what it read of a source (a recording holds a
// snapshot of an image source).
TEST(CairoBridge, BitmapDrawnAgainAfterAWriteShowsTheNewPixels)
{
    CDIBBitmap bitmap(C2DSize(4, 4), 32);
    // Writes 16 pixels of 4 bytes straight into the bitmap's memory without telling cairo, so
    // DrawBitmap has to make sure itself that the change is seen.
    const auto fill = [&bitmap](std::uint32_t word) {
        for (int i = 0; i < 16; ++i)
            std::memcpy(bitmap.GetBits() + 4 * i, &word, 4);
    };
    // Records one DrawBitmap call. The null extents make the recording unbounded, and the draw
    // surface is released before the recording is handed back.
    const auto record = [&bitmap] {
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        std::unique_ptr<IDrawSurface> surface(CreateCairoDrawSurface(recording));
        DrawBitmap(*surface, bitmap, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(4, 4));
        surface.reset();
        return OrvexTest::Surface(recording);
    };
    // Replays a recording onto a new image. The bitmap has a single colour at any one time, so
    // pixel (2, 2) is enough to tell which version was recorded.
    const auto replayed = [](cairo_surface_t* recording) {
        OrvexTest::Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
        cairo_t* context = cairo_create(image.get());
        cairo_set_source_surface(context, recording, 0, 0);
        cairo_paint(context);
        cairo_destroy(context);
        return OrvexTest::SurfacePixel(image.get(), 2, 2);
    };
    constexpr std::uint32_t kBlue = 0xFF0000FFu;
    constexpr std::uint32_t kGreen = 0xFF00FF00u;
    fill(kRed);
    // Kept alive while the second recording is made, so what it holds of the red pixels still
    // exists when the blue ones must be picked up.
    const OrvexTest::Surface first = record();
    fill(kBlue);
    const OrvexTest::Surface second = record();
    EXPECT_EQ(replayed(second.get()), kBlue);

    fill(kGreen);
    // The same demand on an image target, which takes the pixels when it is drawn on and not when
    // it is replayed.
    OrvexTest::Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
    std::unique_ptr<IDrawSurface> direct(CreateCairoDrawSurface(image.get()));
    DrawBitmap(*direct, bitmap, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(4, 4));
    direct->Flush();
    EXPECT_EQ(OrvexTest::SurfacePixel(image.get(), 1, 1), kGreen);
}

TEST(CairoBridge, DrawingIntoATwentyFourBitBitmapLandsAfterFlush)
{
    CDIBBitmap rgb(C2DSize(4, 4), 24);
    std::unique_ptr<IDrawSurface> surface(rgb.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    // The context is borrowed: the draw surface keeps it, so it is not destroyed here and must not
    // be used after surface.reset().
    auto* context = static_cast<cairo_t*>(surface->GetObject(kDrawSurfaceContextId));
    cairo_set_source_rgb(context, 0, 0, 1);
    cairo_rectangle(context, 2, 2, 1, 1);
    cairo_fill(context);
    // Still black, because the fill has only reached the copy.
    EXPECT_EQ(Raster::ReadBitmapPixel(rgb.GetNativeHandle(), 2, 2), Raster::MakeColorRef(0, 0, 0));
    surface->Flush();
    EXPECT_EQ(Raster::ReadBitmapPixel(rgb.GetNativeHandle(), 2, 2), Raster::MakeColorRef(0, 0, 255));

    // Outside writes reach the copy after MarkDirty.
    Raster::WriteBitmapPixel(rgb.GetNativeHandle(), 0, 0, Raster::MakeColorRef(0, 255, 0));
    surface->MarkDirty();
    // Reads the copy through the context's target, so the green can be there only because
    // MarkDirty read the bitmap again.
    EXPECT_EQ(OrvexTest::SurfacePixel(cairo_get_target(context), 0, 0), 0xFF00FF00u);
    cairo_rectangle(context, 3, 3, 1, 1);
    cairo_fill(context);
    // No flush comes before this: releasing the surface writes the copy back. The green at (0, 0)
    // survives because the copy had already taken it over.
    surface.reset();
    EXPECT_EQ(Raster::ReadBitmapPixel(rgb.GetNativeHandle(), 3, 3), Raster::MakeColorRef(0, 0, 255))
        << "written back when the surface goes";
    EXPECT_EQ(Raster::ReadBitmapPixel(rgb.GetNativeHandle(), 0, 0), Raster::MakeColorRef(0, 255, 0));
}

TEST(CairoBridge, BitmapViewsOfSurfaces)
{
    CDIBBitmap argb(C2DSize(3, 3), 32);
    cairo_surface_t* withDC = CreateSurfaceForBitmapWithDC(argb);
    // With a device context behind the surface, the view answers with the handle of the bitmap
    // selected there.
    std::unique_ptr<IBitmap> adapter(CreateBitmapForSurface(withDC));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetNativeHandle(), argb.GetNativeHandle());
    adapter.reset();
    EXPECT_EQ(argb.GetSize(), C2DSize(3, 3)) << "the view does not delete the bitmap";
    cairo_surface_destroy(withDC);

    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    // A plain image surface has no native bitmap, so the view offers the surface's memory and a
    // null handle.
    std::unique_ptr<IBitmap> view(CreateBitmapForSurface(image));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetNativeHandle(), nullptr);
    EXPECT_EQ(view->GetBits(), cairo_image_surface_get_data(image));
    cairo_surface_destroy(image);

    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    // A recording stores drawing commands and has no pixel memory to show.
    EXPECT_EQ(CreateBitmapForSurface(recording), nullptr);
    cairo_surface_destroy(recording);
    EXPECT_EQ(CreateBitmapForSurface(nullptr), nullptr);
    EXPECT_EQ(GetContextBitmap(nullptr), nullptr);
}

TEST(CairoBridge, SavesBitmapsAsPNG)
{
    Halvane::Testing::ScopedTempFolder folder;
    CDIBBitmap argb(C2DSize(5, 4), 32);
    for (int i = 0; i < 20; ++i)
    {
        // Cairo's pixels are premultiplied, so no colour byte may exceed the alpha of 0x80; adding
        // up to 19 raises only the lowest byte, from 0x10 to 0x23. PNG stores unpremultiplied
        // colour, so a difference of 0 also covers the conversion there and back.
        const std::uint32_t word = 0x80402010u + static_cast<std::uint32_t>(i);
        std::memcpy(argb.GetBits() + 4 * i, &word, 4);
    }
    const std::string path = (folder.Path() / "picture.png").string();
    ASSERT_TRUE(SaveBitmapAsPNG(argb, path.c_str()));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    cairo_surface_t* original = OrvexTest::SurfaceOver(argb);
    EXPECT_EQ(OrvexTest::LargestDifference(read, original), 0);
    cairo_surface_destroy(original);
    cairo_surface_destroy(read);

    CDIBBitmap rgb(C2DSize(2, 2), 24);
    EXPECT_TRUE(SaveBitmapAsPNG(rgb, (folder.Path() / "rgb.png").c_str()));
    // Failure is reported by the return value: for a folder that does not exist, for a null path
    // and for a bitmap without pixels.
    EXPECT_FALSE(SaveBitmapAsPNG(argb, (folder.Path() / "missing" / "picture.png").c_str()));
    EXPECT_FALSE(SaveBitmapAsPNG(argb, nullptr));
    EXPECT_FALSE(SaveBitmapAsPNG(CDIBBitmap(C2DSize(0, 0), 32), path.c_str()));
}

TEST(CairoBridge, RegionsClipContexts)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* context = cairo_create(image);
    NativeRegion empty = Raster::CreateRectRegion(0, 0, 0, 0);
    // Clipping to no rectangles at all would shut out everything; the extents still reach 10, so
    // an empty region is skipped instead.
    ClipToNativeRegion(empty, context);
    double x1, y1, x2, y2;
    cairo_clip_extents(context, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 10.0) << "an empty region changes nothing";
    NativeRegion two = Raster::CreateRectRegion(1, 1, 3, 3);
    NativeRegion other = Raster::CreateRectRegion(6, 6, 8, 9);
    Raster::CombineRegion(two, two, other, Raster::RegionCombine::Or);
    // A cairo clip can only shrink until it is restored or reset, so this also relies on the empty
    // region having left it whole. (4, 4) falls into the gap between the rectangles, and (7, 8.5)
    // lies in the second, which ends at y = 9.
    ClipToNativeRegion(two, context);
    EXPECT_TRUE(cairo_in_clip(context, 2, 2));
    EXPECT_TRUE(cairo_in_clip(context, 7, 8.5));
    EXPECT_FALSE(cairo_in_clip(context, 4, 4));
    cairo_destroy(context);
    cairo_surface_destroy(image);
    for (NativeRegion r : {empty, two, other})
        DeleteNativeObject(r);
}

} // namespace
