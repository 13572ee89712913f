/*
 * Drives image catalogs and the drawers built on them with small pictures computed in memory, so
 * an expected pixel can be worked out from its coordinates. A test fills entries or sets an image,
 * sets sizes and modes, draws onto a cleared canvas and compares 32-bit words exactly. Hit tests,
 * reference counts and redraw counts cover what a drawing cannot show. Order matters: sizes
 * derived from a picture are read after the picture is set, and a redraw counter is connected
 * after the setup whose events it should not count, then disconnected before it goes out of scope.
 */
#include "Orvex/Graphics/CImageCatalog.h"

#include "GraphicsTestSupport.h"
#include "ImageCatalogTestSupport.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CImageGraphics.h"
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CDIBBitmap;
using Orvex::Graphics::CDynamicImageCatalog;
using Orvex::Graphics::CImageCatalog;
using Orvex::Graphics::CImageGraphics;
using Orvex::Graphics::CMultiFilmStripDrawer;
using OrvexTest::CatalogCanvas;
using OrvexTest::CatalogPicture;
using OrvexTest::CCatalogRedraws;
using OrvexTest::Grey;

// Indexes 5 and -1 lie outside the three entries, while 1 is valid but not filled at that point.
// All three must give the same answers, so a caller need not tell a bad index from an empty entry.
TEST(ImageCatalog, IndexesOutOfRangeAndEmptyEntriesAnswerSafely)
{
    CImageCatalog catalog(3);
    auto picture = CatalogPicture(C2DSize(2, 2), [](int, int) { return Grey(255); });
    catalog.SetAlphaImage(5, *picture, nullptr, 255);
    catalog.SetNormalImage(-1, *picture, nullptr);
    for (int index : {5, -1, 1})
    {
        SCOPED_TRACE(index);
        // An entry without a picture counts as having alpha, the opposite of entry 0 once it holds
        // a normal image.
        EXPECT_TRUE(catalog.HasAlpha(index));
        EXPECT_EQ(C2DSize(0, 0), catalog.GetImageSize(index));
        EXPECT_FALSE(catalog.HitTest(index, C2DPoint(0, 0), 0.2f, C2DPoint(0, 0)));
        EXPECT_EQ(nullptr, catalog.GetImage(index));
    }
    // Two entries share one bitmap, which is what makes them the same image. The count below is
    // the test's own reference plus one for each of these entries, 3; a reference kept by the two
    // out-of-range calls would raise it.
    catalog.SetNormalImage(0, *picture, nullptr);
    catalog.SetNormalImage(2, *picture, nullptr);
    EXPECT_FALSE(catalog.HasAlpha(0));
    EXPECT_TRUE(catalog.IsSameImage(0, 2));
    EXPECT_FALSE(catalog.IsSameImage(0, 1));
    // The catalog holds its own references.
    EXPECT_EQ(3, picture->GetReferenceCount());
}

TEST(ImageCatalog, HitTestReadsTheMouseMaskOrThePictureRectangle)
{
    CImageCatalog catalog(2);
    auto picture = CatalogPicture(C2DSize(4, 3), [](int, int) { return Grey(0); });
    // A threshold of 0.2 is 51 on the 0 to 255 scale, so columns 0 to 3 hold a black level, one
    // just below the threshold, one exactly on it and full white. Level 50 misses and 51 hits: the
    // comparison includes the threshold.
    auto mask = CatalogPicture(C2DSize(4, 3), [](int x, int) { return Grey(x == 0 ? 0 : x == 1 ? 50 : x == 2 ? 51 : 255); });
    catalog.SetNormalImage(0, *picture, mask.get());
    catalog.SetNormalImage(1, *picture, nullptr);
    struct Case
    {
        int index;
        C2DPoint point;
        bool hit;
    };
    // Entry 0 has the mask and entry 1 does not. The picture itself is black, so the hit at (3, 2)
    // of entry 1 comes from its rectangle and not from its colour. Column 4 and row 3 are the
    // first ones outside, and a negative coordinate misses as well.
    for (const Case& c : {Case{0, {0, 0}, false}, Case{0, {1, 0}, false}, Case{0, {2, 0}, true},
                          Case{0, {3, 2}, true}, Case{0, {4, 0}, false}, Case{1, {3, 2}, true},
                          Case{1, {4, 0}, false}, Case{1, {0, 3}, false}, Case{1, {-1, 0}, false}})
    {
        SCOPED_TRACE(std::to_string(c.index) + ": " + std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(c.hit, catalog.HitTest(c.index, c.point, 0.2f, C2DPoint(0, 0)));
    }
    // The last argument is where the picture stands: (12, 10) less (10, 10) is mask pixel (2, 0),
    // whose level 51 hits.
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(12, 10), 0.2f, C2DPoint(10, 10)));
}

