#include "Orvex/DataModel/GUIWidgets/CMultiBitmapLinearDrawer.h"

#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CMultiBitmapLinearDrawer;
using Orvex::Graphics::CDIBBitmap;
using OrvexTest::CatalogPicture;
using OrvexTest::CCatalogRedraws;
using OrvexTest::Grey;

using OrvexTest::Surface;

// Every pixel of the off and the on picture differs from the others, so a
// band copied from the wrong list or the wrong place shows.
std::unique_ptr<CDIBBitmap> OffPicture(C2DSize size)
{
    return CatalogPicture(size, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x * 5 % 256) << 16 |
               static_cast<std::uint32_t>(y * 2 % 256) << 8 | 0x30u;
    });
}

std::unique_ptr<CDIBBitmap> OnPicture(C2DSize size)
{
    return CatalogPicture(size, [](int x, int y) {
        return 0xFFE00000u | static_cast<std::uint32_t>(y * 2 % 256) << 8 | static_cast<std::uint32_t>(x * 5 % 256);
    });
}

// Entry 0 of each list, with its mouse mask (null: the picture's rectangle).
void PutPictures(CMultiBitmapLinearDrawer& drawer, const CDIBBitmap& off, const CDIBBitmap* offMask,
                 const CDIBBitmap& on, const CDIBBitmap* onMask)
{
    drawer.GetOffImages().SetCount(1);
    drawer.GetOnImages().SetCount(1);
    drawer.GetOffImages().SetNormalImage(0, off, offMask);
    drawer.GetOnImages().SetNormalImage(0, on, onMask);
}

// A drawer with one entry (index 0) in each list.
struct Bar
{
    Bar(C2DSize offSize, C2DSize onSize) : off(OffPicture(offSize)), on(OnPicture(onSize))
    {
        PutPictures(drawer, *off, nullptr, *on, nullptr);
    }
    std::unique_ptr<CDIBBitmap> off;
    std::unique_ptr<CDIBBitmap> on;
    CMultiBitmapLinearDrawer drawer;
};

// One picture of a bar: its layout, and where the on picture must show,
// worked out by hand from the band rule.
struct BarCase
{
    const char* name;
    bool horizontal;
    bool reverse;
    float position;
    int width;
    int height;
    int startMargin;
    int endMargin;
    int onWidth; // the on picture's width (wider than the bar in one case)
    std::vector<C2DRectangle> onAreas;
    int onShift; // the on picture's columns drawn this much further right
    bool drawsNothing;
};

// Vertical bars: 10 wide, caps 3 (bottom) and 4 (top). L = 101 → n = 51 at
// 0.5; L = 3 → n = 2.
const BarCase kBarCases[] = {
    {"vertical 0", false, false, 0.0f, 10, 108, 3, 4, 10, {}, 0, false},
    {"vertical 0.5", false, false, 0.5f, 10, 108, 3, 4, 10, {{0, 54, 10, 54}}, 0, false},
    {"vertical 1", false, false, 1.0f, 10, 108, 3, 4, 10, {{0, 0, 10, 108}}, 0, false},
    {"vertical reversed 0", false, true, 0.0f, 10, 108, 3, 4, 10, {{0, 0, 10, 108}}, 0, false},
    {"vertical reversed 0.5", false, true, 0.5f, 10, 108, 3, 4, 10, {{0, 0, 10, 54}}, 0, false},
    {"vertical reversed 1", false, true, 1.0f, 10, 108, 3, 4, 10, {}, 0, false},
    {"vertical short 0.5", false, false, 0.5f, 10, 10, 3, 4, 10, {{0, 5, 10, 5}}, 0, false},
    {"vertical short reversed 0.5", false, true, 0.5f, 10, 10, 3, 4, 10, {{0, 0, 10, 5}}, 0, false},
    // Horizontal bars: 108 wide, caps 3 (left) and 4 (right).
    {"horizontal 0", true, false, 0.0f, 108, 10, 3, 4, 108, {}, 0, false},
    {"horizontal 0.5", true, false, 0.5f, 108, 10, 3, 4, 108, {{0, 0, 54, 10}}, 0, false},
    {"horizontal 1", true, false, 1.0f, 108, 10, 3, 4, 108, {{0, 0, 108, 10}}, 0, false},
    {"horizontal reversed 0", true, true, 0.0f, 108, 10, 3, 4, 108, {{0, 0, 108, 10}}, 0, false},
    {"horizontal reversed 0.5", true, true, 0.5f, 108, 10, 3, 4, 108, {{54, 0, 54, 10}}, 0, false},
    {"horizontal reversed 1", true, true, 1.0f, 108, 10, 3, 4, 108, {}, 0, false},
    {"horizontal short 0.5", true, false, 0.5f, 10, 10, 3, 4, 10, {{0, 0, 5, 10}}, 0, false},
    // The on picture 20 px wider than the bar: the run shows from 20 px
    // further right (n = 15, no caps).
    {"horizontal wide on picture", true, false, 0.5f, 30, 10, 0, 0, 50, {{0, 0, 15, 10}}, 20, false},
    // Caps larger than the bar.
    {"vertical margins beyond the size", false, false, 0.5f, 10, 10, 8, 7, 10, {}, 0, true},
    {"horizontal margins beyond the size", true, false, 0.5f, 10, 10, 12, 12, 10, {}, 0, true},
};

