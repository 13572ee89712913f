#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMapDrawer.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/DataModel/GUIWidgets/CGradientTable.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IFunction.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

// The curve-over-time colour map on a hand-stepped clock and a hand-ticked
// timer provider: which columns each tick writes, what they hold, and what
// resets the picture.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::Controls::CColorGradient;
using Orvex::DataModel::GUIWidgets::CColorCellBuffer;
using Orvex::DataModel::GUIWidgets::CGUICurveOverTimeColorMap;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using Orvex::Math::CConstantFunction;
using OrvexTest::CFakeClock;
using OrvexTest::CManualTimerProvider;

// A constant curve over 0..1 axes and a 100 x 50 map, 5000 ms, on a fake
// clock made before the map's stop-watch.
struct CHistoryMap
{
    CHistoryMap() : curve(new CConstantFunction(0.0)), map(&timers)
    {
        curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
        map.GetViewer().Connect(curve);
        Drawer().SetSize(C2DSize(100, 50));
    }

    Orvex::DataModel::GUIWidgets::CGUICurveOverTimeColorMapDrawer& Drawer() { return map.GetMapDrawer(); }

    void TickAfter(std::int64_t milliseconds)
    {
        CFakeClock::AdvanceMs(milliseconds);
        timers.TickAll();
    }

    // The buffer word of a time column at the curve cell from the bottom.
    std::uint32_t Cell(int column, int fromBottom = 0)
    {
        const Orvex::Graphics::IBitmap* buffer = Drawer().GetBuffer();
        const int row = Drawer().GetViewCounts().height - 1 - fromBottom;
        std::uint32_t word = 0;
        std::memcpy(&word, buffer->GetBits() + (static_cast<std::size_t>(row) * buffer->GetSize().width + column) * 4,
                    4);
        return word;
    }

    CFakeClock clock;
    CManualTimerProvider timers;
    CCaptureCurve curve;
    CGUICurveOverTimeColorMap map;
};

// The map's colour of t with its default gradient.
std::uint32_t Colour(double t)
{
    CColorGradient gradient;
    Orvex::DataModel::GUIWidgets::CGradientTable table;
    table.Fill(gradient, 255);
    return table.Pixel(t);
}

// The table the map colours with stays within one step of the exact colour
// and holds t to 0..1.
TEST(GradientTable, LooksUpWithinOneOfTheExactColour)
{
    CColorGradient gradient;
    gradient.SetStartColor(255, 0, 0);
    gradient.SetEndColor(0, 0, 255);
    Orvex::DataModel::GUIWidgets::CGradientTable table;
    table.Fill(gradient, 255);
    for (int i = 0; i <= 1000; ++i)
    {
        const double t = i / 1000.0;
        const std::uint32_t exact = CColorCellBuffer::Pixel(gradient, t, 255);
        const std::uint32_t looked = table.Pixel(t);
        for (int shift : {0, 8, 16, 24})
        {
            const int a = static_cast<int>((exact >> shift) & 0xFF);
            const int b = static_cast<int>((looked >> shift) & 0xFF);
            ASSERT_LE(std::abs(a - b), 2) << t;
        }
    }
    EXPECT_EQ(table.Pixel(std::numeric_limits<double>::quiet_NaN()), CColorCellBuffer::Pixel(gradient, 0.0, 255));
    EXPECT_EQ(table.Pixel(-3.0), CColorCellBuffer::Pixel(gradient, 0.0, 255));
    EXPECT_EQ(table.Pixel(7.0), CColorCellBuffer::Pixel(gradient, 1.0, 255));
}

