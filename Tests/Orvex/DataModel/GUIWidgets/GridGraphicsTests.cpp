#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"
#include "Orvex/DataModel/GUIWidgets/CGridGraphics.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The grid: which columns and rows it strokes, in which style and order,
// against the axis configurations it shares with a curve graph.
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIGrid;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;

// Lines as "<style><pixel>": m main, o origin, s subdivision; columns for
// vertical lines, rows for horizontal ones, "x" or "y" before the style.
std::vector<std::string> DrawnLines(CGUIGrid& grid)
{
    const C2DSize size = grid.GetGridGraphics().GetSize();
    CGraphCanvas canvas(size.width, size.height);
    grid.GetGridGraphics().Draw(canvas.surface);
    std::vector<std::string> lines;
    for (const auto& drawing : canvas.surface.drawings)
    {
        const auto& color = canvas.surface.colors.at(drawing.colorCount - 1);
        const char style = color.red == 1.0 ? 'o' : color.green == 1.0 ? 's' : 'm';
        const auto& from = drawing.steps.at(0);
        const auto& to = drawing.steps.at(1);
        const bool vertical = from.x == to.x;
        const double pixel = vertical ? from.x - 0.5 : from.y - 0.5;
        lines.push_back(std::string(vertical ? "x" : "y") + style + std::to_string(static_cast<int>(pixel)));
    }
    return lines;
}

// An axis of `positions` positions over 0..1 with the default at `origin`.
void SetAxis(Orvex::DataModel::Controls::CParamViewerConfig& axis, CParamInfo& info, int positions, double origin)
{
    info = CParamInfo(kParamReal, 0.0, 1.0, origin);
    axis.SetParamInfo(&info);
    axis.SetPositionsCount(positions);
}

struct CGridFixture
{
    CGridFixture(int width, int height)
    {
        grid.GetGridGraphics().SetSize(C2DSize(width, height));
        grid.GetGridGraphics().SetOriginColor({255, 0, 0});
        grid.GetGridGraphics().SetSubdivColor({0, 255, 0});
    }
    CParamInfo xInfo;
    CParamInfo yInfo;
    CGUIGrid grid;
};

using Lines = std::vector<std::string>;

