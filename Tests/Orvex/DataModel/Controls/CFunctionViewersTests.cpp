/*
 * Checks how curve and surface viewers turn model values into display positions between 0 and 1
 * and which events they send for a redraw. A change in the model or in an axis configuration goes
 * through the viewer, and a log records the resulting events in order. The expected sequences are
 * part of the contract: zoom is reported alone, while other axis changes give an axes event
 * followed by a changed event. The two viewers differ when unbound and in what they send on
 * connecting.
 */
#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/Controls/CSurfaceViewer.h"

#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The curve and surface bindings: axis mapping, the fallbacks of an unbound
// viewer and the events a display redraws on.
namespace
{

using Orvex::DataModel::Controls::CCurveViewer;
using Orvex::DataModel::Controls::CSurfaceViewer;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureSurface;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using OrvexTest::InfoTest::CEventWatcher;

// Normalized positions, with both ends included.
const double kPositions[] = {0.0, 0.3, 0.5, 1.0};

// Records which of a viewer's events fire, in order.
template <typename TViewer>
class CEventLog
{
public:
    // The probes hold this, so the log must stay where it was built; a copy or move would leave
    // them writing to the old object. Use a new log, or clear entries, to look at one step alone.
    explicit CEventLog(const TViewer& viewer)
        : m_changed(viewer.GetChangedEvent()), m_axes(viewer.GetAxesChangedEvent()),
          m_zoom(viewer.GetZoomChangedEvent())
    {
        m_changed.SetProbe([this] { entries.emplace_back("changed"); });
        m_axes.SetProbe([this] { entries.emplace_back("axes"); });
        m_zoom.SetProbe([this] { entries.emplace_back("zoom"); });
    }
    std::vector<std::string> entries;

private:
    CEventWatcher m_changed;
    CEventWatcher m_axes;
    CEventWatcher m_zoom;
};

using Log = std::vector<std::string>;

TEST(CCurveViewer, UnboundItGivesTheYAxisDefaultEverywhere)
{
    CCaptureCurve curve(new CConstantFunction(9.0));
    curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 10.0, 2.5));
    CCurveViewer viewer(&curve);
    // Connected first and then released, so that neither the curve's 9.0 nor its axis description
    // may linger. The expected position comes from the axis configuration, which no longer has a
    // description.
    viewer.Disconnect();
    EXPECT_EQ(viewer.GetCurve(), nullptr);
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(viewer.GetYAxisConfig().GetParamInfo(), nullptr);
    for (double x : kPositions)
        EXPECT_DOUBLE_EQ(viewer.GetYPosition(x, true), viewer.GetYAxisConfig().GetDefaultPosition(true)) << x;
}

TEST(CCurveViewer, MapsTheCurveThroughBothAxes)
{
    CCaptureCurve curve(new CConstantFunction(2.5));
    curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, -1.0, 1.0, 0.0));
    curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 10.0, 0.0));
    CCurveViewer viewer(&curve);
    // A constant 2.5 on an axis from 0 to 10 lies at 0.25 for any x; reversing the axis gives 1 -
    // 0.25 = 0.75.
    for (double x : kPositions)
        EXPECT_DOUBLE_EQ(viewer.GetYPosition(x, true), 0.25) << x;
    viewer.GetYAxisConfig().SetReverse(true);
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.5, true), 0.75);
    // 20 lies at 2.0 on the axis and, reversed, at -1.0. With true the result is held at 0.0; with
    // false it may leave the range.
    curve.SetValue(CConstantFunction(20.0));
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.5, true), 0.0);
    EXPECT_LT(viewer.GetYPosition(0.5, false), 0.0);
}

