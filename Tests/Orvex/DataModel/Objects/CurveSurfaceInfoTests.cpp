/*
 * Tests the descriptions of curves and surfaces, which combine parameter axes with a default
 * function. Until a default is set explicitly, it is a constant derived from the default of the Y
 * axis, and it follows that axis. Copying turns the derived default into an explicit one, so the
 * copy stops following its own Y axis. Watchers count the events of the whole description, which
 * also fire when a single axis is edited through its accessor.
 */
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex::DataModel::Objects;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using OrvexTest::InfoTest::CEventWatcher;

// Builds a real axis from -10 to 10, so each default used by the tests lies inside the range and
// can be recognised later.
CParamInfo AxisWithDefault(double defaultValue)
{
    return CParamInfo(kParamReal, -10.0, 10.0, defaultValue, "axis");
}

TEST(CCurveInfo, AxesStartAsRealZeroRangeDescriptions)
{
    const CCurveInfo info("curve", "c");
    for (const IConstParamInfo* axis : {&info.GetXInfo(), &info.GetYInfo()})
    {
        EXPECT_EQ(kParamReal, axis->GetValueType());
        EXPECT_DOUBLE_EQ(0.0, axis->GetMin());
        EXPECT_DOUBLE_EQ(0.0, axis->GetMax());
        EXPECT_STREQ("", axis->GetName());
    }
    // The two accessors for an axis must give the same object, so an edit made through one is seen
    // through the other.
    EXPECT_EQ(&info.GetXInfo(), &info.GetXParamInfo());
    EXPECT_EQ(&info.GetYInfo(), &info.GetYParamInfo());
}

// Each axis, given its range after construction, maps positions over it.
TEST(CCurveInfo, AxesGivenARangeMapPositionsOverIt)
{
    CCurveInfo info;
    info.GetXAxis().SetMax(4.0);
    info.GetYAxis().SetMin(-2.0);
    // X runs from 0 to 4, so position 0.5 is 2.0. Y runs from -2 to 0, so the value -1.0 sits at
    // position 0.5.
    EXPECT_DOUBLE_EQ(2.0, info.GetXInfo().GetPositionMapper().PositionToValue(0.5));
    EXPECT_DOUBLE_EQ(0.5, info.GetYInfo().GetPositionMapper().ValueToPosition(-1.0));
}

TEST(CCurveInfo, DerivedDefaultFollowsTheYAxisUntilAnExplicitOneIsSet)
{
    CCurveInfo info;
    CEventWatcher watcher(info.GetEventProvider());
    // A new Y axis has default 0, and so has the constant derived from it.
    EXPECT_DOUBLE_EQ(0.0, info.GetDefaultFunction().Evaluate(3.0));

    info.SetYInfo(AxisWithDefault(0.7));
    EXPECT_EQ(1, watcher.Count());
    EXPECT_DOUBLE_EQ(0.7, info.GetDefaultFunction().Evaluate(-4.0));

    // An X change also drops the derived constant but leaves its value.
    info.SetXInfo(AxisWithDefault(5.0));
    EXPECT_EQ(2, watcher.Count());
    // X now has default 5.0, but the constant is derived again from Y and stays 0.7.
    EXPECT_DOUBLE_EQ(0.7, info.GetDefaultFunction().Evaluate(0.0));

    const CConstantFunction explicitDefault(-2.5);
    info.SetDefaultFunction(explicitDefault);
    EXPECT_EQ(3, watcher.Count());
    // The info holds a clone, so its default does not depend on the lifetime of the caller's
    // function.
    EXPECT_NE(static_cast<const void*>(&explicitDefault), static_cast<const void*>(&info.GetDefaultFunction()));
    info.GetYAxis().SetDefault(9.0);
    // The edit of the Y axis still notifies, although it no longer affects the explicit default of
    // -2.5.
    EXPECT_EQ(4, watcher.Count());
    EXPECT_DOUBLE_EQ(-2.5, info.GetDefaultFunction().Evaluate(1.0));

    // Setting its own default back is safe.
    info.SetDefaultFunction(info.GetDefaultFunction());
    EXPECT_DOUBLE_EQ(-2.5, info.GetDefaultFunction().Evaluate(1.0));
}