constexpr int kPanel = 112;
constexpr int kColumns = 6;

C2DPoint PanelOrigin(int index)
{
    return C2DPoint((index % kColumns) * kPanel + 2, (index / kColumns) * kPanel + 2);
}

void FillBackground(cairo_surface_t* surface)
{
    cairo_t* c = cairo_create(surface);
    cairo_set_source_rgb(c, 0.5, 0.5, 0.5);
    cairo_paint(c);
    cairo_destroy(c);
}

void PaintPart(cairo_t* c, const CDIBBitmap& picture, double pictureX, const C2DRectangle& area)
{
    cairo_surface_t* source = OrvexTest::SurfaceOver(picture);
    cairo_save(c);
    cairo_set_source_surface(c, source, pictureX, 0);
    cairo_rectangle(c, area.x, area.y, area.width, area.height);
    cairo_clip(c);
    cairo_paint(c);
    cairo_restore(c);
    cairo_surface_destroy(source);
}

// Bare cairo: the off picture over the whole bar, then the on picture in the
// areas worked out by hand.
void DrawReference(cairo_t* c, const BarCase& bar, const CDIBBitmap& off, const CDIBBitmap& on)
{
    if (bar.drawsNothing)
        return;
    PaintPart(c, off, 0, C2DRectangle(0, 0, bar.width, bar.height));
    for (const C2DRectangle& area : bar.onAreas)
        PaintPart(c, on, -bar.onShift, area);
}

TEST(MultiBitmapLinearDrawer, BarsMatchTheirBareCairoReferenceAndFixture)
{
    const int count = static_cast<int>(std::size(kBarCases));
    const int width = kColumns * kPanel;
    const int height = ((count + kColumns - 1) / kColumns) * kPanel;
    CDIBBitmap target(C2DSize(width, height), 32);
    const Surface drawn(OrvexTest::SurfaceOver(target));
    FillBackground(drawn.get());
    const Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    FillBackground(reference.get());
    cairo_t* c = cairo_create(reference.get());
    {
        std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        for (int index = 0; index < count; ++index)
        {
            const BarCase& bar = kBarCases[index];
            Bar subject(C2DSize(bar.width, bar.height), C2DSize(bar.onWidth, bar.height));
            subject.drawer.SetSize(C2DSize(bar.width, bar.height));
            subject.drawer.SetHorizontal(bar.horizontal);
            subject.drawer.SetReverse(bar.reverse);
            subject.drawer.SetPosition(bar.position);
            subject.drawer.SetStartMargin(bar.startMargin);
            subject.drawer.SetEndMargin(bar.endMargin);

            const C2DPoint origin = PanelOrigin(index);
            surface->SaveState();
            surface->GetTransform().Translate(origin.x, origin.y);
            subject.drawer.Draw(*surface);
            surface->RestoreState();

            cairo_save(c);
            cairo_translate(c, origin.x, origin.y);
            DrawReference(c, bar, *subject.off, *subject.on);
            cairo_restore(c);

            // What the on list draws is what a position change redraws.
            C2DRectangle filled;
            if (bar.onAreas.size() == 1)
                filled = bar.onAreas[0];
            EXPECT_EQ(filled, subject.drawer.GetFilledRectangle()) << bar.name;
        }
        surface->Flush();
    }
    cairo_destroy(c);
    cairo_surface_flush(reference.get());
    EXPECT_EQ(0, OrvexTest::LargestDifference(drawn.get(), reference.get()));

    // Opaque over its background, so the PNG holds the picture without loss.
    EXPECT_EQ(0, OrvexTest::FixtureDifference(reference.get(), "linear-bars.png"));
}