TEST(ImageCatalog, DynamicCountDeletesAndAddsEmptyEntries)
{
    CDynamicImageCatalog catalog;
    auto picture = CatalogPicture(C2DSize(1, 1), [](int, int) { return Grey(9); });
    catalog.SetCount(4);
    for (int i = 0; i < 4; ++i)
        catalog.SetNormalImage(i, *picture, nullptr);
    // One reference is the test's own and four belong to the entries. Shrinking to two entries
    // must release two of them, leaving 3.
    EXPECT_EQ(5, picture->GetReferenceCount());
    catalog.SetCount(2);
    EXPECT_EQ(3, picture->GetReferenceCount());
    // Growing again keeps entries 0 and 1 and appends empty ones, so entry 1 still has its size
    // and entry 2, deleted before, comes back as 0 x 0 and not with its old picture.
    catalog.SetCount(6);
    EXPECT_EQ(6, catalog.GetCount());
    EXPECT_EQ(C2DSize(1, 1), catalog.GetImageSize(1));
    EXPECT_EQ(C2DSize(0, 0), catalog.GetImageSize(2));
}

TEST(ImageCatalog, AlphaElementMultipliesItsOpacityByTheDrawnOne)
{
    CImageCatalog catalog(1);
    auto white = CatalogPicture(C2DSize(2, 2), [](int, int) { return Grey(255); });
    catalog.SetAlphaImage(0, *white, nullptr, 128);
    CatalogCanvas canvas(C2DSize(2, 2));
    // The entry's 128 and the drawn 0.5 multiply: 128 x 0.5 = 64. The canvas starts cleared, so
    // its alpha is that product alone.
    catalog.Draw(0, *canvas.surface, C2DRectangle(0, 0, 2, 2), C2DPoint(0, 0), 0.5);
    EXPECT_EQ(64, OrvexTest::Alpha(canvas.Pixel(1, 1)));
}

