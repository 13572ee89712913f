/*
 * Checks how a filter's parameter, string and curve values pass from one block of samples to the
 * next. The fixture edits and flags items in the next set, ComputeVariations turns the difference
 * from the current set into per-sample steps, and Commit then makes the next set current. The
 * dirty flags tie these steps together, since they decide which kinds get a variation and which
 * items CopyChangedFrom takes. Strings are reference counted, so sets that hold them are released
 * explicitly. A last test covers resizing the plain value array used for the rise and fall limits.
 */
#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/Math/IFunction.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::CStringInfo;
using OrvexTest::Audio::CTestFilter;

// A filter with two parameters (defaults 0 and 0.5), one string ("hello") and
// one curve.
class FilterPropertiesTest : public ::testing::Test
{
protected:
    FilterPropertiesTest()
    {
        filter.Params().GetStorage().SetSize(2, true);
        filter.Params().GetStorage()[0] = CParamInfo(2, 0.0, 1.0, 0.0, "a");
        filter.Params().GetStorage()[1] = CParamInfo(2, 0.0, 1.0, 0.5, "b");
        filter.Strings().GetStorage().SetSize(1, true);
        filter.Strings().GetStorage()[0] = CStringInfo("s", nullptr, "hello");
        // No curve is assigned afterwards, yet the defaults test expects a non-null curve value
        // from this one slot.
        filter.Curves().GetStorage().SetSize(1, true);
    }
    // Gives up the items held by both sets before the members are destroyed; filter is declared
    // first, so it is destroyed after variations.
    ~FilterPropertiesTest() override { variations.ReleaseItems(); }

    // Stages a change as a caller would between blocks: the value goes into the next set and its
    // flag is raised with it, because variations are computed for flagged items.
    void Change(std::int32_t param, double value)
    {
        variations.GetNext().GetParamValues().SetValue(param, value);
        variations.GetNext().GetDirtyFlags(kFilterParams).GetAt(param)->SetDirty();
    }

    CTestFilter filter{1, 1};
    CFilterPropertiesVariations variations;
};

TEST_F(FilterPropertiesTest, DefaultsFillBothSetsAndFlagOnlyTheCurrentOne)
{
    variations.LoadDefaults(filter, 2);
    const IConstFilterProperties& current = variations.GetCurrentProperties();
    const IConstFilterProperties& next = variations.GetNextProperties();
    EXPECT_EQ(current.GetParamValues().GetValue(1), 0.5);
    EXPECT_STREQ(current.GetStringValues().GetValue(0)->Get(), "hello");
    EXPECT_NE(current.GetCurveValues().GetValue(0), nullptr);
    EXPECT_TRUE(IsAnyDirty(current));
    EXPECT_TRUE(IsKindDirty(current, kFilterCurves));
    EXPECT_FALSE(IsAnyDirty(next));
    // The next set has its flags allocated even though none is raised, so a later change can flag
    // an item directly.
    EXPECT_EQ(next.GetDirtyFlags(kFilterStrings).GetCount(), 1);
    for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        EXPECT_EQ(variations.GetVariations(kind).GetCount(), 0);
}

TEST_F(FilterPropertiesTest, NoChangeGivesEmptyVariationsNotZeros)
{
    // Loading leaves the current set flagged, so the empty result below shows that those flags
    // alone produce no variation.
    variations.LoadDefaults(filter, 2);
    variations.ComputeVariations(64, nullptr, nullptr);
    for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        EXPECT_EQ(variations.GetVariations(kind).GetCount(), 0) << kind;
}

// With a block of 100 samples, 0 to 1 needs a step of 0.01. A rise limit of 0.001 cuts that step,
// so the block ends at 0 + 100 * 0.001 = 0.1 instead of 1. A fall limit of 0.002 likewise ends at
// 1 - 100 * 0.002 = 0.8.
TEST_F(FilterPropertiesTest, LimitsBoundTheRampAndMoveTheEndValue)
{
    struct Case
    {
        double from;
        double to;
        double rise;
        double fall;
        double variation;
        double next;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.001, 0.0, 0.001, 0.1},  // rise limited
        {0.0, 1.0, 0.0, 0.0, 0.01, 1.0},     // a limit of 0 is none
        {1.0, 0.0, 0.0, 0.0, -0.01, 0.0},    // falling, fall limit 0: no limit
        {1.0, 0.0, 0.0, 0.002, -0.002, 0.8}, // fall limited
        {1.0, 0.0, 0.001, 0.0, -0.01, 0.0},  // a rise limit does not bound a fall
    };
    for (const Case& c : cases)
    {
        variations.LoadDefaults(filter, 2);
        // Sets the ramp's starting point; it needs no flag because the change is flagged in the
        // next set.
        variations.GetCurrent().GetParamValues().SetValue(0, c.from);
        Change(0, c.to);
        // Each limit array holds one value although the filter has two parameters, so it covers
        // just the parameter under test.
        const CDynamicParamsValues rise(1, &c.rise);
        const CDynamicParamsValues fall(1, &c.fall);
        variations.ComputeVariations(100, &rise, &fall);
        ASSERT_EQ(variations.GetVariations(kFilterParams).GetCount(), 1);
        const auto& ramp = *variations.GetVariations(kFilterParams).GetAt(0);
        EXPECT_NEAR(ramp.GetValue(0), c.variation, 1e-12) << c.from << "->" << c.to;
        // Once one parameter changes, the ramp also has an entry for the unchanged one, and that
        // entry is 0.
        EXPECT_EQ(ramp.GetValue(1), 0.0);
        // The limited end value is written back to the next set, so the following block would
        // start where this ramp stopped.
        EXPECT_NEAR(variations.GetNextProperties().GetParamValues().GetValue(0), c.next, 1e-12);
    }
}

