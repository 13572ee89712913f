/*
 * Exercises a drawer that shows one picture of a catalog at a time, picked by index. The tests
 * fill the catalog first, then size the drawer, then set index and opacity, and finally ask for
 * size, hits, transparency or pixels. Each test builds its own drawer, so no state passes between
 * them. The last test draws a grid of panels twice, once through the drawer and once with bare
 * cairo calls, and requires identical pixels before it compares the cairo result with a stored
 * PNG.
 */
#include "Orvex/Graphics/CMultiImageDrawer.h"

#include "GraphicsTestSupport.h"
#include "ImageCatalogTestSupport.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CDIBBitmap;
using Orvex::Graphics::CMultiImageDrawer;
using OrvexTest::CatalogCanvas;
using OrvexTest::CatalogPicture;
using OrvexTest::CCatalogRedraws;
using OrvexTest::Grey;

using OrvexTest::Surface;

// Packs an opaque ARGB word. The channels are not masked, so each must stay within 0 to 255 or it
// spills into the next one. For example, Rgb(204, 0, 0) gives 0xFFCC0000.
std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

TEST(MultiImageDrawer, MaxImageSizeTakesWidthAndHeightSeparately)
{
    CMultiImageDrawer drawer;
    EXPECT_EQ(C2DSize(0, 0), drawer.GetMaxImageSize());
    auto wide = CatalogPicture(C2DSize(40, 10), [](int, int) { return Grey(1); });
    auto tall = CatalogPicture(C2DSize(10, 40), [](int, int) { return Grey(2); });
    // Entry 1 stays empty. The maximum takes its width of 40 from entry 0 and its height of 40
    // from entry 2, so the result matches neither picture.
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetNormalImage(0, *wide, nullptr);
    drawer.GetCatalog().SetAlphaImage(2, *tall, nullptr, 255);
    EXPECT_EQ(C2DSize(40, 40), drawer.GetMaxImageSize());

    CCatalogRedraws redraws;
    drawer.GetRedrawEvent().Connect(redraws);
    drawer.UpdateSize();
    EXPECT_EQ(C2DSize(40, 40), drawer.GetSize());
    // Sizing is the layout's business: whoever sizes the drawer redraws.
    EXPECT_EQ(0, redraws.count);
    // The counter is declared after the drawer and is destroyed before it, so it is disconnected
    // while both still exist.
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(MultiImageDrawer, RedrawsTheWholeAreaOnlyWhenTheIndexChanges)
{
    CMultiImageDrawer drawer;
    auto picture = CatalogPicture(C2DSize(6, 5), [](int, int) { return Grey(3); });
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetNormalImage(0, *picture, nullptr);
    drawer.GetCatalog().SetNormalImage(1, *picture, nullptr);
    drawer.UpdateSize();
    CCatalogRedraws redraws;
    drawer.GetRedrawEvent().Connect(redraws);

    drawer.SetImageIndex(0); // the index it starts with
    EXPECT_EQ(0, redraws.count);
    // The first call changes the index from 0 to 1 and raises one redraw. The second sets the same
    // value and must add none, which leaves the count at 1.
    drawer.SetImageIndex(1);
    drawer.SetImageIndex(1);
    EXPECT_EQ(1, redraws.count);
    // The area is the drawer's own size, which UpdateSize took from the 6 x 5 pictures.
    EXPECT_EQ(C2DRectangle(0, 0, 6, 5), redraws.last);
    // An index outside the catalog is kept and redrawn (it draws nothing).
    drawer.SetImageIndex(7);
    EXPECT_EQ(2, redraws.count);
    EXPECT_EQ(7, drawer.GetImageIndex());

    // SetOpacity reports success for each value, yet the count stays at 2: an opacity change does
    // not raise the redraw event.
    for (double opacity : {0.5, 0.0, 1.0, 0.25})
        EXPECT_TRUE(drawer.SetOpacity(opacity));
    EXPECT_EQ(2, redraws.count);
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(MultiImageDrawer, HitTestReadsTheMaskLuminanceAboveOneFifth)
{
    CMultiImageDrawer drawer;
    auto picture = CatalogPicture(C2DSize(8, 2), [](int, int) { return Grey(0); });
    // Columns: luminance bytes 50, 51, then colours whose (R + 2G + B) / 4
    // is 50 and 51, then black and white.
    const std::uint32_t columns[] = {Grey(50), Grey(51), Rgb(0, 100, 1), Rgb(0, 102, 0),
                                     Rgb(204, 0, 0), Rgb(0, 0, 203), Grey(0), Grey(255)};
    // The mask has one colour per column, so the x of a test point selects the luminance under
    // test. The limit lies between 50 and 51, one fifth of 255. With integer division Rgb(0, 100,
    // 1) gives 201 / 4 = 50 and misses, while Rgb(0, 102, 0) gives 204 / 4 = 51 and hits.
    auto mask = CatalogPicture(C2DSize(8, 2), [&](int x, int) { return columns[x]; });
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetNormalImage(0, *picture, mask.get());
    drawer.GetCatalog().SetNormalImage(1, *picture, nullptr);
    // Larger than the 8 x 2 picture in both directions, so that a point can lie inside the drawer
    // and still outside the picture.
    drawer.SetSize(C2DSize(12, 4));

    struct Case
    {
        int index;
        C2DPoint point;
        bool hit;
    };
    // Entry 0 has the mask and entry 1 has none, so entry 1 is hit anywhere on its picture. The
    // point (0, 2) is just below the two picture rows but still inside the drawer of height 4.
    const Case cases[] = {
        {0, {0, 0}, false}, {0, {1, 0}, true},  {0, {2, 1}, false}, {0, {3, 1}, true},
        {0, {4, 0}, true},  {0, {5, 0}, false}, {0, {6, 0}, false}, {0, {7, 1}, true},
        // Beyond the picture but inside the drawer: nothing is drawn there.
        {0, {8, 0}, false}, {1, {7, 1}, true},  {1, {0, 0}, true},  {1, {8, 0}, false},
        {1, {0, 2}, false}, {1, {-1, 0}, false},
        // The empty entry and an index outside the catalog are never hit.
        {2, {0, 0}, false}, {3, {0, 0}, false}, {-1, {0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + ": " + std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        drawer.SetImageIndex(c.index);
        EXPECT_EQ(c.hit, drawer.HitTest(c.point));
    }

    // A drawer smaller than its picture takes the mouse only where it draws.
    drawer.SetImageIndex(1);
    // Now the drawer is the smaller one. The point (3, 0) lies on the 8 pixel wide picture but
    // outside the drawer, because the right and bottom edges are exclusive.
    drawer.SetSize(C2DSize(3, 1));
    EXPECT_TRUE(drawer.HitTest(C2DPoint(2, 0)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(3, 0)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 1)));
}

TEST(MultiImageDrawer, TransparentForAlphaPicturesEmptyEntriesAndMissingIndexes)
{
    CMultiImageDrawer drawer;
    // A new drawer has an empty catalog, so its starting index 0 has no picture and counts as
    // transparent.
    EXPECT_TRUE(drawer.IsTransparent());
    auto picture = CatalogPicture(C2DSize(4, 4), [](int, int) { return Grey(90); });
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetNormalImage(0, *picture, nullptr);
    // An alpha entry counts as transparent even at the full constant opacity of 255. The kind of
    // entry decides, since the same picture set as a normal image is not transparent.
    drawer.GetCatalog().SetAlphaImage(1, *picture, nullptr, 255);
    drawer.UpdateSize();
    const struct
    {
        int index;
        bool transparent;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {-5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        drawer.SetImageIndex(c.index);
        EXPECT_EQ(c.transparent, drawer.IsTransparent());
    }

    // Nothing at all is drawn for the empty entry or outside the catalog.
    for (int index : {2, 3, -5})
    {
        SCOPED_TRACE(index);
        drawer.SetImageIndex(index);
        // A fresh canvas for each index, so that a pixel drawn for one index cannot be blamed on
        // the next.
        CatalogCanvas canvas(C2DSize(4, 4));
        drawer.Draw(*canvas.surface);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(0u, canvas.Pixel(x, y)) << x << "," << y;
    }
}

TEST(MultiImageDrawer, OpacityOutOfRangeOrNaNIsKeptBetweenZeroAndOne)
{
    CMultiImageDrawer drawer;
    auto picture = CatalogPicture(C2DSize(2, 2), [](int, int) { return Grey(255); });
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetAlphaImage(0, *picture, nullptr, 255);
    drawer.UpdateSize();
    // The last column is the alpha byte of a drawn pixel: 0.5 x 255 + 0.5 gives 128 after the cut
    // to an integer. NaN must be stored as 1.0. It could not be checked as NaN, because NaN never
    // compares equal to itself.
    const struct
    {
        double opacity;
        double stored;
        std::uint8_t alpha;
    } cases[] = {{0.5, 0.5, 128},
                 {1e300, 1.0, 255},
                 {-3.0, 0.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 1.0, 255},
                 {std::numeric_limits<double>::infinity(), 1.0, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        // Values outside the range are accepted and clamped, so the call returns true for them as
        // well.
        EXPECT_TRUE(drawer.SetOpacity(c.opacity));
        EXPECT_EQ(c.stored, drawer.GetOpacity());
        CatalogCanvas canvas(C2DSize(2, 2));
        drawer.Draw(*canvas.surface);
        EXPECT_EQ(c.alpha, OrvexTest::Alpha(canvas.Pixel(1, 1)));
    }
}

// The five state pictures of a control, some smaller than the drawer, one
// empty, one blended; every panel is drawn at its own offset.
struct StatePanels
{
    // The side of one square panel in pixels. Fill, DrawReference and the test all step by it, so
    // the three grids line up.
    static constexpr int kPanel = 16;
    static constexpr int kCount = 6; // the five entries and one index outside
    static constexpr int kRows = 2;  // at full opacity, then at kOpacity
    // Gives whole bytes in both cases: 0.6 x 255 = 153 for a normal entry and 0.6 x 200 = 120 for
    // the alpha entry.
    static constexpr double kOpacity = 0.6;
    static constexpr int kAlphaOpacity = 200;

    StatePanels()
    {
        // The factors keep each channel within a byte for the size of the picture: here red
        // reaches 20 x 11 = 220 and green 10 x 8 = 80.
        pictures.push_back(CatalogPicture(C2DSize(12, 9), [](int x, int y) { return Rgb(20 * x, 10 * y, 90); }));
        pictures.push_back(CatalogPicture(C2DSize(7, 14), [](int x, int y) { return Rgb(200, 30 * x, 15 * y); }));
        // Premultiplied, half covered.
        pictures.push_back(CatalogPicture(C2DSize(10, 10), [](int x, int y) {
            // Opaque and half covered pixels alternate like a chessboard. Each colour is scaled by
            // alpha and so never exceeds it, as premultiplied pixels require. At (5, 0) alpha is
            // 128, red 128 x 5 / 10 = 64, green 64 and blue 0, which makes 0x80404000.
            const std::uint32_t alpha = (x + y) % 2 == 0 ? 0xFFu : 0x80u;
            return alpha << 24 | (alpha * x / 10) << 16 | (alpha / 2) << 8 | (alpha * y / 10);
        }));
        // Holds the place of index 3, so that the next picture gets index 4 as in the catalog.
        pictures.push_back(nullptr);
        pictures.push_back(CatalogPicture(C2DSize(20, 5), [](int x, int) { return Rgb(0, 12 * x, 240); }));
    }

    static std::uint32_t Background(int x, int y) { return Rgb(40 + (x + y) % 3 * 30, 60, 20 + y % 2 * 100); }

    void Fill(cairo_surface_t* surface) const
    {
        // Cairo requires a flush before its pixels are touched directly and a mark_dirty
        // afterwards. Without them it may work from stale contents.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kRows * kPanel; ++y)
            for (int x = 0; x < kCount * kPanel; ++x)
            {
                // ARGB32 pixels are 32-bit words in native byte order, so the whole word is copied
                // and no channel order has to be spelled out.
                const std::uint32_t word = Background(x, y);
                std::memcpy(data + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x), &word, 4);
            }
        cairo_surface_mark_dirty(surface);
    }

    bool IsAlpha(int index) const { return index == 2; }

    // Bare cairo: each picture unscaled at the panel's top left, clipped to
    // the picture and the panel, at the opacity its element turns into a byte.
    void DrawReference(cairo_t* c) const
    {
        for (int row = 0; row < kRows; ++row)
            for (int index = 0; index < kCount; ++index)
            {
                // Index 5 has no picture and index 3 is null. Both panels keep the bare
                // background, which is what the drawer must leave there too.
                if (index >= static_cast<int>(pictures.size()) || pictures[index] == nullptr)
                    continue;
                const C2DSize size = pictures[index]->GetSize();
                const double opacity = row == 0 ? 1.0 : kOpacity;
                // Opacity becomes a byte, rounded to nearest. The alpha entry scales its own
                // constant, so in the first row it is still drawn with 200, while normal entries
                // get 255 there.
                int alpha = 255;
                if (IsAlpha(index))
                    alpha = static_cast<int>(kAlphaOpacity * opacity + 0.5);
                else if (opacity < 1.0)
                    alpha = static_cast<int>(opacity * 255.0 + 0.5);
                cairo_surface_t* picture = OrvexTest::SurfaceOver(*pictures[index]);
                // A cairo clip can only shrink, and translations add up. Restoring after each
                // panel undoes both before the next one is placed.
                cairo_save(c);
                cairo_translate(c, index * kPanel, row * kPanel);
                cairo_set_source_surface(c, picture, 0, 0);
                cairo_rectangle(c, 0, 0, std::min(size.width, kPanel), std::min(size.height, kPanel));
                cairo_clip(c);
                if (alpha == 255)
                    cairo_paint(c);
                else
                    cairo_paint_with_alpha(c, alpha * (1.0 / 255.0));
                cairo_restore(c);
                cairo_surface_destroy(picture);
            }
    }

    // The position is the catalog index. A null pointer stands for the empty entry, so check it
    // before use.
    std::vector<std::unique_ptr<CDIBBitmap>> pictures;
};

TEST(MultiImageDrawer, StatePicturesMatchTheReferenceDrawingAndTheFixture)
{
    const StatePanels panels;
    CMultiImageDrawer drawer;
    drawer.GetCatalog().SetCount(5);
    for (int index = 0; index < 5; ++index)
    {
        if (panels.pictures[index] == nullptr)
            continue;
        if (panels.IsAlpha(index))
            drawer.GetCatalog().SetAlphaImage(index, *panels.pictures[index], nullptr, StatePanels::kAlphaOpacity);
        else
            drawer.GetCatalog().SetNormalImage(index, *panels.pictures[index], nullptr);
    }
    drawer.UpdateSize();
    // The width comes from the picture at index 4 and the height from the one at index 1.
    EXPECT_EQ(C2DSize(20, 14), drawer.GetSize());
    // Narrower than the widest picture, taller than every one.
    drawer.SetSize(C2DSize(StatePanels::kPanel, StatePanels::kPanel));

    const int width = StatePanels::kCount * StatePanels::kPanel;
    const int height = StatePanels::kRows * StatePanels::kPanel;
    CDIBBitmap target(C2DSize(width, height), 32);
    // This surface lies over the pixels of the target, so the background filled through it is what
    // the drawer blends with, and the comparison below reads the drawer's output from it.
    const Surface drawn(OrvexTest::SurfaceOver(target));
    panels.Fill(drawn.get());
    {
        // The inner scope ends the draw surface, after its flush, before the pixels are compared.
        std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        for (int row = 0; row < StatePanels::kRows; ++row)
        {
            drawer.SetOpacity(row == 0 ? 1.0 : StatePanels::kOpacity);
            for (int index = 0; index < StatePanels::kCount; ++index)
            {
                drawer.SetImageIndex(index);
                // Without the saved state the translations would accumulate. Each one has to start
                // from the origin, as index 1 in row 1 must land at (16, 16).
                surface->SaveState();
                surface->GetTransform().Translate(index * StatePanels::kPanel, row * StatePanels::kPanel);
                drawer.Draw(*surface);
                surface->RestoreState();
            }
        }
        surface->Flush();
    }

    const Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    panels.Fill(reference.get());
    cairo_t* c = cairo_create(reference.get());
    panels.DrawReference(c);
    cairo_destroy(c);
    cairo_surface_flush(reference.get());
    // No tolerance: rounding of opacity, clipping and blending must all agree with cairo to the
    // last bit.
    EXPECT_EQ(0, OrvexTest::LargestDifference(drawn.get(), reference.get()));

    // Opaque over its background, so the PNG holds the picture without loss.
    EXPECT_EQ(0, OrvexTest::FixtureDifference(reference.get(), "multi-image-drawer.png"));
}

} // namespace
