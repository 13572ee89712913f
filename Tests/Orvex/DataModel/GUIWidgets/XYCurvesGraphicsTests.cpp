/*
 * Checks how two curves become one XY plot: both are evaluated at the same parameter, one giving
 * the horizontal and the other the vertical position. CXYPlot wires the curves through a viewer to
 * the graphics under test, and its Draw records the paths sent to a canvas so that tests can
 * inspect coordinates. One test compares pixels with direct cairo calls instead. The rest covers
 * point counts, values that are not finite, zoom and redraw events.
 */
#include "Orvex/DataModel/GUIWidgets/CXYCurvesGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CXYCurvesViewer.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FormulaBuilders.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

// The XY curves plot over two real curve bindings: its points, segments and
// dots.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CXYCurvesGraphics;
using Orvex::DataModel::GUIWidgets::CXYCurvesViewer;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;
using OrvexTest::Graphs::CPathDrawing;

// Two curves over 0..1 axes bound to an XY plot of 101 x 101 pixels.
struct CXYPlot
{
    // The axes are set before the curves are connected to the viewer. A size of 101 pixels puts
    // the values 0 and 1 on pixels 0 and 100, so value v lies at v * 100 across and at 100 - v *
    // 100 down.
    CXYPlot(const char* xFormula, const char* yFormula)
        : xCurve(CreateFunctionFromFormula(xFormula, "x")), yCurve(CreateFunctionFromFormula(yFormula, "x"))
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
        {
            curve->GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
            curve->GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        }
        viewer.GetXCurveViewer().Connect(xCurve);
        viewer.GetYCurveViewer().Connect(yCurve);
        Graphics().SetSize(C2DSize(101, 101));
    }

    CXYCurvesGraphics& Graphics() { return viewer.GetXYGraphics(); }

    // Draws on a fresh canvas each time, so recordings from an earlier call never mix in.
    std::vector<CPathDrawing> Draw()
    {
        CGraphCanvas canvas(101, 101);
        Graphics().Draw(canvas.surface);
        return canvas.surface.drawings;
    }

    // The curves come before the viewer that is connected to them, so the viewer is destroyed
    // first.
    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    CXYCurvesViewer viewer;
};

TEST(XYCurvesGraphics, TwoPointsOfIdentityCurvesMakeTheDiagonal)
{
    CXYPlot plot("x", "x");
    plot.Graphics().SetPointsCount(2);
    plot.Graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    const auto drawings = plot.Draw();
    ASSERT_EQ(drawings.size(), 1u);
    ASSERT_EQ(drawings[0].steps.size(), 2u);
    // The first point is (0, 0) in values, which is the bottom left pixel (0, 100), as y grows
    // downwards on the canvas. The second, (1, 1), is the top right pixel (100, 0).
    EXPECT_EQ(drawings[0].steps[0].x, 0.0);
    EXPECT_EQ(drawings[0].steps[0].y, 100.0);
    EXPECT_EQ(drawings[0].steps[1].x, 100.0);
    EXPECT_EQ(drawings[0].steps[1].y, 0.0);
    // N points: N - 1 strokes.
    plot.Graphics().SetPointsCount(5);
    EXPECT_EQ(plot.Draw().size(), 4u);
}

TEST(XYCurvesGraphics, DotsAreSquaresOfTheLineWidthCentredOnThePoints)
{
    // Constant curves put all three points on one spot: 0.1 gives x = 10 and 0.8 gives y = 100 -
    // 80 = 20. No style is set, so this also shows that dots are the default.
    CXYPlot plot("0.1", "0.8");
    plot.Graphics().SetLineWidth(3.0);
    plot.Graphics().SetPointsCount(3);
    const auto drawings = plot.Draw();
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_TRUE(drawings[0].filled);
    // All dots share one filled path, and each is recorded as two opposite corners, so three dots
    // make six steps.
    ASSERT_EQ(drawings[0].steps.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2)
    {
        // Half the line width of 3 is 1.5, so the square runs from 8.5 to 11.5 across and from
        // 18.5 to 21.5 down.
        EXPECT_FLOAT_EQ(drawings[0].steps[i].x, 8.5f);
        EXPECT_FLOAT_EQ(drawings[0].steps[i].y, 18.5f);
        EXPECT_FLOAT_EQ(drawings[0].steps[i + 1].x, 11.5f);
        EXPECT_FLOAT_EQ(drawings[0].steps[i + 1].y, 21.5f);
    }
}

