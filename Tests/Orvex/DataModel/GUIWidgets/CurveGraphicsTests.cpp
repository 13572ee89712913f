/*
 * Plots short formulas over 0..1 and compares the recorded paths, colours and antialias settings
 * with values worked out by hand. CCurvePlot ties a model curve, its viewer and the graphics
 * together; the tests adjust one of them, then draw onto a CGraphCanvas, query a hit or count the
 * events raised. Expected path coordinates follow one rule: n pixels span n - 1 steps. Recorded
 * paths have Y growing upwards, whereas hit tests count rows from the top. One test also compares
 * finished pixels with a picture made directly through cairo.
 */
#include "Orvex/DataModel/GUIWidgets/CCurveGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FormulaBuilders.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// The curve graph's graphics over a real binding and model curve: where it
// samples, what it strokes, its hit test and its extra pixels.
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::DataModel::Controls::CCurveViewer;
using Orvex::DataModel::GUIWidgets::CCurveGraphics;
using Orvex::DataModel::GUIWidgets::CGUICurveViewer;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;
using OrvexTest::Graphs::CPathDrawing;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A curve over 0..1 on both axes (Y default `yDefault`), bound to graphics
// of the given size.
struct CCurvePlot
{
    explicit CCurvePlot(const char* formula, int width, int height, double yDefault = 0.0)
        : curve(CreateFunctionFromFormula(formula, "x")), viewer(&curve), graphics(viewer)
    {
        curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, yDefault));
        graphics.SetSize(C2DSize(width, height));
    }

    std::vector<CPathDrawing> Draw(CGraphCanvas& canvas)
    {
        graphics.Draw(canvas.surface);
        // Returned by value, so the paths outlive the temporary canvas of the overload below.
        return canvas.surface.drawings;
    }

    std::vector<CPathDrawing> Draw()
    {
        // The canvas takes the graphics' size at the time of the call, so a size set by the test
        // beforehand is respected.
        CGraphCanvas canvas(graphics.GetSize().width, graphics.GetSize().height);
        return Draw(canvas);
    }

    // Keep this order: members are initialised as declared, the viewer takes the curve's address
    // and the graphics take the viewer. Destruction runs the other way, so the curve goes last.
    CCaptureCurve curve;
    CCurveViewer viewer;
    CCurveGraphics graphics;
};

// Collects the x of the path's steps, which is the pixel along the curve's X axis. A 'Z' only
// closes the path and adds no sample, so it is skipped.
std::vector<double> Positions(const CPathDrawing& drawing)
{
    std::vector<double> positions;
    for (const auto& step : drawing.steps)
        if (step.kind != 'Z')
            positions.push_back(step.x);
    return positions;
}