TEST(ImageGraphics, RepeatModeTilesAndHitTestsModuloThePicture)
{
    CImageGraphics graphics;
    // With no picture set there is nothing opaque to show; the normal image set below turns the
    // answer to false.
    EXPECT_TRUE(graphics.IsTransparent());
    auto picture = CatalogPicture(C2DSize(5, 4), [](int x, int y) { return Grey(x * 40 + y); });
    auto mask = CatalogPicture(C2DSize(5, 4), [](int x, int y) { return Grey(x == 3 && y == 1 ? 255 : 0); });
    graphics.SetImage(*picture, mask.get());
    EXPECT_FALSE(graphics.IsTransparent());
    graphics.SizeToImage();
    EXPECT_EQ(C2DSize(5, 4), graphics.GetSize());
    graphics.SetSize(C2DSize(12, 9));
    // Connected after the resize, so the count covers the mode changes alone. Setting the same
    // mode a second time must not ask for another redraw.
    CCatalogRedraws redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    EXPECT_EQ(1, redraws.count);
    // The only lit mask pixel is (3, 1). Point (8, 9) folds onto it, as 8 mod 5 = 3 and 9 mod 4 =
    // 1, while (7, 9) folds onto the dark (2, 1).
    EXPECT_TRUE(graphics.HitTest(C2DPoint(5 + 3, 2 * 4 + 1)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(5 + 2, 2 * 4 + 1)));
    // Wrapping -2 by the width 5 would give column 3 and land on the lit pixel, so this miss shows
    // that negative points are refused and not wrapped.
    EXPECT_FALSE(graphics.HitTest(C2DPoint(-2, 1)));

    CatalogCanvas canvas(C2DSize(12, 9));
    graphics.Draw(*canvas.surface);
    // Canvas pixel (7, 7) is (2, 3) of the second copy across and down, Grey(83). The next one,
    // (11, 8), is (1, 0) of the third copy, which the area cuts to two columns and one row.
    EXPECT_EQ(Grey(2 * 40 + 3), canvas.Pixel(5 + 2, 4 + 3));
    EXPECT_EQ(Grey(1 * 40 + 0), canvas.Pixel(10 + 1, 8));
    // The counter is declared after the graphics and so destroyed first; it is taken off the event
    // while both still exist.
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(ImageGraphics, RepeatModeShowsWhatCopiesSideBySideShow)
{
    // A see-through picture at its own opacity and the drawn one, its last
    // copies cut by the area's edges, on a canvas larger than the area.
    auto picture = CatalogPicture(C2DSize(5, 4), [](int x, int y) {
        // Alpha runs from 100 to 250 and stays within a byte. The colours are scaled by it, since
        // ARGB32 words are premultiplied and no channel may exceed alpha: at (4, 3) alpha is 250,
        // red 80 x 250 / 255 = 78 and green 147.
        const std::uint32_t alpha = static_cast<std::uint32_t>(100 + x * 30 + y * 10);
        return alpha << 24 | static_cast<std::uint32_t>(x * 20) * alpha / 255 << 16 | (y * 50 * alpha / 255) << 8;
    });
    for (const double opacity : {1.0, 0.6})
    {
        SCOPED_TRACE(opacity);
        CImageGraphics graphics;
        graphics.SetAlphaImage(*picture, nullptr, 200);
        graphics.SetDrawMode(CImageGraphics::kRepeat);
        graphics.SetSize(C2DSize(12, 9));
        // The same opacity reaches the two drawings by different ways: here as a property of the
        // graphics, below as an argument of each catalog draw. The picture's own 200 applies in
        // both.
        graphics.SetOpacity(opacity);
        CatalogCanvas tiled(C2DSize(16, 12));
        graphics.Draw(*tiled.surface);

        CImageCatalog copies(1);
        copies.SetAlphaImage(0, *picture, nullptr, 200);
        CatalogCanvas sideBySide(C2DSize(16, 12));
        // Copies start at columns 0, 5, 10 and rows 0, 4, 8. The minimum trims those at the far
        // edges to what is left of 12 x 9: the last column is 12 - 10 = 2 wide and the last row 9
        // - 8 = 1 high.
        for (int y = 0; y < 9; y += 4)
            for (int x = 0; x < 12; x += 5)
                copies.Draw(0, *sideBySide.surface, C2DRectangle(0, 0, std::min(5, 12 - x), std::min(4, 9 - y)),
                            C2DPoint(x, y), opacity);
        // The whole 16 x 12 canvas is compared, so a tile spilling past the 12 x 9 area fails too,
        // and so does a different rounding of the two opacities.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(tiled.Pixel(x, y), sideBySide.Pixel(x, y)) << x << ", " << y;
    }
}

TEST(ImageGraphics, StretchedCopyIsRebuiltOnlyAfterAResize)
{
    CImageGraphics graphics;
    auto picture = CatalogPicture(C2DSize(10, 5), [](int, int) { return Grey(200); });
    graphics.SetImage(*picture, nullptr);
    graphics.SetDrawMode(CImageGraphics::kStretch);
    graphics.SetSize(C2DSize(100, 50));
    // Wide enough for the second size, so the pixel read at (190, 40) can be coloured only by the
    // draw after the resize.
    CatalogCanvas canvas(C2DSize(200, 50));
    graphics.Draw(*canvas.surface);
    // Nothing changed since the first draw, so the scaled copy is reused and the build count stays
    // at 1.
    graphics.Draw(*canvas.surface);
    EXPECT_EQ(1, graphics.GetStretchedCopyBuilds());
    graphics.SetSize(C2DSize(200, 50));
    graphics.Draw(*canvas.surface);
    // Inside the stretched 200 x 50 but far outside the 10 x 5 picture. The hit test must not cost
    // a further build, hence it stands before the count is read.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(150, 20)));
    EXPECT_EQ(2, graphics.GetStretchedCopyBuilds());
    EXPECT_EQ(Grey(200), canvas.Pixel(190, 40));
}

TEST(ImageGraphics, NaturalSizeDrawsThePartThatFits)
{
    CImageGraphics graphics;
    auto picture = CatalogPicture(C2DSize(4, 4), [](int x, int y) { return Grey(10 * x + y); });
    graphics.SetImage(*picture, nullptr);
    // No draw mode is set, so the default applies: the picture is cut to the size and not scaled.
    // Pixel (1, 1) keeps its own Grey(11) and (2, 2) stays clear.
    graphics.SetSize(C2DSize(2, 2));
    CatalogCanvas canvas(C2DSize(4, 4));
    graphics.Draw(*canvas.surface);
    EXPECT_EQ(Grey(11), canvas.Pixel(1, 1));
    EXPECT_EQ(0u, canvas.Pixel(2, 2));
    // In this mode hits follow the 4 x 4 picture and not the 2 x 2 size, so (3, 3) hits although
    // nothing is drawn there.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(3, 3)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(4, 0)));
}

TEST(FilmStrip, FrameTwoOfFourShowsExactlyItsRows)
{
    CMultiFilmStripDrawer drawer;
    // Each word encodes its place: the row split over red and green because it exceeds a byte, the
    // column in blue. Row 299 is red 43, green 1, so a frame shifted by even one row cannot pass.
    auto strip = CatalogPicture(C2DSize(100, 400), [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(y % 256) << 16 | static_cast<std::uint32_t>(y / 256) << 8 |
               static_cast<std::uint32_t>(x);
    });
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFramesPerImage(4);
    // The size is worked out from the picture and the frame count, so both must be set first: 400
    // rows / 4 frames = 100.
    drawer.UpdateSize();
    EXPECT_EQ(C2DSize(100, 100), drawer.GetSize());
    drawer.SetFrameIndex(2);
    CatalogCanvas canvas(C2DSize(100, 100));
    drawer.Draw(*canvas.surface);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(OrvexTest::BitmapPixel(*strip, x, 200 + y), canvas.Pixel(x, y)) << x << "," << y;
}

TEST(FilmStrip, HorizontalStripsAndHitTestsFollowTheFrame)
{
    CMultiFilmStripDrawer drawer;
    // Three frames side by side; only the middle one's mask is lit.
    auto strip = CatalogPicture(C2DSize(30, 10), [](int, int) { return Grey(100); });
    auto mask = CatalogPicture(C2DSize(30, 10), [](int x, int) { return Grey(x >= 10 && x < 20 ? 255 : 0); });
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetAlphaImage(0, *strip, mask.get(), 255);
    drawer.GetCatalog().SetAlphaImage(1, *strip, nullptr, 255);
    drawer.SetVertical(false);
    drawer.SetFramesPerImage(3);
    drawer.UpdateSize();
    EXPECT_EQ(C2DSize(10, 10), drawer.GetSize());
    EXPECT_TRUE(drawer.IsTransparent());
    // Frame 0 reads mask column 5, which is dark. Under frame 1 the same point reads column 10 + 5
    // = 15, which is lit.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 5)));
    drawer.SetFrameIndex(1);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(10, 5)));

    CCatalogRedraws redraws;
    drawer.GetRedrawEvent().Connect(redraws);
    // Image 0 is already the current one, so this asks for no redraw; of the three calls only the
    // frame change counts.
    drawer.SetImageIndex(0);
    drawer.SetImageIndex(1); // the same picture: nothing to redraw
    drawer.SetFrameIndex(2);
    EXPECT_EQ(1, redraws.count);
    EXPECT_TRUE(drawer.SetOpacity(0.5));
    drawer.GetRedrawEvent().DisconnectAll(&redraws);

    CMultiFilmStripDrawer empty;
    // Neither a frame count of 0 nor an empty catalog may break the size calculation; the result
    // is 0 x 0.
    empty.SetFramesPerImage(0);
    empty.UpdateSize();
    EXPECT_EQ(C2DSize(0, 0), empty.GetSize());
}

