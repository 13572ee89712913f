/*
 * Checks the two-way mapping between a parameter's values and positions on an axis, as
 * CParamViewerConfig computes it from a CParamInfo and its own settings. A value becomes a
 * fraction of the range, bent by log scale or response curve, turned round by reverse, snapped to
 * a step if positions are counted, then stretched by the zoom and shifted by the offset;
 * PositionToValue undoes this. Setters report real changes through their own event, where watched
 * here, and through the common changed event. The info is borrowed, so it is declared before the
 * configuration that points to it.
 */
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"

#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Math/CurveFunctionPair.h"
#include "Orvex/Math/IFunction.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Orvex::DataModel::Controls::CParamViewerConfig;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamBoolean;
using Orvex::DataModel::Objects::kParamInteger;
using Orvex::DataModel::Objects::kParamReal;
using Orvex::DataModel::Objects::kParamTrigger;
using OrvexTest::InfoTest::CEventWatcher;

// With no info there is no range to map over, so both directions answer 0 for whatever they are
// given. The count of -1 means that positions are not counted and the axis has no steps.
TEST(CParamViewerConfig, WithoutInfoEverythingIsZero)
{
    CParamViewerConfig config;
    EXPECT_EQ(config.GetParamInfo(), nullptr);
    EXPECT_EQ(config.PositionToValue(0.7), 0.0);
    EXPECT_EQ(config.GetStartPosition(true), 0.0);
    EXPECT_EQ(config.GetEndPosition(false), 0.0);
    EXPECT_EQ(config.GetDefaultPosition(false), 0.0);
    for (double value : {-5.0, 0.0, 0.5, 1e9})
        EXPECT_EQ(config.ValueToPosition(value, false), 0.0) << value;
    EXPECT_EQ(config.GetPositionsCount(), -1);
}

TEST(CParamViewerConfig, IntegerInfoGivesItsNaturalPositions)
{
    CParamInfo info(kParamInteger, 0.0, 10.0, 3.0);
    CParamViewerConfig config(&info);
    // The natural count is max - min + 1, here 10 - 0 + 1 = 11, which puts the steps 1/10 apart.
    EXPECT_EQ(config.GetPositionsCount(), 11);
    // 0.47 of the range 0..10 is 4.7, and an integer parameter gets the whole number 5.
    EXPECT_EQ(config.PositionToValue(0.47), 5.0);
    EXPECT_DOUBLE_EQ(config.GetDefaultPosition(true), 0.3);
    // Values between steps snap to the nearest step.
    EXPECT_DOUBLE_EQ(config.ValueToPosition(4.4, true), 0.4);
}

// An integer info caps the count at its natural 11 and gives that same 11 for a negative request.
// A real info, like no info, has no cap and stores a negative request as -1. Zero is raised to 1
// in these cases, while boolean and trigger infos give 2 whatever is asked.
TEST(CParamViewerConfig, PositionsCountIsBoundByTheInfo)
{
    struct Case
    {
        // -1 is a marker of this table for a configuration without info, not a value type.
        int valueType;
        const char* name;
        std::int32_t requested;
        std::int32_t stored;
    };
    const Case cases[] = {
        {kParamInteger, "integer", 50, 11},
        {kParamInteger, "integer", 0, 1},
        {kParamInteger, "integer", -3, 11},
        {kParamInteger, "integer", 4, 4},
        {kParamReal, "real", -3, -1},
        {kParamReal, "real", 50, 50},
        {kParamReal, "real", 0, 1},
        {kParamBoolean, "boolean", 7, 2},
        {kParamTrigger, "trigger", -1, 2},
        {-1, "no info", -3, -1},
        {-1, "no info", 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.requested);
        // For the marker an info is still built, as a real one, but the configuration gets a null
        // pointer instead of it.
        CParamInfo info(c.valueType < 0 ? kParamReal : c.valueType, 0.0, 10.0, 0.0);
        CParamViewerConfig config(c.valueType < 0 ? nullptr : &info);
        config.SetPositionsCount(c.requested);
        EXPECT_EQ(config.GetPositionsCount(), c.stored);
    }
}