TEST(GridGraphics, LinesFallOnTheAxisPositionsAroundTheOrigin)
{
    struct Case
    {
        const char* name;
        int xPositions; // 0: no X info (lines off)
        double xOrigin;
        int xSubdivisions;
        int yPositions;
        Lines expected;
    };
    const Case cases[] = {
        {"X 5 positions, o 0, S 0", 5, 0.0, 0, 0, {"xm25", "xm50", "xm75", "xm100", "xo0"}},
        {"S 1: subdivisions before each main line, 112 left out",
         5,
         0.0,
         1,
         0,
         {"xs12", "xm25", "xs37", "xm50", "xs62", "xm75", "xs87", "xm100", "xo0"}},
        {"o 0.5: right, then left, origin last", 5, 0.5, 0, 0, {"xm75", "xm100", "xm25", "xm0", "xo50"}},
        {"Y 3 positions, o 0: origin first", 0, 0.0, 0, 3, {"yo100", "ym50", "ym0"}},
        {"X 2147483647 positions: no line closer than a pixel", 2147483647, 0.0, 0, 0, {"xo0"}},
        {"S 2147483647: no subdivision", 5, 0.0, 2147483647, 0, {"xm25", "xm50", "xm75", "xm100", "xo0"}},
        {"S -3: no subdivision", 5, 0.0, -3, 0, {"xm25", "xm50", "xm75", "xm100", "xo0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGridFixture f(101, 101);
        auto& graphics = f.grid.GetGridGraphics();
        if (c.xPositions > 0)
            SetAxis(f.grid.GetXAxisConfig(), f.xInfo, c.xPositions, c.xOrigin);
        else
            graphics.SetXLinesEnabled(false);
        if (c.yPositions > 0)
            SetAxis(f.grid.GetYAxisConfig(), f.yInfo, c.yPositions, 0.0);
        else
            graphics.SetYLinesEnabled(false);
        graphics.SetXSubdivCount(c.xSubdivisions);
        EXPECT_EQ(DrawnLines(f.grid), c.expected);
    }
}

TEST(GridGraphics, AContinuousAxisHasALineAtEveryPixel)
{
    CGridFixture f(10, 4);
    f.xInfo = CParamInfo(kParamReal, 0.0, 1.0, 0.0);
    f.grid.GetXAxisConfig().SetParamInfo(&f.xInfo);
    f.grid.GetXAxisConfig().SetPositionsCount(-1);
    f.grid.GetGridGraphics().SetYLinesEnabled(false);
    const Lines lines = DrawnLines(f.grid);
    // Pixels truncate toward zero: the step left of the origin still lands on
    // column 0, under the origin line.
    const Lines expected = {"xm1", "xm2", "xm3", "xm4", "xm5", "xm6", "xm7", "xm8", "xm9", "xm0", "xo0"};
    EXPECT_EQ(lines, expected);
}

TEST(GridGraphics, AnOriginThatIsNotFiniteSkipsItsAxis)
{
    // A log axis zoomed and offset out of range puts its default at -inf.
    CGridFixture f(50, 50);
    f.xInfo = CParamInfo(kParamReal, -1.0, 1.0, 0.0);
    f.grid.GetXAxisConfig().SetParamInfo(&f.xInfo);
    f.grid.GetXAxisConfig().SetPositionsCount(5);
    f.grid.GetXAxisConfig().SetLogScale(true);
    f.grid.GetXAxisConfig().SetZoom(1e308);
    f.grid.GetXAxisConfig().SetOffset(1e308);
    ASSERT_FALSE(std::isfinite(f.grid.GetXAxisConfig().GetDefaultPosition(false)));
    SetAxis(f.grid.GetYAxisConfig(), f.yInfo, 3, 0.0);
    EXPECT_EQ(DrawnLines(f.grid), (Lines{"yo49", "ym24", "ym0"}));
}

TEST(GridGraphics, ExtraPixelsRedrawsAndHitTest)
{
    CGridFixture f(100, 40);
    SetAxis(f.grid.GetXAxisConfig(), f.xInfo, 5, 0.0);
    auto& graphics = f.grid.GetGridGraphics();
    OrvexTest::InfoTest::CEventWatcher extra(graphics.GetExtraPixelsChangedEvent());
    f.grid.GetXAxisConfig().SetZoom(3.0);
    EXPECT_EQ(graphics.GetXExtraPixels(), 200.0);
    graphics.SetSize(C2DSize(150, 40));
    EXPECT_EQ(graphics.GetXExtraPixels(), 300.0);
    EXPECT_EQ(extra.Count(), 2);
    EXPECT_TRUE(graphics.HitTest(C2DPoint(3, 3)));
    EXPECT_FALSE(f.grid.IsMouseSensitive());

    OrvexTest::CCatalogRedraws redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    graphics.SetXSubdivCount(2);
    graphics.SetXSubdivCount(2);
    f.grid.GetYAxisConfig().SetReverse(true);
    graphics.SetOpacity(0.5);
    EXPECT_EQ(redraws.count, 2);
}

// Bare cairo stroking the same columns and rows on pixel centres.
TEST(GridGraphics, PictureMatchesBareCairo)
{
    CGridFixture f(101, 61);
    SetAxis(f.grid.GetXAxisConfig(), f.xInfo, 5, 0.5);
    SetAxis(f.grid.GetYAxisConfig(), f.yInfo, 4, 0.0);
    auto& graphics = f.grid.GetGridGraphics();
    graphics.SetXSubdivCount(1);
    graphics.SetColor({0, 0, 255});
    CGraphCanvas canvas(101, 61);
    graphics.Draw(canvas.surface);

    OrvexTest::Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 101, 61));
    cairo_t* cr = cairo_create(reference.get());
    cairo_set_line_width(cr, 1.0);
    const auto line = [cr](double r, double g, double b, double x0, double y0, double x1, double y1) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    };
    for (int x : {75, 100, 25, 0})
    {
        line(0, 1, 0, (x > 50 ? x - 13 : x + 13) + 0.5, 0.5, (x > 50 ? x - 13 : x + 13) + 0.5, 61.5);
        line(0, 0, 1, x + 0.5, 0.5, x + 0.5, 61.5);
    }
    line(1, 0, 0, 0, 60.5, 101.5, 60.5);
    for (int y : {40, 20, 0})
        line(0, 0, 1, 0, y + 0.5, 101.5, y + 0.5);
    line(1, 0, 0, 50.5, 0.5, 50.5, 61.5);
    cairo_destroy(cr);
    EXPECT_EQ(OrvexTest::LargestDifference(canvas.image.get(), reference.get()), 0);
}

} // namespace