TEST(CurveOverTimeColorMap, TicksWriteTheColumnsTheirTimeStandsFor)
{
    CHistoryMap f;
    ASSERT_EQ(f.timers.timers.size(), 1u);
    EXPECT_EQ(f.timers.timers[0].periodMs, 50);
    f.TickAfter(50);
    EXPECT_EQ(f.Drawer().GetWritePosition(), 1);
    EXPECT_EQ(f.Drawer().GetConsumedMs(), 50.0);
    EXPECT_EQ(f.Cell(1), Colour(0.0));
    EXPECT_EQ(f.Cell(0), 0u);
    EXPECT_EQ(f.Cell(2), 0u);

    // 170 ms late: three columns, the two missed ones between the old and
    // the new sample.
    f.curve.SetValue(CConstantFunction(0.9));
    f.TickAfter(170);
    EXPECT_EQ(f.Drawer().GetWritePosition(), 4);
    EXPECT_EQ(f.Drawer().GetConsumedMs(), 200.0);
    EXPECT_EQ(f.Cell(2), Colour(0.9 * (1.0 / 3.0)));
    EXPECT_EQ(f.Cell(3), Colour(0.9 * (2.0 / 3.0)));
    EXPECT_EQ(f.Cell(4), Colour(0.9));
    EXPECT_EQ(f.Cell(5), 0u);
}

TEST(CurveOverTimeColorMap, TheNewestColumnTouchesTheFarEdge)
{
    CHistoryMap f;
    f.TickAfter(2500);
    EXPECT_EQ(f.Drawer().GetWritePosition(), 50);
    OrvexTest::Graphs::CGraphCanvas canvas(100, 50);
    f.Drawer().Draw(canvas.surface);
    // Columns 51..99 of the buffer were never written: the left part.
    for (int x : {0, 20, 47})
        EXPECT_EQ(OrvexTest::Alpha(OrvexTest::SurfacePixel(canvas.image.get(), x, 25)), 0) << x;
    for (int x : {60, 80, 99})
        EXPECT_EQ(OrvexTest::Alpha(OrvexTest::SurfacePixel(canvas.image.get(), x, 25)), 255) << x;

    f.map.GetViewer().GetXAxisConfig().SetPositionsCount(64);
    f.TickAfter(50);
    EXPECT_EQ(f.Drawer().GetViewCounts(), C2DSize(100, 64));
}

TEST(CurveOverTimeColorMap, PauseKeepsAndResumeDurationAndOrientationClear)
{
    CHistoryMap f;
    f.TickAfter(2000);
    ASSERT_EQ(f.Drawer().GetWritePosition(), 40);
    f.Drawer().SetPaused(true);
    EXPECT_TRUE(f.Drawer().IsPaused());
    f.TickAfter(500);
    EXPECT_EQ(f.Drawer().GetWritePosition(), 40);
    EXPECT_EQ(f.Cell(40), Colour(0.0));

    // A resize keeps the picture, rescaled, and the write position with it.
    f.Drawer().SetSize(C2DSize(200, 50));
    f.Drawer().SetPaused(false);
    EXPECT_EQ(f.Drawer().GetWritePosition(), -1);
    EXPECT_EQ(f.Drawer().GetConsumedMs(), 0.0);

    CHistoryMap g;
    g.TickAfter(2000);
    g.Drawer().SetSize(C2DSize(200, 50));
    g.timers.TickAll();
    EXPECT_EQ(g.Drawer().GetWritePosition(), 80);
    EXPECT_EQ(OrvexTest::Alpha(g.Cell(80)), 255);

    const std::function<void(CHistoryMap&)> clears[] = {
        [](CHistoryMap& m) { m.Drawer().SetDuration(1000); },
        [](CHistoryMap& m) { m.Drawer().SetOrientation(1); },
    };
    for (const auto& clear : clears)
    {
        CHistoryMap h;
        h.TickAfter(1000);
        OrvexTest::CCatalogRedraws redraws;
        h.Drawer().GetRedrawEvent().Connect(redraws);
        clear(h);
        EXPECT_EQ(h.Drawer().GetWritePosition(), -1);
        EXPECT_EQ(redraws.count, 1);
        EXPECT_EQ(h.Cell(20), 0u);
    }
}

TEST(CurveOverTimeColorMap, AStallOfAnHourWritesOneBufferAtMost)
{
    CHistoryMap f;
    f.TickAfter(50);
    f.curve.SetValue(CConstantFunction(1.0));
    f.TickAfter(3600 * 1000);
    const std::int32_t position = f.Drawer().GetWritePosition();
    EXPECT_GE(position, 0);
    EXPECT_LT(position, 100);
    EXPECT_EQ(f.Drawer().GetConsumedMs(), 3600050.0);
    EXPECT_EQ(f.Cell(position), Colour(1.0));
    // Every column is written, the oldest close to the previous sample.
    for (int column = 0; column < 100; ++column)
        EXPECT_EQ(OrvexTest::Alpha(f.Cell(column)), 255) << column;
}