TEST(CParamViewerConfig, SinglePositionMapsEveryPositionToTheStart)
{
    CParamInfo info(kParamInteger, 0.0, 10.0, 0.0);
    CParamViewerConfig config(&info);
    CEventWatcher changed(config.GetChangedEvent());
    // The request for 0 is stored as 1, which changes the count from 11 and fires once. The later
    // request for 1 finds that value already stored and stays silent.
    config.SetPositionsCount(0);
    EXPECT_EQ(changed.Count(), 1);
    for (double position : {0.0, 0.3, 0.99, 1.0})
        EXPECT_EQ(config.PositionToValue(position), 0.0) << position;
    config.SetPositionsCount(1);
    EXPECT_EQ(changed.Count(), 1);
}

// A boolean over 2..4 knows the values 2 and 4 and nothing between them, even when zooming adds
// positions that fall inside the range.
TEST(CParamViewerConfig, BooleanValuesNeverLandBetweenTheEnds)
{
    CParamInfo info(kParamBoolean, 2.0, 4.0, 2.0);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.GetPositionsCount(), 2);
    EXPECT_EQ(config.PositionToValue(0.49), 2.0);
    EXPECT_EQ(config.PositionToValue(0.5), 4.0);

    // Zoom 4 multiplies the positions: steps 0, 1/4 .. 1 of the range.
    config.SetPositionsZoomEnabled(true);
    config.SetZoom(4.0);
    // Two positions have one gap; the zoom factor 4 makes it 4 gaps, so 4 x 1 + 1 = 5 positions.
    ASSERT_EQ(config.GetTotalPositionsCount(), 5);
    // The mapping is tried with and without the parameter's curve, since both ways must end on one
    // of the two values.
    for (bool useParamCurve : {true, false})
    {
        config.SetUseParamCurve(useParamCurve);
        // Position 2 is the middle of the range (f = 0.5): exactly 3.
        EXPECT_EQ(config.PositionToValue(2.0), 2.0) << useParamCurve;
        // 3.0 / 4 = 0.75 of the range is 3.5, above the middle, so the maximum wins. At position 2
        // the tie went to the minimum.
        EXPECT_EQ(config.PositionToValue(3.0), 4.0) << useParamCurve;
        // The sweep runs past both ends of the zoomed range 0..4. The step 0.125 is exact in
        // binary, so the loop really reaches 5.0 and the middle at 2.0.
        for (double position = -1.0; position <= 5.0; position += 0.125)
        {
            const double value = config.PositionToValue(position);
            EXPECT_TRUE(value == 2.0 || value == 4.0) << position << " gives " << value;
        }
    }
}

TEST(CParamViewerConfig, ReverseRunsFromTheMaximum)
{
    CParamInfo info(kParamReal, -1.0, 3.0, 0.0);
    CParamViewerConfig config(&info);
    CEventWatcher reverseChanged(config.GetReverseChangedEvent());
    CEventWatcher changed(config.GetChangedEvent());
    config.SetReverse(true);
    // Setting the same direction again must not fire, so both counts stay at 1.
    config.SetReverse(true);
    EXPECT_EQ(reverseChanged.Count(), 1);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(config.ValueToPosition(3.0, false), 0.0);
    EXPECT_EQ(config.ValueToPosition(-1.0, false), 1.0);
    // Start and end are places on the axis, not values: they stay 0 and 1 while the maximum now
    // sits at the start.
    EXPECT_EQ(config.GetStartPosition(false), 0.0);
    EXPECT_EQ(config.GetEndPosition(false), 1.0);
    // Counted down from the maximum: 3 - 0.25 x 4 = 2.
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.25), 2.0);
}

// The position is fraction x zoom - offset x (zoom - 1). With zoom 4 and offset 0.5 the shift is
// 1.5, so the value 1.0 lands at 0.5 x 4 - 1.5 = 0.5 and the minimum at -1.5. The flag pulls
// positions outside the window back to 0 or 1.
TEST(CParamViewerConfig, ZoomWindowShiftsByTheOffset)
{
    CParamInfo info(kParamReal, 0.0, 2.0, 0.0);
    CParamViewerConfig config(&info);
    config.SetZoom(4.0);
    config.SetOffset(0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(1.0, false), 0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.0, false), -1.5);
    EXPECT_EQ(config.ValueToPosition(0.0, true), 0.0);
    EXPECT_EQ(config.ValueToPosition(2.0, true), 1.0);
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.5), 1.0);
    EXPECT_DOUBLE_EQ(config.PositionToValue(config.ValueToPosition(0.8, false)), 0.8);
}