TEST(CurveGraphics, SamplesWhereTheXAxisPutsItsPositions)
{
    struct Case
    {
        const char* name;
        int width;
        int positions; // 0: continuous
        std::vector<double> expected;
    };
    std::vector<double> continuous;
    for (int u = 0; u < 200; ++u)
        continuous.push_back(u);
    // With n positions the spacing is (width - 1) / (n - 1): 100 / 4 = 25 for five, 100 / 1 = 100
    // for two. A single position has no second point to join, so no path is expected at all.
    const Case cases[] = {
        {"continuous, rate 1, no end point", 200, 0, continuous},
        {"5 positions over 101 px", 101, 5, {0, 25, 50, 75, 100}},
        {"2 positions: one segment", 101, 2, {0, 100}},
        {"1 position: nothing", 101, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCurvePlot plot("x", c.width, 50);
        // A count of 0 skips the call and leaves the axis continuous, as the constructor made it.
        if (c.positions > 0)
            plot.viewer.GetXAxisConfig().SetPositionsCount(c.positions);
        const auto drawings = plot.Draw();
        if (c.expected.empty())
        {
            EXPECT_TRUE(drawings.empty());
            continue;
        }
        ASSERT_EQ(drawings.size(), 1u);
        EXPECT_FALSE(drawings[0].filled);
        EXPECT_EQ(Positions(drawings[0]), c.expected);
        EXPECT_EQ(drawings[0].steps.front().kind, 'M');
    }
}

TEST(CurveGraphics, NonFiniteValuesAreDrawnOneWholeAxisBeyondTheEdge)
{
    struct Case
    {
        double value;
        double expectedV;
    };
    // Over 50 rows the axis is 49 pixels long, from 0 to 49. Positive infinity lands on 98, 49
    // past the top; negative infinity lands on -49, as far below the bottom, and NaN goes the same
    // way.
    const Case cases[] = {{kInf, 2.0 * 49.0}, {-kInf, -49.0}, {kNaN, -49.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CCurvePlot plot("x", 20, 50);
        plot.curve.SetValue(Orvex::Math::CConstantFunction(c.value));
        const auto drawings = plot.Draw();
        ASSERT_EQ(drawings.size(), 1u);
        for (const auto& step : drawings[0].steps)
            EXPECT_EQ(step.y, c.expectedV);
    }
}

TEST(CurveGraphics, BarsAndFillsStandOnTheYDefault)
{
    // A flat curve at the default: no bar at all.
    CCurvePlot flat("0.25", 20, 41, 0.25);
    flat.graphics.SetGraphStyle(CCurveGraphics::kBarGraph);
    EXPECT_TRUE(flat.Draw().empty());

    // Bars of a ramp start at the default's row, not at value 0's.
    CCurvePlot ramp("x", 11, 41, 0.25);
    // Five positions sample 0, 0.25, 0.5, 0.75 and 1. The sample at 0.25 equals the default and
    // has no height, which leaves four bars.
    ramp.viewer.GetXAxisConfig().SetPositionsCount(5);
    ramp.graphics.SetGraphStyle(CCurveGraphics::kBarGraph);
    const auto bars = ramp.Draw();
    ASSERT_EQ(bars.size(), 4u); // every sample but the one at the default
    // The default's row is 0.25 * 40 = 10, counted from the bottom; a bar standing on value 0
    // would start at 0.
    for (const auto& bar : bars)
        EXPECT_EQ(bar.steps.front().y, 10.0);

    // A fill whose clip shows no sample still closes to the base from 0.
    CCurvePlot filled("x", 100, 41, 0.25);
    filled.graphics.SetGraphStyle(CCurveGraphics::kFilled);
    CGraphCanvas canvas(100, 41);
    canvas.Clip(0, 0, 0, 0);
    const auto fills = filled.Draw(canvas);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_TRUE(fills[0].filled);
    const auto& steps = fills[0].steps;
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front().kind, 'M');
    EXPECT_EQ(steps.front().x, 0.0);
    EXPECT_EQ(steps.front().y, 10.0);
    EXPECT_EQ(steps.back().kind, 'Z');
    // The last point before the 'Z' equals the opening point, (0, 10), so closing the path adds no
    // slanted edge.
    EXPECT_EQ(steps[steps.size() - 2].y, 10.0);
    EXPECT_EQ(steps[steps.size() - 2].x, 0.0);
}

TEST(CurveGraphics, AntialiasFollowsTheSwitchAndTheMode)
{
    struct Case
    {
        bool antiAlias;
        int mode;
        int expected;
    };
    // With the switch off the surface gets 1 although the mode is 4; with it on, the mode is
    // passed through unchanged.
    const Case cases[] = {{false, 4, 1}, {true, 4, 4}, {true, 6, 6}};
    for (const Case& c : cases)
    {
        CCurvePlot plot("x", 20, 20);
        plot.graphics.SetAntiAlias(c.antiAlias);
        plot.graphics.SetAntiAliasMode(c.mode);
        CGraphCanvas canvas(20, 20);
        plot.Draw(canvas);
        ASSERT_FALSE(canvas.surface.antialiases.empty());
        EXPECT_EQ(canvas.surface.antialiases.back(), c.expected) << c.antiAlias << " " << c.mode;
    }
}

TEST(CurveGraphics, OpacityTurnsTheColourTranslucentFromTheNextPaint)
{
    CCurvePlot plot("x", 20, 20);
    plot.graphics.SetColor({255, 0, 51});
    // Connected after SetColor, which asks for a redraw itself and would spoil the count of 0
    // below.
    OrvexTest::CCatalogRedraws redraws;
    plot.graphics.GetRedrawEvent().Connect(redraws);
    EXPECT_TRUE(plot.graphics.SetOpacity(0.5));
    EXPECT_EQ(redraws.count, 0);
    CGraphCanvas canvas(20, 20);
    plot.Draw(canvas);
    ASSERT_EQ(canvas.surface.colors.size(), 1u);
    EXPECT_DOUBLE_EQ(canvas.surface.colors[0].red, 1.0);
    // The expected value is computed in float and then widened, because the result differs from
    // the double 0.2 by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(canvas.surface.colors[0].blue, static_cast<double>(51.0f * (1.0f / 255.0f)));
    EXPECT_EQ(canvas.surface.colors[0].alpha, 0.5);
}

TEST(CurveGraphics, ExtraPixelsFollowZoomAndSize)
{
    CCurvePlot plot("x", 100, 50);
    OrvexTest::InfoTest::CEventWatcher notified(plot.graphics.GetExtraPixelsChangedEvent());
    EXPECT_EQ(plot.graphics.GetXExtraPixels(), 0.0);
    // The extra pixels are (zoom - 1) * size: 2 * 100 = 200 here, then 2 * 150 = 300 after the
    // resize. Y works the same with its own zoom and the height: 1 * 50 = 50.
    plot.viewer.GetXAxisConfig().SetZoom(3.0);
    EXPECT_EQ(plot.graphics.GetXExtraPixels(), 200.0);
    EXPECT_EQ(notified.Count(), 1);
    plot.graphics.SetSize(C2DSize(150, 50));
    EXPECT_EQ(plot.graphics.GetXExtraPixels(), 300.0);
    EXPECT_EQ(notified.Count(), 2);
    plot.viewer.GetYAxisConfig().SetZoom(2.0);
    EXPECT_EQ(plot.graphics.GetYExtraPixels(), 50.0);
    EXPECT_EQ(notified.Count(), 3);
}

TEST(CurveGraphics, HitTestTakesFourRowsAroundALineAndTheSpanOfBars)
{
    // A flat curve at 0.5 over 101 rows: row c = 50.
    CCurvePlot plot("0.5", 30, 101, 0.0);
    // The line is hit on rows 48 to 51: two above row 50, the row itself and one below.
    for (int y = 0; y < 101; ++y)
        EXPECT_EQ(plot.graphics.HitTest(C2DPoint(10, y)), y >= 48 && y <= 51) << y;
    plot.graphics.SetGraphStyle(CCurveGraphics::kFilled);
    // The base is row 100 (default 0): the span from the curve up to the
    // base, the base row itself left out.
    for (int y = 0; y < 101; ++y)
        EXPECT_EQ(plot.graphics.HitTest(C2DPoint(10, y)), y >= 50 && y < 100) << y;
    plot.viewer.SetVertical(true);
    // Vertical: the curve column 15 of 31, the base column 0.
    plot.graphics.SetSize(C2DSize(31, 101));
    // The curve is at 0.5 * 30 = 15 and values now grow to the right, so the excluded base is the
    // low end: columns 1 to 15 hit, column 0 does not.
    for (int x = 0; x < 31; ++x)
        EXPECT_EQ(plot.graphics.HitTest(C2DPoint(x, 10)), x >= 1 && x <= 15) << x;
}

TEST(CurveGraphics, ChangesOfTheBindingOrASetterAskForARedraw)
{
    CCurvePlot plot("x", 20, 20);
    OrvexTest::CCatalogRedraws redraws;
    plot.graphics.GetRedrawEvent().Connect(redraws);
    // The changes run in order on the same plot and add up. An entry must really alter the state
    // left by those before it, since setting an equal value raises no redraw.
    const std::function<void()> changes[] = {
        [&] { plot.curve.SetValue(Orvex::Math::CConstantFunction(0.3)); },
        [&] { plot.viewer.GetXAxisConfig().SetReverse(true); },
        [&] { plot.viewer.GetXAxisConfig().SetZoom(2.0); },
        [&] { plot.viewer.SetVertical(true); },
        [&] {
            plot.graphics.SetColor({1, 2, 3});
        },
        [&] { plot.graphics.SetGraphStyle(2); },
        [&] { plot.graphics.SetPenStyle(1); },
        [&] { plot.graphics.SetAntiAlias(true); },
        [&] { plot.graphics.SetSampleRate(2.0f); },
        [&] { plot.graphics.SetLineWidth(3.0); },
    };
    int expected = 0;
    for (const auto& change : changes)
    {
        change();
        EXPECT_EQ(redraws.count, ++expected);
        // The request covers the whole 20 x 20 area, even for a change of colour alone.
        EXPECT_EQ(redraws.last.GetSize(), C2DSize(20, 20));
    }
    // The same values again: nothing.
    plot.graphics.SetColor({1, 2, 3});
    plot.graphics.SetLineWidth(3.0);
    // The mode was not touched above, so 0 is still its current value.
    plot.graphics.SetAntiAliasMode(0);
    EXPECT_EQ(redraws.count, expected);
}

TEST(CurveGraphics, DegenerateInputsDrawNothingAndReturn)
{
    // A setup runs on a fresh plot before its Draw, so the two size cases also get a canvas of
    // that tiny size.
    const std::function<void(CCurvePlot&)> setups[] = {
        [](CCurvePlot& p) { p.viewer.GetXAxisConfig().SetPositionsCount(2147483647); },
        [](CCurvePlot& p) { p.graphics.SetSampleRate(0.0f); },
        [](CCurvePlot& p) { p.graphics.SetSampleRate(-1.0f); },
        [](CCurvePlot& p) { p.graphics.SetSampleRate(1e9f); },
        [](CCurvePlot& p) { p.graphics.SetSize(C2DSize(0, 10)); },
        [](CCurvePlot& p) { p.graphics.SetSize(C2DSize(1, 1)); },
        [](CCurvePlot& p) { p.graphics.SetGraphStyle(7); },
    };
    int index = 0;
    for (const auto& setup : setups)
    {
        SCOPED_TRACE(index++);
        CCurvePlot plot("x", 100, 20);
        setup(plot);
        EXPECT_TRUE(plot.Draw().empty());
        // The result is left unchecked on purpose of range: the call only has to come back for
        // these settings.
        plot.graphics.HitTest(C2DPoint(0, 0));
    }
    // NaN and a log axis over a range starting at 0 still draw.
    CCurvePlot nanCurve("x", 50, 20);
    nanCurve.curve.SetValue(Orvex::Math::CConstantFunction(kNaN));
    // The logarithm of the range's start, 0, is not finite, and neither is the curve's value; one
    // path is still expected.
    nanCurve.viewer.GetXAxisConfig().SetLogScale(true);
    EXPECT_EQ(nanCurve.Draw().size(), 1u);
}

// The curve graph's picture equals bare cairo stroking the same points
// through the same transform, horizontal and vertical.
TEST(CurveGraphics, LinePictureMatchesBareCairo)
{
    for (bool vertical : {false, true})
    {
        SCOPED_TRACE(vertical);
        const int width = 60;
        const int height = 40;
        CCurvePlot plot("x*x", width, height);
        plot.viewer.SetVertical(vertical);
        plot.graphics.SetColor({0, 128, 255});
        plot.graphics.SetAntiAlias(true);
        plot.graphics.SetLineWidth(2.0);
        CGraphCanvas canvas(width, height);
        plot.Draw(canvas);

        OrvexTest::Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        cairo_t* cr = cairo_create(reference.get());
        cairo_set_source_rgb(cr, 0.0, static_cast<double>(128.0f * (1.0f / 255.0f)), 1.0);
        cairo_set_line_width(cr, 2.0);
        // The plot switches antialiasing on without choosing a mode, and BEST is what the
        // reference needs for its edge pixels to be equal.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
        if (vertical)
            cairo_rotate(cr, M_PI / 2);
        else
            cairo_translate(cr, 0, height);
        cairo_scale(cr, 1, -1);
        // Cairo applies the latest transform to a point first: shift to the pixel centre, flip Y,
        // then move or rotate. Horizontally (0, 0) becomes (0.5, 39.5), the centre of the bottom
        // left pixel. Vertically it becomes (0.5, 0.5) at the top left, with X running down and
        // values running right.
        cairo_translate(cr, 0.5, 0.5);
        const int length = vertical ? height : width;
        const int across = vertical ? width : height;
        for (int u = 0; u < length; ++u)
        {
            // Dividing by length - 1 puts the first sample on 0 and the last on exactly 1, where
            // the curve reaches across - 1.
            const double p = static_cast<double>(u) / (length - 1);
            // Without a current point, cairo treats the first line_to as a move_to, so the path
            // needs no separate start.
            cairo_line_to(cr, u, p * p * (across - 1));
        }
        cairo_stroke(cr);
        cairo_destroy(cr);
        // The allowed difference is 0, so a change in sample points, transform, colour rounding or
        // line width that alters even one pixel fails here.
        EXPECT_EQ(OrvexTest::LargestDifference(canvas.image.get(), reference.get()), 0);
    }
}

TEST(GUICurveViewer, StartsUnboundAndTakesNoMouse)
{
    CGUICurveViewer widget;
    EXPECT_EQ(widget.GetViewer().GetCurve(), nullptr);
    EXPECT_FALSE(widget.IsMouseSensitive());
    // Both getters must return the same object, so that settings made through one are seen by
    // whoever draws through the other.
    EXPECT_EQ(&widget.GetGraphics(), &widget.GetCurveGraphics());
    widget.GetCurveGraphics().SetSize(C2DSize(30, 11));
    // Unbound: flat at the Y default.
    CGraphCanvas canvas(30, 11);
    widget.GetCurveGraphics().Draw(canvas.surface);
    // A missing curve still gives one path, not an empty picture.
    ASSERT_EQ(canvas.surface.drawings.size(), 1u);
    for (const auto& step : canvas.surface.drawings[0].steps)
        EXPECT_EQ(step.y, 0.0);
}

} // namespace