// Off pictures whose mask takes the mouse everywhere, on pictures whose mask
// takes it nowhere: a hit tells that the off list was asked.
TEST(MultiBitmapLinearDrawer, HitTestAsksTheListDrawnAtThePoint)
{
    auto picture = CatalogPicture(C2DSize(20, 20), [](int, int) { return Grey(9); });
    auto hitMask = CatalogPicture(C2DSize(20, 20), [](int, int) { return Grey(255); });
    auto missMask = CatalogPicture(C2DSize(20, 20), [](int, int) { return Grey(0); });

    struct Row
    {
        bool horizontal;
        bool reverse;
        float position;
        C2DPoint point;
        bool offAsked;
    };
    // 20 x 20, no caps, position 0.25: the filled run is the bottom (left)
    // 5 pixels.
    const Row rows[] = {
        // Vertical: the empty run above the filled run is drawn from the off
        // list, wherever the off picture's height puts 0.25 of it.
        {false, false, 0.25f, C2DPoint(3, 10), true},
        {false, false, 0.25f, C2DPoint(3, 2), true},
        {false, false, 0.25f, C2DPoint(3, 17), false},
        {false, true, 0.25f, C2DPoint(3, 17), true},
        {false, true, 0.25f, C2DPoint(3, 10), false},
        {false, false, 1.0f, C2DPoint(3, 0), false},
        {false, false, 0.0f, C2DPoint(3, 19), true},
        // Horizontal: the filled run is at the left.
        {true, false, 0.25f, C2DPoint(2, 3), false},
        {true, false, 0.25f, C2DPoint(10, 3), true},
        {true, true, 0.25f, C2DPoint(2, 3), true},
        {true, true, 0.25f, C2DPoint(10, 3), false},
    };
    for (const Row& row : rows)
    {
        CMultiBitmapLinearDrawer drawer;
        PutPictures(drawer, *picture, hitMask.get(), *picture, missMask.get());
        drawer.FitSizeToImages();
        drawer.SetHorizontal(row.horizontal);
        drawer.SetReverse(row.reverse);
        drawer.SetPosition(row.position);
        EXPECT_EQ(row.offAsked, drawer.HitTest(row.point))
            << row.horizontal << row.reverse << row.position << " at " << row.point.x << "," << row.point.y;
    }
}

TEST(MultiBitmapLinearDrawer, HitTestOfAWideOnPictureAsksTheColumnDrawn)
{
    // The on picture is 20 px wider than the bar; its mask takes the mouse
    // only in the right-hand columns, which the filled run shows.
    auto off = CatalogPicture(C2DSize(20, 6), [](int, int) { return Grey(9); });
    auto offMask = CatalogPicture(C2DSize(20, 6), [](int, int) { return Grey(0); });
    auto on = CatalogPicture(C2DSize(40, 6), [](int, int) { return Grey(9); });
    auto onMask = CatalogPicture(C2DSize(40, 6), [](int x, int) { return Grey(x >= 20 ? 255 : 0); });
    CMultiBitmapLinearDrawer drawer;
    PutPictures(drawer, *off, offMask.get(), *on, onMask.get());
    drawer.SetSize(C2DSize(20, 6));
    drawer.SetHorizontal(true);
    drawer.SetPosition(0.5f);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(2, 3)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(15, 3)));
    // Beyond the bar nothing is drawn, so nothing is hit.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(25, 3)));
}

TEST(MultiBitmapLinearDrawer, MaskLuminanceAboveOneFifthTakesTheMouse)
{
    auto picture = CatalogPicture(C2DSize(4, 4), [](int, int) { return Grey(9); });
    for (const int level : {50, 51})
    {
        auto mask = CatalogPicture(C2DSize(4, 4), [level](int, int) { return Grey(level); });
        CMultiBitmapLinearDrawer drawer;
        PutPictures(drawer, *picture, mask.get(), *picture, mask.get());
        drawer.FitSizeToImages();
        drawer.SetPosition(0.5f);
        EXPECT_EQ(level == 51, drawer.HitTest(C2DPoint(1, 0))) << level;
        EXPECT_EQ(level == 51, drawer.HitTest(C2DPoint(1, 3))) << level;
    }
}