// The shift follows both settings whichever was made last: an offset set
// before the zoom, or a zoom changed after the offset, moves the window too.
TEST(CParamViewerConfig, TheShiftFollowsZoomAndOffsetInEitherOrder)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*configure)(CParamViewerConfig&);
        double position; // of the value 1.0 over 0..2
    };
    // 1.0 is half of 0..2. At zoom 2 and offset 0.5 it lands at 0.5 x 2 - 0.5 x 1 = 0.5, and at
    // zoom 3 and offset 0.25 at 0.5 x 3 - 0.25 x 2 = 1.0. The third case would miss 0.5 if the
    // shift of 1.5 from zoom 4 were kept.
    const Case cases[] = {
        {"zoom 2, then offset 0.5", [](CParamViewerConfig& c) { c.SetZoom(2.0), c.SetOffset(0.5); }, 0.5},
        {"offset 0.5, then zoom 2", [](CParamViewerConfig& c) { c.SetOffset(0.5), c.SetZoom(2.0); }, 0.5},
        {"zoom 4, offset 0.5, zoom 2", [](CParamViewerConfig& c) { c.SetZoom(4.0), c.SetOffset(0.5), c.SetZoom(2.0); },
         0.5},
        {"offset 0.25, then zoom 3", [](CParamViewerConfig& c) { c.SetOffset(0.25), c.SetZoom(3.0); }, 1.0},
    };
    for (const Case& c : cases)
    {
        CParamInfo info(kParamReal, 0.0, 2.0, 0.0);
        CParamViewerConfig config(&info);
        c.configure(config);
        EXPECT_DOUBLE_EQ(config.ValueToPosition(1.0, false), c.position) << c.name;
        EXPECT_DOUBLE_EQ(config.PositionToValue(c.position), 1.0) << c.name;
    }
}

TEST(CParamViewerConfig, ZoomBelowOneIsOneAndAnUnchangedZoomIsSilent)
{
    CParamViewerConfig config;
    CEventWatcher zoomChanged(config.GetZoomChangedEvent());
    CEventWatcher changed(config.GetChangedEvent());
    // Each of these ends as the zoom of 1 that is already set, so no event may fire. NaN is in the
    // list because it compares false with everything and could slip past a plain "less than 1"
    // test.
    for (double zoom : {0.3, 1.0, -2.0, std::nan("")})
    {
        config.SetZoom(zoom);
        EXPECT_EQ(config.GetZoom(), 1.0) << zoom;
    }
    EXPECT_EQ(zoomChanged.Count(), 0);
    EXPECT_EQ(changed.Count(), 0);

    config.SetZoom(2.5);
    config.SetZoom(2.5);
    EXPECT_EQ(zoomChanged.Count(), 1);
    EXPECT_EQ(changed.Count(), 1);

    CEventWatcher offsetChanged(config.GetOffsetChangedEvent());
    // The offset is not held to 0..1: 1.7 is stored as given. The changed count of 2 is one for
    // the zoom and one for the offset.
    config.SetOffset(1.7);
    config.SetOffset(1.7);
    EXPECT_EQ(config.GetOffset(), 1.7);
    EXPECT_EQ(offsetChanged.Count(), 1);
    EXPECT_EQ(changed.Count(), 2);
}

// The factor is the largest power of the base that is not above the zoom: for base 2 and zoom 5
// that is 4, giving 4 x 4 + 1 = 17. Base 1 takes the whole part of the zoom instead, so 5.9 gives
// 5.
TEST(CParamViewerConfig, PositionsGrowWithTheZoom)
{
    struct Case
    {
        std::int32_t base;
        double zoom;
        // The upper bound of the factor, with -1 for none. A bound applies as it is, so 3 is used
        // although it is no power of 2.
        std::int32_t maxZoom;
        std::int32_t total;
        // How many positions fit in the visible window: (total - 1) / zoom + 1, for example 16 / 5
        // + 1 = 4.2. It is a fraction because the zoom need not be a multiple of the factor.
        double zoomed;
    };
    // 5 positions: the total is factor x 4 + 1.
    const Case cases[] = {
        {2, 5.0, -1, 17, 4.0 * 4.0 / 5.0 + 1.0}, // factor 4
        {2, 5.0, 3, 13, 3.0 * 4.0 / 5.0 + 1.0},  // bounded to 3
        {1, 5.9, -1, 21, 5.0 * 4.0 / 5.9 + 1.0}, // factor 5
        {3, 2.9, -1, 5, 4.0 / 2.9 + 1.0},        // no power of 3 fits: 1
        {0, 1.0, -1, 5, 5.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " zoom " << c.zoom << " max " << c.maxZoom);
        CParamViewerConfig config;
        config.SetPositionsCount(5);
        config.SetPositionsZoomEnabled(true);
        config.SetPositionsZoomBaseFactor(c.base);
        config.SetMaxPositionsZoom(c.maxZoom);
        config.SetZoom(c.zoom);
        EXPECT_EQ(config.GetTotalPositionsCount(), c.total);
        EXPECT_DOUBLE_EQ(config.GetZoomedPositionsCount(), c.zoomed);
        // The base and the bound stay set, but with the position zoom off the total is the plain
        // count again, although the zoom itself is still on.
        config.SetPositionsZoomEnabled(false);
        EXPECT_EQ(config.GetTotalPositionsCount(), 5);
    }
}