TEST_F(FilterPropertiesTest, ChangedStringsGetOneOverTheBlockLength)
{
    variations.LoadDefaults(filter, 2);
    // Raising the flag is enough: the text stays "hello", and the variation is still 1 / 50 =
    // 0.02.
    variations.GetNext().GetDirtyFlags(kFilterStrings).GetAt(0)->SetDirty();
    variations.ComputeVariations(50, nullptr, nullptr);
    ASSERT_EQ(variations.GetVariations(kFilterStrings).GetCount(), 1);
    EXPECT_DOUBLE_EQ(variations.GetVariations(kFilterStrings).GetAt(0)->GetValue(0), 0.02);
    EXPECT_EQ(variations.GetVariations(kFilterParams).GetCount(), 0);
    EXPECT_EQ(variations.GetVariations(kFilterCurves).GetCount(), 0);
}

TEST_F(FilterPropertiesTest, CommitSwapsSetsAndClearsFlagsAsAsked)
{
    for (const bool clearCurrent : {true, false})
    {
        variations.LoadDefaults(filter, 2);
        // Clears the flags left by loading, so that any flag seen after the second Commit comes
        // from Change.
        variations.Commit(true);
        Change(1, 0.9);
        variations.ComputeVariations(10, nullptr, nullptr);
        variations.Commit(clearCurrent);
        const IConstFilterProperties& current = variations.GetCurrentProperties();
        const IConstFilterProperties& next = variations.GetNextProperties();
        EXPECT_EQ(current.GetParamValues().GetValue(1), 0.9);
        // The set that was current still held 0.5; after the swap it must carry 0.9 too, or the
        // next block would ramp back.
        EXPECT_EQ(next.GetParamValues().GetValue(1), 0.9);
        EXPECT_EQ(IsAnyDirty(current), !clearCurrent);
        EXPECT_FALSE(IsAnyDirty(next));
        EXPECT_EQ(variations.GetVariations(kFilterParams).GetCount(), 0);
    }
}

TEST_F(FilterPropertiesTest, CopyChangedFromSharesItemsBelowBothCounts)
{
    CFilterProperties source;
    source.LoadDefaults(filter);
    CFilterProperties target;
    target.Resize(filter);
    source.GetParamValues().SetValue(1, 0.75);
    // Parameter 0 is now unflagged while parameter 1 and the string keep the flags from loading,
    // so there is still something to copy.
    source.GetDirtyFlags(kFilterParams).GetAt(0)->ClearDirty();
    EXPECT_TRUE(target.CopyChangedFrom(source));
    EXPECT_EQ(target.GetParamValues().GetValue(0), 0.0);
    EXPECT_EQ(target.GetParamValues().GetValue(1), 0.75);
    EXPECT_EQ(target.GetStringValues().GetValue(0), source.GetStringValues().GetValue(0));
    // One reference belongs to each set: the copy shares the string object and does not duplicate
    // it.
    EXPECT_EQ(source.GetStringValues().GetValue(0)->GetRefCount(), 2);
    // A target with fewer items takes only what it has room for.
    CTestFilter smaller(1, 1);
    CFilterProperties small;
    small.Resize(smaller);
    EXPECT_FALSE(small.CopyChangedFrom(source));
    // With no flags left there is nothing to take, and the return value reports that.
    source.ClearDirty();
    EXPECT_FALSE(target.CopyChangedFrom(source));
    target.ReleaseItems();
    EXPECT_EQ(target.GetStringValues().GetValue(0), nullptr);
    EXPECT_EQ(source.GetStringValues().GetValue(0)->GetRefCount(), 1);
    source.ReleaseItems();
}

TEST(DynamicParamsValuesTest, ResizingKeepsTheValuesThatFit)
{
    const double initial[] = {1.0, 2.0, 3.0};
    CDynamicParamsValues values(3, initial);
    values.SetCount(5);
    EXPECT_EQ(values.GetCount(), 5);
    EXPECT_EQ(values.GetValue(2), 3.0);
    EXPECT_EQ(values.GetValue(4), 0.0);
    // Shrinking to one value keeps the first; index 1 is now past the count and reads as 0, not as
    // the old 2.
    values.SetCount(1, true);
    EXPECT_EQ(values.GetValue(0), 1.0);
    EXPECT_EQ(values.GetValue(1), 0.0);
}

} // namespace