TEST(ColorDrawer, FillsAtItsOpacityAndHitsByItsFlag)
{
    Orvex::Graphics::CColorDrawer never({255, 0, 0}, false);
    Orvex::Graphics::CColorDrawer always({0, 255, 0}, true);
    never.SetSize(C2DSize(4, 4));
    EXPECT_FALSE(never.HitTest(C2DPoint(1, 1)));
    // The flag alone decides: this drawer was given no size and the point is far from the origin.
    EXPECT_TRUE(always.HitTest(C2DPoint(-100, 100)));
    EXPECT_FALSE(never.IsTransparent());
    EXPECT_TRUE(never.SetOpacity(0.25));
    CatalogCanvas canvas(C2DSize(4, 4));
    never.Draw(*canvas.surface);
    // 255 x 0.25 = 63.75 rounds to 64, 0x40, for alpha and for the premultiplied red alike.
    EXPECT_EQ(0x40400000u, canvas.Pixel(2, 2));

    CCatalogRedraws redraws;
    never.GetRedrawEvent().Connect(redraws);
    // The colour it already has causes no redraw; only the change after it is counted.
    never.SetColor({255, 0, 0});
    never.SetColor({1, 2, 3});
    EXPECT_EQ(1, redraws.count);
    never.GetRedrawEvent().DisconnectAll(&redraws);
}

} // namespace