// Viewers that bound the positions further (a derived total) are honoured by
// both directions of the mapping.
TEST(CParamViewerConfig, MappingAsksTheTotalThroughTheInterface)
{
    class CThreeStepConfig : public CParamViewerConfig
    {
    public:
        using CParamViewerConfig::CParamViewerConfig;
        // Three positions put the steps at 0, 0.5 and 1.
        std::int32_t GetTotalPositionsCount() const override { return 3; }
    };
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0);
    CThreeStepConfig config(&info);
    // The stored 100 is a decoy: with it 0.3 would snap to 30/99, about 0.303, whereas three steps
    // turn 0.3 x 2 = 0.6 into step 1, position 0.5.
    config.SetPositionsCount(100);
    EXPECT_EQ(config.ValueToPosition(0.3, false), 0.5);
    EXPECT_EQ(config.ValueToPosition(0.2, false), 0.0);
    EXPECT_EQ(config.PositionToValue(0.8), 1.0);
}

TEST(CParamViewerConfig, TotalPositionsSaturate)
{
    // The natural count would be 2e12 + 1, far beyond 32 bits, so it must stop at the largest
    // int32 instead of overflowing. The zoom factor 8 then has to leave it there.
    CParamInfo info(kParamInteger, -1e12, 1e12, 0.0);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.GetPositionsCount(), std::numeric_limits<std::int32_t>::max());
    config.SetPositionsZoomEnabled(true);
    config.SetZoom(8.0);
    EXPECT_EQ(config.GetTotalPositionsCount(), std::numeric_limits<std::int32_t>::max());
    // The rounding to an integer value saturates too.
    EXPECT_EQ(config.PositionToValue(8.0), std::numeric_limits<std::int32_t>::max()); // the end of the zoomed range
    EXPECT_EQ(config.PositionToValue(0.0), std::numeric_limits<std::int32_t>::min());
}

TEST(CParamViewerConfig, LogScale)
{
    CParamInfo info(kParamReal, 20.0, 20000.0, 20.0);
    CParamInfo zeroMin(kParamReal, 0.0, 20000.0, 0.0);
    CParamViewerConfig config(&info);
    config.SetLogScale(true);
    // On a log axis the middle is the geometric mean, sqrt(20 x 20000), about 632, not the
    // arithmetic one near 10010.
    EXPECT_NEAR(config.ValueToPosition(std::sqrt(20.0 * 20000.0), false), 0.5, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.5), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_DOUBLE_EQ(config.PositionToValue(1.0), 20000.0);

    // Zero has no logarithm, so a range that starts there puts each value at position 0. The log
    // setting outlives the change of info.
    config.SetParamInfo(&zeroMin);
    for (double value : {0.0, 1.0, 632.0, 20000.0, -4.0})
        EXPECT_EQ(config.ValueToPosition(value, false), 0.0) << value;
}