TEST(MultiBitmapLinearDrawer, EmptyEntriesDrawNothingAreTransparentAndNeverHit)
{
    Bar bar(C2DSize(8, 8), C2DSize(8, 8));
    bar.drawer.FitSizeToImages();
    EXPECT_FALSE(bar.drawer.IsTransparent());
    EXPECT_TRUE(bar.drawer.HitTest(C2DPoint(2, 2)));
    bar.drawer.SetPosition(0.5f);

    // Index 1 holds no entry in either list.
    bar.drawer.SetImageIndex(1);
    EXPECT_TRUE(bar.drawer.IsTransparent());
    EXPECT_FALSE(bar.drawer.HitTest(C2DPoint(2, 2)));
    EXPECT_FALSE(bar.drawer.HitTest(C2DPoint(2, 6)));
    OrvexTest::CatalogCanvas canvas(C2DSize(8, 8));
    bar.drawer.Draw(*canvas.surface);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(0u, canvas.Pixel(x, y)) << x << ", " << y;
}

TEST(MultiBitmapLinearDrawer, SettersRedrawTheWholeAreaOnlyOnAChange)
{
    Bar bar(C2DSize(40, 10), C2DSize(10, 40));
    EXPECT_EQ(C2DSize(40, 40), bar.drawer.GetMaxImageSize());
    CCatalogRedraws redraws;
    bar.drawer.GetRedrawEvent().Connect(redraws);
    bar.drawer.FitSizeToImages();
    EXPECT_EQ(C2DSize(40, 40), bar.drawer.GetSize());

    int expected = redraws.count;
    const auto check = [&](bool changes, const char* what) {
        expected += changes ? 1 : 0;
        EXPECT_EQ(expected, redraws.count) << what;
        if (changes)
        {
            EXPECT_EQ(C2DRectangle(0, 0, 40, 40), redraws.last) << what;
        }
    };
    bar.drawer.SetPosition(0.0f);
    check(false, "same position");
    bar.drawer.SetPosition(0.3f);
    check(true, "position");
    bar.drawer.SetPosition(0.3f);
    check(false, "same position again");
    bar.drawer.SetImageIndex(1);
    bar.drawer.SetImageIndex(1);
    check(true, "index twice");
    bar.drawer.SetReverse(true);
    check(true, "reverse");
    bar.drawer.SetHorizontal(true);
    check(true, "horizontal");
    bar.drawer.SetStartMargin(2);
    check(true, "start margin");
    bar.drawer.SetEndMargin(2);
    bar.drawer.SetEndMargin(2);
    check(true, "end margin");
    EXPECT_TRUE(bar.drawer.SetOpacity(0.5));
    check(false, "opacity");
    bar.drawer.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(MultiBitmapLinearDrawer, PositionAndOpacityStayInRange)
{
    CMultiBitmapLinearDrawer drawer;
    struct Row
    {
        float set;
        float stored;
    };
    const Row rows[] = {{0.4f, 0.4f},
                        {-1.0f, 0.0f},
                        {3.0f, 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Row& row : rows)
    {
        drawer.SetPosition(row.set);
        EXPECT_EQ(row.stored, drawer.GetPosition()) << row.set;
    }
    drawer.SetOpacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(1.0, drawer.GetOpacity());
    drawer.SetOpacity(-2.0);
    EXPECT_EQ(0.0, drawer.GetOpacity());
}

TEST(MultiBitmapLinearDrawer, ExtremeMarginsNeitherFailNorDraw)
{
    Bar bar(C2DSize(6, 6), C2DSize(6, 6));
    bar.drawer.FitSizeToImages();
    bar.drawer.SetPosition(1.0f);
    for (const std::int32_t margin :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
    {
        for (const bool horizontal : {false, true})
        {
            bar.drawer.SetHorizontal(horizontal);
            bar.drawer.SetStartMargin(margin);
            bar.drawer.SetEndMargin(margin);
            OrvexTest::CatalogCanvas canvas(C2DSize(6, 6));
            bar.drawer.Draw(*canvas.surface);
            bar.drawer.HitTest(C2DPoint(1, 1));
            bar.drawer.GetFilledRectangle();
        }
    }
}

} // namespace