// A part is drawn only inside its own rectangle whatever the clip around it
// (none, the part's own, smaller, larger), at the origin or moved, and the
// caller's source and clip are what they were afterwards.
TEST(ImageCatalogDrawPart, StaysInsideThePartAndKeepsTheCallersState)
{
    struct Case
    {
        const char* name;
        bool clipped;
        C2DRectangle clip;
        Orvex::Core::CDoublePoint destination;
    };
    const Case cases[] = {
        {"no clip", false, C2DRectangle(), {0, 0}},
        {"clip equal to the part", true, C2DRectangle(0, 0, 3, 3), {0, 0}},
        {"clip inside the part", true, C2DRectangle(1, 1, 1, 2), {0, 0}},
        {"clip wider than the part", true, C2DRectangle(0, 0, 6, 6), {0, 0}},
        {"moved, clip wider", true, C2DRectangle(0, 0, 6, 6), {2, 1}},
    };
    auto picture = CatalogPicture(C2DSize(6, 6), [](int x, int y) { return Grey(10 * x + y + 1); });
    CDynamicImageCatalog catalog;
    catalog.SetCount(1);
    catalog.SetNormalImage(0, *picture, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CatalogCanvas canvas(C2DSize(8, 8));
        Orvex::Graphics::IDrawSurface& surface = *canvas.surface;
        surface.SaveState();
        if (c.clipped)
            Orvex::Graphics::ClipToRectangle(surface, c.clip);
        // A marker colour the picture does not contain. It is set before the part is drawn and
        // used by the paint at the end, which would show the picture or another colour if the
        // source were not put back.
        surface.GetSource().SetRGB(1.0, 0.0, 0.0);
        // Frame (1, 2) .. (3, 4) of the picture.
        catalog.DrawPart(0, surface, Orvex::Core::CDoubleRectangle(1, 2, 3, 3), c.destination, 1.0);
        const Orvex::Core::CDoubleRectangle after = surface.GetClipping().GetClipExtents();
        const C2DRectangle expectedClip = c.clipped ? c.clip : C2DRectangle(0, 0, 8, 8);
        EXPECT_EQ(after.origin.x, expectedClip.x);
        EXPECT_EQ(after.size.x, expectedClip.width);
        EXPECT_EQ(after.size.y, expectedClip.height);
        const int dx = static_cast<int>(c.destination.x);
        const int dy = static_cast<int>(c.destination.y);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool inPart = x >= dx && x < dx + 3 && y >= dy && y < dy + 3;
                const bool inClip = x >= expectedClip.x && x < expectedClip.x + expectedClip.width &&
                                    y >= expectedClip.y && y < expectedClip.y + expectedClip.height;
                // The part starts at picture pixel (1, 2), so the canvas offset from the
                // destination is added to that. For the moved case, canvas (4, 3) less (2, 1) is
                // (2, 2), giving picture pixel (3, 4) and Grey(35).
                const std::uint32_t expected =
                    inPart && inClip ? Grey(10 * (x - dx + 1) + (y - dy + 2) + 1) : 0u;
                ASSERT_EQ(expected, canvas.Pixel(x, y)) << x << "," << y;
            }
        // The caller's source is back: painting now paints red in the clip.
        surface.Paint();
        EXPECT_EQ(0xFFFF0000u, canvas.Pixel(expectedClip.x, expectedClip.y));
        surface.RestoreState();
    }
}