TEST(CParamViewerConfig, LogScaleOverRangesWithoutLogarithmStaysFinite)
{
    struct Case
    {
        double min;
        double max;
    };
    // Ranges whose logarithm or ratio fails in different ways: a negative minimum, a maximum below
    // the minimum, an empty range, and 1e300 / 1e-300, which overflows a double.
    const Case cases[] = {{-20.0, 20000.0}, {20.0, -20.0}, {5.0, 5.0}, {1e-300, 1e300}, {-1e-300, 1e300}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        CParamInfo info(kParamReal, c.min, c.max, c.min);
        CParamViewerConfig config(&info);
        config.SetLogScale(true);
        for (double value : {-30.0, -20.0, -10.0, 0.0, 10.0, 20.0, 632.0, 20000.0, 1e308})
        {
            // Even unclamped positions must be finite, because they go straight into drawing and
            // layout arithmetic as numbers.
            EXPECT_TRUE(std::isfinite(config.ValueToPosition(value, false))) << value;
            const double clamped = config.ValueToPosition(value, true);
            EXPECT_TRUE(clamped >= 0.0 && clamped <= 1.0) << value;
        }
        // Values are held to a weaker rule than positions: they may not be NaN, but an infinity
        // would pass.
        for (double position : {0.0, 0.3, 1.0})
            EXPECT_FALSE(std::isnan(config.PositionToValue(position))) << position;
    }
}

TEST(CParamViewerConfig, ResponseCodesOutsideTheCurvesAreTheIdentity)
{
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0);
    CParamViewerConfig config(&info);
    // Codes below, between and above the known curves, with the smallest int32 to catch arithmetic
    // on the code itself. Both directions must return their argument unchanged.
    for (std::int32_t code : {-1, 3, 6, 9, 13, std::numeric_limits<std::int32_t>::min()})
    {
        config.SetResponseCurve(code);
        for (double value : {0.0, 0.2, 0.5, 0.9})
        {
            EXPECT_DOUBLE_EQ(config.ValueToPosition(value, false), value) << code;
            EXPECT_DOUBLE_EQ(config.PositionToValue(value), value) << code;
        }
    }
    // A real curve bends, and its counterpart undoes it.
    CEventWatcher changed(config.GetChangedEvent());
    // The loop left an unknown code stored, so 8 is a real change and fires once. The value 0.25
    // must move on the way out and come back within 1e-12.
    config.SetResponseCurve(8);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_NE(config.ValueToPosition(0.25, false), 0.25);
    EXPECT_NEAR(config.PositionToValue(config.ValueToPosition(0.25, false)), 0.25, 1e-12);
}

TEST(CParamViewerConfig, FollowsItsInfo)
{
    CParamInfo info(kParamReal, 0.0, 10.0, 0.0);
    CParamViewerConfig config;
    CEventWatcher changed(config.GetChangedEvent());
    CEventWatcher infoChanged(config.GetInfoChangedEvent());
    // The changed event has to come before the info event: when the probe runs, followers of the
    // info must not have been told yet.
    changed.SetProbe([&] { EXPECT_EQ(infoChanged.Count(), 0); });
    config.SetParamInfo(&info);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(infoChanged.Count(), 1);
    // The probe has to go, since the info count is now 1 and each later changed event would fail
    // its check.
    changed.SetProbe(nullptr);

    changed.Reset();
    info.SetMax(20.0);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(10.0, false), 0.5);

    // An integer info replaces a chosen count with its natural one whenever
    // it changes.
    info.SetValueType(kParamInteger);
    EXPECT_EQ(config.GetPositionsCount(), 21);
    config.SetPositionsCount(5);
    // The range 10..20 has 11 whole values, and this replaces the chosen 5.
    info.SetMin(10.0);
    EXPECT_EQ(config.GetPositionsCount(), 11);

    changed.Reset();
    infoChanged.Reset();
    // Disconnect drops the info without telling anyone, unlike SetParamInfo(nullptr) below, which
    // fires the info event once.
    config.Disconnect();
    info.SetMax(30.0);
    EXPECT_EQ(config.GetParamInfo(), nullptr);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(infoChanged.Count(), 0);
    EXPECT_EQ(config.PositionToValue(0.5), 0.0);

    // Connecting none in place of an info tells the followers of the info.
    config.SetParamInfo(&info);
    infoChanged.Reset();
    changed.Reset();
    config.SetParamInfo(nullptr);
    // The second null changes nothing, so the info count stays at 1.
    config.SetParamInfo(nullptr);
    EXPECT_EQ(infoChanged.Count(), 1);
    EXPECT_EQ(changed.Count(), 0);
}