TEST(CCurveViewer, EventsTellWhatToRedraw)
{
    CCaptureCurve curve;
    CCurveViewer viewer(&curve);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        Log expected;
    };
    // The cases share one viewer and run in this order: "vertical again" gives no events only
    // because the case before it already set the flag.
    const Case cases[] = {
        {"X zoom", [&] { viewer.GetXAxisConfig().SetZoom(2.0); }, {"zoom"}},
        {"X reverse", [&] { viewer.GetXAxisConfig().SetReverse(true); }, {"axes", "changed"}},
        {"Y positions", [&] { viewer.GetYAxisConfig().SetPositionsCount(5); }, {"axes", "changed"}},
        {"vertical", [&] { viewer.SetVertical(true); }, {"axes", "changed"}},
        {"vertical again", [&] { viewer.SetVertical(true); }, {}},
        {"curve value", [&] { curve.SetValue(CConstantFunction(3.0)); }, {"changed"}},
        {"update", [&] { viewer.Update(); }, {"changed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new log per case, so earlier events do not count.
        CEventLog<CCurveViewer> log(viewer);
        c.act();
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST(CCurveViewer, ConnectingFeedsTheAxesAndRedraws)
{
    CCaptureCurve curve;
    CCurveViewer viewer;
    CEventLog<CCurveViewer> log(viewer);
    viewer.Connect(curve);
    EXPECT_EQ(viewer.GetXAxisConfig().GetParamInfo(), &curve.GetInfo().GetXParamInfo());
    EXPECT_EQ(viewer.GetYAxisConfig().GetParamInfo(), &curve.GetInfo().GetYParamInfo());
    // Each axis, then the curve itself.
    EXPECT_EQ(log.entries, (Log{"axes", "changed", "axes", "changed", "changed"}));

    log.entries.clear();
    viewer.Disconnect();
    // Disconnecting is silent, so a display that must clear itself cannot wait for an event here.
    EXPECT_EQ(log.entries, Log{});
    curve.SetValue(CConstantFunction(1.0));
    EXPECT_EQ(log.entries, Log{});
}

TEST(CCurveViewer, RelaysTheCurvesCaptures)
{
    CCaptureCurve curve;
    CCurveViewer viewer(&curve);
    CEventWatcher begins(viewer.GetBeginCaptureEvent());
    CEventWatcher ends(viewer.GetEndCaptureEvent());
    curve.BeginCapture();
    // The capture is opened on the curve itself, so the viewer reports captures it did not start.
    EXPECT_TRUE(viewer.IsCaptured());
    curve.EndCapture();
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

TEST(CSurfaceViewer, UnboundItGivesZero)
{
    CCaptureSurface surface(new CConstantBinaryFunction(5.0));
    surface.GetEditableInfo().GetZAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 10.0, 7.0));
    CSurfaceViewer viewer;
    // Unlike the curve viewer, which falls back to its axis default, this one gives plain zero.
    for (double x : kPositions)
        for (double y : kPositions)
            EXPECT_EQ(viewer.GetZPosition(x, y, true), 0.0);
    viewer.Connect(surface);
    // 5.0 on an axis from 0 to 10; the axis default of 7.0 would have given 0.7.
    EXPECT_DOUBLE_EQ(viewer.GetZPosition(0.5, 0.5, true), 0.5);
    EXPECT_EQ(viewer.GetSurface(), &surface);
    EXPECT_EQ(viewer.GetZAxisConfig().GetParamInfo(), &surface.GetInfo().GetZParamInfo());
}

TEST(CSurfaceViewer, EveryAxisTellsWhatToRedraw)
{
    CCaptureSurface surface;
    CSurfaceViewer viewer;
    {
        CEventLog<CSurfaceViewer> log(viewer);
        viewer.Connect(surface);
        // One pair for each of the three axes and, unlike the curve viewer, no extra changed for
        // the surface itself.
        EXPECT_EQ(log.entries, (Log{"axes", "changed", "axes", "changed", "axes", "changed"}));
    }
    {
        CEventLog<CSurfaceViewer> log(viewer);
        viewer.GetZAxisConfig().SetZoom(4.0);
        viewer.GetZAxisConfig().SetLogScale(true);
        surface.SetValue(CConstantBinaryFunction(1.0));
        // Zoom gives the first entry, the log scale the next two and the new surface value the
        // last.
        EXPECT_EQ(log.entries, (Log{"zoom", "axes", "changed", "changed"}));
    }
    viewer.GetZAxisConfig().SetPositionsCount(3);
    viewer.ResetPositionsCounts();
    // -1 stands for no fixed number of positions, and the reset restores it over the 3 set before.
    EXPECT_EQ(viewer.GetZAxisConfig().GetPositionsCount(), -1);
}

} // namespace