TEST(CCurveInfo, CopyNotifiesOnceAndAlwaysOwnsAnExplicitDefault)
{
    CCurveInfo source("src", "comment");
    source.SetYInfo(AxisWithDefault(0.25));
    source.SetXInfo(AxisWithDefault(1.0));

    CCurveInfo target;
    CEventWatcher watcher(target.GetEventProvider());
    target = source;
    // Name, comment, both axes and the default all change, but a listener hears of the copy only
    // once.
    EXPECT_EQ(1, watcher.Count());
    EXPECT_STREQ("src", target.GetName());
    EXPECT_DOUBLE_EQ(1.0, target.GetXInfo().GetDefault());
    EXPECT_DOUBLE_EQ(0.25, target.GetDefaultFunction().Evaluate(0.0));

    // The copied default is explicit: the copy's own Y axis no longer moves it.
    target.GetYAxis().SetDefault(0.5);
    EXPECT_EQ(2, watcher.Count());
    EXPECT_DOUBLE_EQ(0.25, target.GetDefaultFunction().Evaluate(0.0));

    // The axes stay connected after the copy, and a copy constructor does the same.
    const CCurveInfo constructed(static_cast<const IConstCurveInfo&>(source));
    source.GetYAxis().SetDefault(3.0);
    // The source never had an explicit default, so it follows its Y axis to 3.0. The constructed
    // copy keeps the 0.25 that it took earlier.
    EXPECT_DOUBLE_EQ(3.0, source.GetDefaultFunction().Evaluate(0.0));
    EXPECT_DOUBLE_EQ(0.25, constructed.GetDefaultFunction().Evaluate(0.0));

    // Copying onto itself must not lose the default while replacing it, and it still counts as one
    // notification.
    target.CopyFrom(static_cast<const IConstCurveInfo&>(target));
    EXPECT_EQ(3, watcher.Count());
    EXPECT_DOUBLE_EQ(0.25, target.GetDefaultFunction().Evaluate(0.0));
}

// A surface has three axes, and its derived default comes from Y. Z describes the result but does
// not supply the constant.
TEST(CSurfaceInfo, DerivedDefaultFollowsTheSecondAxisNotZ)
{
    CSurfaceInfo info("surface", nullptr);
    CEventWatcher watcher(info.GetEventProvider());
    info.SetYInfo(AxisWithDefault(0.4));
    EXPECT_DOUBLE_EQ(0.4, info.GetDefaultFunction().Evaluate(1.0, 2.0));

    // The Z default of 8.0 differs from 0.4, so a default taken from the wrong axis would show up.
    info.SetZInfo(AxisWithDefault(8.0));
    EXPECT_EQ(2, watcher.Count());
    EXPECT_DOUBLE_EQ(0.4, info.GetDefaultFunction().Evaluate(1.0, 2.0));
    EXPECT_EQ(&info.GetZInfo(), &info.GetZParamInfo());

    // The function is a temporary, so the info must clone it to be able to evaluate it below.
    info.SetDefaultFunction(CConstantBinaryFunction(6.0));
    info.SetYInfo(AxisWithDefault(1.0));
    // Four events: Y, Z, the explicit default, and Y again.
    EXPECT_EQ(4, watcher.Count());
    EXPECT_DOUBLE_EQ(6.0, info.GetDefaultFunction().Evaluate(0.0, 0.0));
}

TEST(CSurfaceInfo, CopyTakesEveryAxisAndNotifiesOnce)
{
    CSurfaceInfo source("s", "c");
    source.SetXInfo(AxisWithDefault(1.0));
    source.SetYInfo(AxisWithDefault(2.0));
    source.SetZInfo(AxisWithDefault(3.0));

    const CSurfaceInfo constructed(static_cast<const IConstSurfaceInfo&>(source));
    EXPECT_DOUBLE_EQ(3.0, constructed.GetZInfo().GetDefault());
    // The constant is 2.0 from Y, not the 1.0 of X or the 3.0 of Z.
    EXPECT_DOUBLE_EQ(2.0, constructed.GetDefaultFunction().Evaluate(0.0, 0.0));

    CSurfaceInfo target;
    CEventWatcher watcher(target.GetEventProvider());
    target.CopyFrom(static_cast<const IConstSurfaceInfo&>(source));
    EXPECT_EQ(1, watcher.Count());
    EXPECT_DOUBLE_EQ(1.0, target.GetXInfo().GetDefault());
    EXPECT_DOUBLE_EQ(3.0, target.GetZInfo().GetDefault());
    target.GetZAxis().SetMax(100.0);
    // The second event shows that the target's Z axis still reports its edits after the copy.
    EXPECT_EQ(2, watcher.Count());
}

} // namespace