// Dots and segments equal bare cairo filling and stroking the same points.
TEST(XYCurvesGraphics, PictureMatchesBareCairo)
{
    for (auto style : {CXYCurvesGraphics::kDots, CXYCurvesGraphics::kCurve})
    {
        SCOPED_TRACE(style);
        // Both formulas stay between 0.1 and 0.9, that is between pixels 10 and 90, so nothing is
        // cut off at the canvas edge.
        CXYPlot plot("0.5 + 0.4*sin(6.2832*x)", "0.5 + 0.4*cos(9.4248*x)");
        plot.Graphics().SetPointsCount(40);
        plot.Graphics().SetGraphStyle(style);
        plot.Graphics().SetLineWidth(2.0);
        plot.Graphics().SetColor({255, 0, 0});
        CGraphCanvas canvas(101, 101);
        plot.Graphics().Draw(canvas.surface);

        OrvexTest::Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 101, 101));
        cairo_t* cr = cairo_create(reference.get());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_set_line_width(cr, 2.0);
        // Without antialiasing a pixel is either painted or left alone, which makes an exact
        // comparison possible.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        double previousX = 0.0;
        double previousY = 0.0;
        for (int i = 0; i < 40; ++i)
        {
            // 40 points leave 39 gaps, so the last one falls at t = 1.
            const double t = i * (1.0 / 39.0);
            // The cast to float rounds the coordinates to single precision; with doubles, a value
            // near a pixel edge could fall on the other side.
            const auto x = static_cast<float>(plot.viewer.GetXCurveViewer().GetYPosition(t, false) * 100.0);
            const auto y = static_cast<float>(100.0 - plot.viewer.GetYCurveViewer().GetYPosition(t, false) * 100.0);
            if (style == CXYCurvesGraphics::kDots)
                cairo_rectangle(cr, x - 1.0, y - 1.0, 2.0, 2.0);
            else if (i > 0)
            {
                // Each segment is stroked as a path of its own, so no line joins appear between
                // neighbours.
                cairo_new_path(cr);
                cairo_move_to(cr, previousX, previousY);
                cairo_line_to(cr, x, y);
                cairo_stroke(cr);
            }
            previousX = x;
            previousY = y;
        }
        // The rectangles gathered in the loop are filled together as one path.
        if (style == CXYCurvesGraphics::kDots)
            cairo_fill(cr);
        cairo_destroy(cr);
        EXPECT_EQ(OrvexTest::LargestDifference(canvas.image.get(), reference.get()), 0);
    }
}

TEST(XYCurvesGraphics, DegenerateCountsAndValuesDrawNothingAndReturn)
{
    // The largest int is included so that a huge count must return without drawing, and without
    // looping over that many points or overflowing in count arithmetic.
    for (int count : {0, 1, -5, 2147483647})
    {
        CXYPlot plot("x", "x");
        plot.Graphics().SetPointsCount(count);
        EXPECT_TRUE(plot.Draw().empty()) << count;
    }
    // Points that are not finite are left out, segments need both ends.
    CXYPlot plot("x", "x");
    // Only y becomes NaN while x stays finite; one such coordinate is enough to drop the point.
    plot.yCurve.SetValue(Orvex::Math::CConstantFunction(std::numeric_limits<double>::quiet_NaN()));
    plot.Graphics().SetPointsCount(4);
    plot.Graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    EXPECT_TRUE(plot.Draw().empty());
    plot.Graphics().SetGraphStyle(CXYCurvesGraphics::kDots);
    const auto dots = plot.Draw();
    // Unlike a degenerate count, this still issues one fill, but its path is empty.
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(dots[0].steps.empty());
}

TEST(XYCurvesGraphics, ExtraPixelsFollowTheValueAxesAndBindingsRedraw)
{
    CXYPlot plot("x", "x");
    auto& graphics = plot.Graphics();
    OrvexTest::InfoTest::CEventWatcher extra(graphics.GetExtraPixelsChangedEvent());
    plot.viewer.GetXCurveViewer().GetYAxisConfig().SetZoom(2.0);
    plot.viewer.GetYCurveViewer().GetYAxisConfig().SetZoom(3.0);
    // The extra pixels are size * (zoom - 1): 101 * 1 = 101 across and 101 * 2 = 202 down. Each
    // comes from the value axis of its own curve, not from the curve's x axis.
    EXPECT_EQ(graphics.GetXExtraPixels(), 101.0);
    EXPECT_EQ(graphics.GetYExtraPixels(), 202.0);
    EXPECT_EQ(extra.Count(), 2);
    OrvexTest::CCatalogRedraws redraws;
    // Connected only now, so redraws caused by the zoom changes above are not counted.
    graphics.GetRedrawEvent().Connect(redraws);
    plot.xCurve.SetValue(Orvex::Math::CConstantFunction(0.5));
    plot.viewer.GetYCurveViewer().SetVertical(true);
    graphics.SetPointsCount(8);
    graphics.SetPointsCount(8);
    graphics.SetOpacity(0.3);
    // Five calls ask for only three redraws; the second SetPointsCount(8) sets a value already in
    // place.
    EXPECT_EQ(redraws.count, 3);
    EXPECT_FALSE(plot.viewer.IsMouseSensitive());
}

} // namespace
