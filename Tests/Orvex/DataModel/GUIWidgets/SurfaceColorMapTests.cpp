/*
 * Builds a surface from a formula, binds it to a colour map, paints it into a cairo image and
 * checks the cells and pixels that come out. A small helper owns the surface and the map; the
 * tests change axes or drawer settings, paint, and then read the cell buffer, which reflects the
 * latest painting. Expected colours come from a default gradient put through the same pixel
 * conversion as the cells. The last test leaves painting aside and counts the events for extra
 * pixels and redraws.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMapDrawer.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Math/CBinaryFunctionFormulaBuilder.h"
#include "Orvex/Math/CConstantBinaryFunction.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

// The surface colour map over a real surface binding: its cell grid, the
// colours through the Z axis, and the stretched picture.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::Controls::CColorGradient;
using Orvex::DataModel::GUIWidgets::CColorCellBuffer;
using Orvex::DataModel::GUIWidgets::CGUISurfaceColorMap;
using Orvex::DataModel::Objects::CCaptureSurface;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;

// The formula may use x and y. The builder is gone when the caller uses the result.
Orvex::Math::IBinaryFunction* Formula(const char* text)
{
    ::CBinaryFunctionFormulaBuilder builder("x", "y");
    return builder.Build(text);
}

// A surface over 0..1 on every axis, bound to a map of the given size.
struct CMap
{
    // The axes get their 0..1 ranges before the map is connected, so the viewer meets a surface
    // that is already set up.
    CMap(const char* formula, int width, int height) : surface(Formula(formula))
    {
        surface.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        surface.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        surface.GetEditableInfo().GetZAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        map.GetViewer().Connect(surface);
        Drawer().SetSize(C2DSize(width, height));
    }

    Orvex::DataModel::GUIWidgets::CGUISurfaceColorMapDrawer& Drawer() { return map.GetMapDrawer(); }

    OrvexTest::Surface Paint()
    {
        const C2DSize size = Drawer().GetSize();
        // A drawer of size 0 still gets a canvas of 1 x 1, so there is an image to draw on and
        // return.
        CGraphCanvas canvas(std::max(size.width, 1), std::max(size.height, 1));
        Drawer().Draw(canvas.surface);
        // The extra reference keeps the image alive after the canvas is destroyed on return; the
        // returned wrapper holds that reference.
        return OrvexTest::Surface(cairo_surface_reference(canvas.image.get()));
    }

    // Row 0 is the top of the picture. The indices are not checked, so they must lie within the
    // cell counts of the last painting.
    std::uint32_t Cell(int column, int row)
    {
        // The cast serves only to call Row on the const buffer; the word is read and not changed.
        return const_cast<CColorCellBuffer&>(Drawer().GetCellBuffer()).Row(row)[column];
    }

    // The distinct words of the computed cells.
    std::set<std::uint32_t> Colours()
    {
        std::set<std::uint32_t> words;
        const C2DSize cells = Drawer().GetCellCounts();
        for (int row = 0; row < cells.height; ++row)
            for (int column = 0; column < cells.width; ++column)
                words.insert(Cell(column, row));
        return words;
    }

    // Declared before the map that is connected to it, so the map is destroyed first.
    CCaptureSurface surface;
    CGUISurfaceColorMap map;
};

TEST(SurfaceColorMap, CellCountsFollowPixelsRateAndPositions)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int xPositions;
        int yPositions;
        float rate;
        bool vertical;
        C2DSize expected;
    };
    // A position count of -1 leaves the cells to pixels times rate: 100 x 50 at 0.5 gives 50 x 25.
    // A given count replaces that, so 3 and 2 give 3 x 2. The vertical case swaps the sides, 200 x
    // 100 becoming 100 columns and 200 rows. One axis out of range empties the grid on both.
    const Case cases[] = {
        {"100 x 50, rate 1", 100, 50, -1, -1, 1.0f, false, {100, 50}},
        {"X 3 / Y 2 positions", 100, 50, 3, 2, 1.0f, false, {3, 2}},
        {"rate 0.5", 100, 50, -1, -1, 0.5f, false, {50, 25}},
        {"vertical 200 x 100", 200, 100, -1, -1, 1.0f, true, {100, 200}},
        {"1 px high: no cell", 100, 1, -1, -1, 1.0f, false, {0, 0}},
        {"X 2147483647 positions: beyond the bound", 100, 50, 2147483647, -1, 1.0f, false, {0, 0}},
        {"rate 1e9: beyond the bound", 100, 50, -1, -1, 1e9f, false, {0, 0}},
        {"rate 0", 100, 50, -1, -1, 0.0f, false, {0, 0}},
        {"size 0", 0, 0, -1, -1, 1.0f, false, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMap map("x", c.width, c.height);
        map.map.GetViewer().GetXAxisConfig().SetPositionsCount(c.xPositions);
        map.map.GetViewer().GetYAxisConfig().SetPositionsCount(c.yPositions);
        map.Drawer().SetSampleRate(c.rate);
        map.Drawer().SetOrientation(c.vertical ? 1 : 0);
        const auto picture = map.Paint();
        EXPECT_EQ(map.Drawer().GetCellCounts(), c.expected);
        // Without cells the picture must stay fully transparent, which is the word 0. The size 0
        // case is left out because its 1 x 1 canvas is no part of the drawer.
        if (c.expected.width == 0 && c.width > 0 && c.height > 0)
        {
            EXPECT_EQ(OrvexTest::SurfacePixel(picture.get(), 0, 0), 0u);
        }
    }
}

TEST(SurfaceColorMap, EachCellIsTheSurfaceAtItsPositionCountedFromTheBottom)
{
    CMap map("0.7*x + 0.3*y", 100, 50);
    map.Paint();
    CColorGradient gradient;
    const auto& viewer = map.map.GetViewer();
    // First, inner and last cells are sampled. A hundred columns span 99 steps, so column 17
    // stands at 17/99 and the last at exactly 1. Row j = 20 from the bottom stands at 20/49 and is
    // stored in row 49 - 20 = 29.
    for (int i : {0, 17, 99})
        for (int j : {0, 20, 49})
        {
            const double t = viewer.GetZPosition(i * (1.0 / 99.0), j * (1.0 / 49.0), true);
            EXPECT_EQ(map.Cell(i, 49 - j), CColorCellBuffer::Pixel(gradient, t, 255)) << i << ", " << j;
        }
    // Vertical: the surface's X runs up, its Y to the right.
    CMap vertical("x", 40, 20);
    vertical.Drawer().SetOrientation(1);
    vertical.Paint();
    // The 40 x 20 map turned upright has 40 rows, so row 0 holds x = 1 and row 39 holds x = 0.
    EXPECT_EQ(vertical.Cell(0, 0), CColorCellBuffer::Pixel(gradient, 1.0, 255));
    EXPECT_EQ(vertical.Cell(0, 39), CColorCellBuffer::Pixel(gradient, 0.0, 255));
}

TEST(SurfaceColorMap, TheZAxisDecidesTheColours)
{
    CColorGradient gradient;
    const std::uint32_t low = CColorCellBuffer::Pixel(gradient, 0.0, 255);
    const std::uint32_t high = CColorCellBuffer::Pixel(gradient, 1.0, 255);
    // The constant 5 lies above the axis range 0..1 and takes the colour of its upper end;
    // reversing the axis turns that into the lower end.
    CMap above("5", 10, 10);
    above.Paint();
    EXPECT_EQ(above.Colours(), std::set<std::uint32_t>{high});
    above.map.GetViewer().GetZAxisConfig().SetReverse(true);
    above.Paint();
    EXPECT_EQ(above.Colours(), std::set<std::uint32_t>{low});

    CMap banded("x", 60, 10);
    banded.map.GetViewer().GetZAxisConfig().SetPositionsCount(4);
    banded.Paint();
    // Four positions allow at most four colours over the 60 columns. The lower bound rules out a
    // map that paints one flat colour.
    EXPECT_LE(banded.Colours().size(), 4u);
    EXPECT_GE(banded.Colours().size(), 2u);

    // NaN values and a log Z axis from 0 still paint.
    CMap nan("x", 10, 10);
    nan.surface.SetValue(Orvex::Math::CConstantBinaryFunction(std::numeric_limits<double>::quiet_NaN()));
    nan.map.GetViewer().GetZAxisConfig().SetLogScale(true);
    nan.Paint();
    // Only the grid size is checked here, so the colour of a NaN cell is left open.
    EXPECT_EQ(nan.Drawer().GetCellCounts(), C2DSize(10, 10));
}

TEST(SurfaceColorMap, TranslucentCellsArePremultiplied)
{
    CMap map("1", 10, 10);
    map.Drawer().SetOpacity(0.5);
    map.Paint();
    // At opacity 0.5 the alpha is 255 * 0.5 = 127.5, rounded to 0x80. The top colour is white, so
    // each premultiplied channel is 0x80 as well.
    EXPECT_EQ(map.Colours(), std::set<std::uint32_t>{0x80808080u});
}

// The stretched grid against bare cairo stretching the same cells.
TEST(SurfaceColorMap, StretchedPictureMatchesBareCairo)
{
    CMap map("0.6*x + 0.4*y", 100, 50);
    map.map.GetViewer().GetXAxisConfig().SetPositionsCount(3);
    map.map.GetViewer().GetYAxisConfig().SetPositionsCount(2);
    const auto picture = map.Paint();

    OrvexTest::Surface cells(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2));
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the writes.
    cairo_surface_flush(cells.get());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const std::uint32_t word = map.Cell(column, row);
            // Rows are found through the stride, which cairo may make larger than the 3 * 4 = 12
            // bytes of a row.
            std::memcpy(cairo_image_surface_get_data(cells.get()) + row * cairo_image_surface_get_stride(cells.get()) +
                            4 * column,
                        &word, 4);
        }
    cairo_surface_mark_dirty(cells.get());
    OrvexTest::Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 50));
    cairo_t* cr = cairo_create(reference.get());
    cairo_scale(cr, 100.0 / 3.0, 50.0 / 2.0);
    // The source is set after the scaling because cairo fixes a pattern to the transformation in
    // force at that moment. Set earlier, the cells would not be stretched.
    cairo_set_source_surface(cr, cells.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Padding repeats the border cells outwards; without it the bilinear filter would blend the
    // edges with transparent pixels.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, 3, 2);
    cairo_clip(cr);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_LE(OrvexTest::LargestDifference(picture.get(), reference.get()), 1);
}

TEST(SurfaceColorMap, ExtraPixelsAndRedraws)
{
    CMap map("x", 100, 50);
    auto& drawer = map.Drawer();
    OrvexTest::InfoTest::CEventWatcher extra(drawer.GetExtraPixelsChangedEvent());
    map.map.GetViewer().GetXAxisConfig().SetZoom(3.0);
    // Zoom 3 makes the picture three times as wide as the view, so (3 - 1) * 100 = 200 pixels lie
    // outside it. At width 150 this becomes 300.
    EXPECT_EQ(drawer.GetXExtraPixels(), 200.0);
    drawer.SetSize(C2DSize(150, 50));
    EXPECT_EQ(drawer.GetXExtraPixels(), 300.0);
    EXPECT_EQ(extra.Count(), 2);
    OrvexTest::CCatalogRedraws redraws;
    // Connected after the zoom and the resize, so their redraws are not in the count.
    drawer.GetRedrawEvent().Connect(redraws);
    map.surface.SetValue(Orvex::Math::CConstantBinaryFunction(0.3));
    map.map.GetViewer().GetZAxisConfig().SetReverse(true);
    drawer.SetOrientation(1);
    drawer.SetOrientation(1);
    drawer.SetOpacity(0.4);
    // Five calls follow the connection and three redraws are expected. The check fixes the total
    // and not which calls raised them.
    EXPECT_EQ(redraws.count, 3);
    EXPECT_FALSE(map.map.IsMouseSensitive());
}

} // namespace
