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

#include <algorithm>
#include <cmath>
#include <cstddef>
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
// A drawing of more than `budget` lines fails the test at once instead of
// running on.
std::vector<std::string> DrawnLines(CGUIGrid& grid, std::size_t budget = 10000)
{
    const C2DSize size = grid.GetGridGraphics().GetSize();
    CGraphCanvas canvas(size.width, size.height);
    if (!canvas.DrawWithin(grid.GetGridGraphics(), budget))
    {
        ADD_FAILURE() << "the grid drew more than " << budget << " lines";
        return {};
    }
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

// Zoom and offset put the origin anywhere: origin = p * zoom - (zoom - 1) *
// offset. An origin very far off the axis draws the lines of its lattice
// that lie on the axis, the same as a near origin on the same lattice, and
// a walk that could not advance from it (steps of 1 above 2^53) fails here
// on its stroke budget.
TEST(GridGraphics, AFarOriginDrawsTheLinesOfItsLatticeOnTheAxisOnly)
{
    struct Case
    {
        const char* name;
        bool xAxis;
        int subdivisions;
        double farOffset; // with zoom 2 the origin lands at -offset
        double nearOffset;
    };
    const double twoTo60 = std::ldexp(1.0, 60);
    const Case cases[] = {
        {"X, origin -2^60 as -2", true, 0, twoTo60, 2.0},
        {"X, origin +2^60 as +3", true, 0, -twoTo60, -3.0},
        {"X with subdivisions, origin -2^60 as -2", true, 2, twoTo60, 2.0},
        {"X with subdivisions, origin +2^60 as +3", true, 2, -twoTo60, -3.0},
        {"Y, origin -2^60 as -2", false, 1, twoTo60, 2.0},
        {"Y, origin +2^60 as +3", false, 1, -twoTo60, -3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto draw = [&c](double offset) {
            CGridFixture f(101, 81);
            auto& graphics = f.grid.GetGridGraphics();
            auto& axis = c.xAxis ? f.grid.GetXAxisConfig() : f.grid.GetYAxisConfig();
            SetAxis(axis, c.xAxis ? f.xInfo : f.yInfo, 9, 0.0);
            axis.SetZoom(2.0);
            axis.SetOffset(offset);
            (c.xAxis ? graphics.SetYLinesEnabled(false) : graphics.SetXLinesEnabled(false));
            graphics.SetXSubdivCount(c.subdivisions);
            graphics.SetYSubdivCount(c.subdivisions);
            return DrawnLines(f.grid, 200);
        };
        const Lines near = draw(c.nearOffset);
        ASSERT_GE(near.size(), 5u);
        EXPECT_EQ(draw(c.farOffset), near);
    }
    // One spelled out: 5 positions a quarter apart, the origin far left.
    CGridFixture f(101, 10);
    SetAxis(f.grid.GetXAxisConfig(), f.xInfo, 9, 0.0);
    f.grid.GetXAxisConfig().SetZoom(2.0);
    f.grid.GetXAxisConfig().SetOffset(twoTo60);
    f.grid.GetGridGraphics().SetYLinesEnabled(false);
    EXPECT_EQ(DrawnLines(f.grid, 200), (Lines{"xm0", "xm25", "xm50", "xm75", "xm100"}));
}

// What a skin reaches with x_offset="-1e14" and a large zoom, on both axes
// of a continuous and of a stepped axis whose positions zoom with it: the
// drawing ends, with at most one line per pixel.
TEST(GridGraphics, AnUnboundedZoomAndOffsetStillDrawAtMostALinePerPixel)
{
    struct Case
    {
        const char* name;
        int positions;
        bool positionsZoom;
        double zoom;
        double offset;
        double defaultValue;
    };
    const Case cases[] = {
        {"continuous, offset -1e14, zoom 1e9", -1, false, 1e9, -1e14, 0.0},
        {"continuous, offset 1e14, zoom 1e9", -1, false, 1e9, 1e14, 0.3},
        {"continuous, offset -1e14, zoom 1e250", -1, false, 1e250, -1e14, 0.7},
        {"9 positions zoomed up to 2^31 - 1, zoom 1e9", 9, true, 1e9, -1e14, 0.0},
        {"9 positions, offset 1e-3, zoom 2^53 + 2", 9, true, 9007199254740994.0, 1e-3, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGridFixture f(120, 90);
        for (auto* axis : {&f.grid.GetXAxisConfig(), &f.grid.GetYAxisConfig()})
        {
            CParamInfo& info = axis == &f.grid.GetXAxisConfig() ? f.xInfo : f.yInfo;
            SetAxis(*axis, info, c.positions, c.defaultValue);
            axis->SetPositionsZoomEnabled(c.positionsZoom);
            axis->SetMaxPositionsZoom(2147483647);
            axis->SetOffset(c.offset);
            axis->SetZoom(c.zoom);
        }
        const Lines lines = DrawnLines(f.grid, 1000);
        // Every column and row once, a line a step beyond each end at most,
        // and nothing stroked that cannot show.
        std::size_t columns = 0;
        for (const std::string& line : lines)
        {
            const bool column = line[0] == 'x';
            columns += column ? 1 : 0;
            const int pixel = std::stoi(line.substr(2));
            EXPECT_TRUE(pixel >= -2 && pixel <= (column ? 120 : 90) + 2) << line;
        }
        EXPECT_LE(columns, 120u + 3u);
        EXPECT_LE(lines.size() - columns, 90u + 3u);
    }
}

// A step far longer than the widget, with a subdivision every 1.24 pixels
// of it: the ones that fall on the widget are drawn, each once.
TEST(GridGraphics, OnlyTheSubdivisionsOnTheWidgetAreDrawn)
{
    CGridFixture f(100, 10);
    SetAxis(f.grid.GetXAxisConfig(), f.xInfo, 2, 0.0);
    auto& axis = f.grid.GetXAxisConfig();
    axis.SetZoom(2e5);                 // a step of 2e5 widths
    axis.SetOffset(1e5 / (2e5 - 1.0)); // the origin half a step left
    f.grid.GetGridGraphics().SetYLinesEnabled(false);
    f.grid.GetGridGraphics().SetXSubdivCount(16000000);
    const Lines lines = DrawnLines(f.grid, 1000);
    EXPECT_GE(lines.size(), 75u);
    EXPECT_LE(lines.size(), 85u);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const int pixel = std::stoi(lines[i].substr(2));
        EXPECT_TRUE(lines[i][1] == 's' && pixel >= 0 && pixel < 100) << lines[i];
        EXPECT_EQ(std::count(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines[i]), 0) << lines[i];
    }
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