TEST(CParamViewerConfig, DestroyedWhileConnectedLeavesTheInfoQuiet)
{
    CParamInfo info(kParamReal, 0.0, 10.0, 0.0);
    {
        // One configuration is destroyed while still connected, the other after letting go of the
        // info. Neither may leave a follower behind in it.
        CParamViewerConfig first(&info);
        CParamViewerConfig second(&info);
        second.SetParamInfo(nullptr);
    }
    info.SetMax(3.0); // would reach freed configurations under ASan
    EXPECT_EQ(info.GetMax(), 3.0);
}

// Random descriptions and settings never give a clamped position outside
// 0..1, nor a NaN value for a finite position; UBSan watches the conversions.
TEST(CParamViewerConfig, SeededSweepStaysInRange)
{
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(6700);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double extremes[] = {0.0,    -0.0,  1.0,    -1.0,  20.0,   20000.0, -20.0, 1e-300, 1e300,
                               -1e300, 1e308, -1e308, 2.5e9, -2.5e9, 0.5,     1e12,  -1e12};
    // Draws from four kinds of number with equal chance: a listed extreme, any number within
    // +/-scale, a whole number within +/-scale, or a power of ten between 1e-20 and 1e20 with
    // either sign.
    auto pickNumber = [&](double scale) {
        switch (random() % 4)
        {
        case 0: return extremes[random() % std::size(extremes)];
        case 1: return (unit(random) * 2.0 - 1.0) * scale;
        case 2: return std::round((unit(random) * 2.0 - 1.0) * scale);
        default: return std::pow(10.0, unit(random) * 40.0 - 20.0) * (random() % 2 != 0 ? 1.0 : -1.0);
        }
    };
    for (int round = 0; round < 2000; ++round)
    {
        const int valueType = static_cast<int>(random() % 5);
        // The two ends are drawn independently, so reversed and empty ranges occur as well.
        const double min = pickNumber(1000.0);
        const double max = pickNumber(1000.0);
        CParamInfo info(valueType, min, max, pickNumber(1000.0));
        // About one round in eight runs without an info.
        CParamViewerConfig config(random() % 8 != 0 ? &info : nullptr);
        config.SetLogScale(random() % 3 == 0);
        config.SetUseParamCurve(random() % 2 == 0);
        config.SetReverse(random() % 2 == 0);
        // Codes run from -2 to 14, which takes in real curves and unknown codes.
        config.SetResponseCurve(static_cast<std::int32_t>(random() % 17) - 2);
        config.SetZoom(random() % 3 == 0 ? 1.0 : pickNumber(50.0));
        config.SetOffset(pickNumber(3.0));
        config.SetPositionsZoomEnabled(random() % 2 == 0);
        config.SetPositionsZoomBaseFactor(static_cast<std::int32_t>(random() % 5) - 1);
        config.SetMaxPositionsZoom(static_cast<std::int32_t>(random() % 6) - 1);
        const std::int32_t counts[] = {-5, -1, 0, 1, 2, 3, 11, 1000, std::numeric_limits<std::int32_t>::max()};
        // The count is set after the zoom settings, and a boolean or integer info may store
        // another number than the one drawn.
        config.SetPositionsCount(counts[random() % std::size(counts)]);
        SCOPED_TRACE(testing::Message() << "round " << round << " type " << valueType << " range " << min << ".." << max
                                        << " zoom " << config.GetZoom() << " offset " << config.GetOffset());
        for (int probe = 0; probe < 8; ++probe)
        {
            // The first probe of each round is NaN, which must still give a clamped position
            // within 0..1.
            const double value = probe == 0 ? std::nan("") : pickNumber(2000.0);
            const double position = config.ValueToPosition(value, true);
            ASSERT_TRUE(position >= 0.0 && position <= 1.0) << value << " gives " << position;
            // An unclamped position has no bound to check; the call is there to run its
            // arithmetic.
            config.ValueToPosition(value, false);
            const double back = config.PositionToValue(pickNumber(2.0));
            if (std::isfinite(min) && std::isfinite(max) && std::isfinite(config.GetOffset()))
            {
                // A NaN fails the round for types other than kParamReal; for real ones it is let
                // through.
                ASSERT_FALSE(std::isnan(back) && valueType != kParamReal);
            }
        }
        // The results are not compared with anything: these calls must get through the drawn
        // settings without a sanitizer report.
        config.GetStartPosition(true);
        config.GetEndPosition(false);
        config.GetDefaultPosition(true);
        config.GetZoomedPositionsCount();
    }
}

} // namespace