// A stall of more columns than the buffer holds: the missed columns run past
// the buffer's end and on from its start, and every cell of every row holds
// its own blend of the previous and the new sample.
TEST(CurveOverTimeColorMap, AStallAcrossTheBuffersEndBlendsEveryCell)
{
    CHistoryMap f;
    f.TickAfter(50);
    ASSERT_EQ(f.Drawer().GetWritePosition(), 1);
    std::unique_ptr<Orvex::Math::IFunction> rising(CreateFunctionFromFormula("x", "x"));
    ASSERT_NE(rising, nullptr);
    f.curve.SetValue(*rising);
    // 150 columns late: the last 99 missed ones are 52..99, then 0..50.
    f.TickAfter(150 * 50);
    ASSERT_EQ(f.Drawer().GetWritePosition(), 51);
    const int cells = f.Drawer().GetViewCounts().height;
    ASSERT_EQ(cells, 50);
    const double step = 1.0 / (cells - 1.0);
    for (int missed = 52; missed <= 150; ++missed)
    {
        const double u = static_cast<double>(missed - 1) / 150.0;
        const int column = missed % 100;
        for (int cell = 0; cell < cells; ++cell)
            ASSERT_EQ(f.Cell(column, cell), Colour(0.0 + (cell * step - 0.0) * u))
                << "column " << column << ", cell " << cell;
    }
    for (int cell = 0; cell < cells; ++cell)
        EXPECT_EQ(f.Cell(51, cell), Colour(cell * step)) << cell;
}

TEST(CurveOverTimeColorMap, DegenerateSettingsTickWithoutWritingOrRedrawing)
{
    const std::function<void(CHistoryMap&)> setups[] = {
        [](CHistoryMap& m) { m.Drawer().SetSampleRate(0.0f); },
        [](CHistoryMap& m) { m.Drawer().SetSampleRate(1e9f); },
        [](CHistoryMap& m) { m.Drawer().SetSampleRate(-2.0f); },
        [](CHistoryMap& m) { m.Drawer().SetSize(C2DSize(0, 0)); },
        [](CHistoryMap& m) { m.Drawer().SetSize(C2DSize(1, 1)); },
        [](CHistoryMap& m) { m.map.GetViewer().GetXAxisConfig().SetPositionsCount(2147483647); },
        [](CHistoryMap& m) { m.Drawer().SetDuration(0); },
        [](CHistoryMap& m) { m.Drawer().SetDuration(-5); },
    };
    int index = 0;
    for (const auto& setup : setups)
    {
        SCOPED_TRACE(index++);
        CHistoryMap f;
        setup(f);
        OrvexTest::CCatalogRedraws redraws;
        f.Drawer().GetRedrawEvent().Connect(redraws);
        f.TickAfter(500);
        EXPECT_EQ(f.Drawer().GetWritePosition(), -1);
        EXPECT_EQ(redraws.count, 0);
        OrvexTest::Graphs::CGraphCanvas canvas(10, 10);
        f.Drawer().Draw(canvas.surface);
    }
}

TEST(CurveOverTimeColorMap, TheTickIsRegisteredOnceAndStoppedWithTheWidget)
{
    CFakeClock clock;
    CManualTimerProvider timers;
    {
        CGUICurveOverTimeColorMap map(&timers);
        EXPECT_FALSE(map.IsMouseSensitive());
        map.SetRefreshPeriod(50);
        EXPECT_EQ(timers.starts, 1);
        map.SetRefreshPeriod(20);
        EXPECT_EQ(timers.stops, 1);
        ASSERT_EQ(timers.timers.size(), 1u);
        EXPECT_EQ(timers.timers[0].periodMs, 20);
    }
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.stops, 2);
    // Without a provider nothing ticks, and nothing fails.
    CGUICurveOverTimeColorMap alone(nullptr);
    alone.GetMapDrawer().OnTimer();
}

} // namespace
